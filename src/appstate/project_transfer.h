// The project exchange document: {"version":1,"projects":[{"name","description","group","icon",
// "url"}, …]}, UTF-8. Export files and the company catalogue feed share it. Ids are not part of
// it: the receiving list gives every project a number of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "appstate/records.h"
#include "core/error.h"

namespace appstate {

// A project of a document that was left out, and why (shown to the user).
struct SkippedProject {
  std::string Name;
  std::string URL;
  std::string Reason;
};

struct ProjectDocument {
  // The usable projects in document order; their ids are 0.
  std::vector<ProjectEditState> Projects;
  // Projects whose URL is not an http or https address.
  std::vector<SkippedProject> Skipped;
};

// Larger documents are refused before they are read.
inline constexpr std::size_t kMaxProjectDocumentBytes = 8 * 1024 * 1024;

// The document text of `projects` (ids left out), ending with a newline. Fails when a text is
// not valid UTF-8.
lumeno::Result<std::string> EncodeProjects(const std::vector<ProjectEditState>& projects);

// Reads a document. Unknown members are ignored; absent or null strings are empty. Anything that
// is not such a document (not JSON, another "version", "projects" missing, a project without a
// name, a member of the wrong type) is refused with the reason in Chinese.
lumeno::Result<ProjectDocument> DecodeProjects(std::string_view text);

// True for an http or https address with a host: the only projects a document may bring.
bool IsWebAddress(std::string_view url);

}  // namespace appstate
