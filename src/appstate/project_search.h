// The project list's search: every token must occur, ignoring letter case, in the icon, name,
// description or group of a project. Each project's four fields are kept case-folded until the
// project changes, so a frame with tokens only scans prepared text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "appstate/records.h"

namespace appstate {

// Full Unicode case folding: "Straße" and "STRASSE" fold alike, "Ⅱ" to "ⅱ", "Ⓐ" to "ⓐ".
// Invalid UTF-8 is folded as its repaired form.
std::string FoldCase(std::string_view text);

class ProjectSearch {
 public:
  // Call after changing, adding or removing projects: the next Filter compares every project
  // (by a hash of its fields) with what it folded last and folds again only those that differ.
  void ProjectsChanged() { stale_ = true; }

  // Indices into `projects` of those that every token matches, in stored order; valid until the
  // next call. `projects` must be the list this search has been told about (ProjectsChanged).
  const std::vector<std::size_t>& Filter(const std::vector<ProjectEditState>& projects,
                                         const std::vector<std::string>& tokens);

 private:
  // Folds what changed; true when the text changed.
  bool refresh(const std::vector<ProjectEditState>& projects);
  // Keeps in shown_ the projects in which `token` occurs.
  void keepMatching(const std::string& token);

  // Every project's folded text, its fields each closed by a byte that never occurs in UTF-8
  // (so a token cannot match across two fields), one project after the other; ends_[i] is
  // where project i's text ends, and hashes_[i] is the hash of the fields it was folded from.
  std::string text_;
  std::vector<std::uint32_t> ends_;
  std::vector<std::uint64_t> hashes_;
  bool stale_ = true;

  // The last answer and the tokens it was for (searched_: whether it came from the text).
  std::vector<std::size_t> shown_;
  std::vector<std::size_t> scratch_;
  std::vector<std::string> lastTokens_;
  bool searched_ = false;
};

}  // namespace appstate
