#include "appstate/project_search.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>

namespace appstate {
namespace {

// Closes every field in the folded text: 0xFF is never part of UTF-8, and folded tokens are
// valid UTF-8, so no token can match across it.
constexpr char kFieldEnd = '\xFF';

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Case folding of the Basic Multilingual Plane by blocks of 256 code points, each block folded
// once with GLib when a text first needs it: GLib's folding is slow per character (a table
// search each time), and a search folds every project's text. Per thread, so no lock is needed.
class FoldTable {
 public:
  void Append(std::string& out, gunichar c) {
    if (c < 0x10000) {
      std::unique_ptr<Block>& block = blocks_[c >> 8];
      if (!block) block = fold(c & ~0xFFu);
      gunichar folded = (*block)[c & 0xFF];
      if (folded != kSeveral) {
        char encoded[6];
        out.append(encoded, g_unichar_to_utf8(folded, encoded));
        return;
      }
    }
    char encoded[6];
    g_autofree gchar* folded = g_utf8_casefold(encoded, g_unichar_to_utf8(c, encoded));
    out += folded;
  }

 private:
  // Marks a code point that folds to more than one (such as "ß" to "ss").
  static constexpr gunichar kSeveral = 0xFFFFFFFF;
  using Block = std::array<gunichar, 256>;

  static std::unique_ptr<Block> fold(gunichar first) {
    auto block = std::make_unique<Block>();
    for (gunichar offset = 0; offset < 256; ++offset) {
      gunichar c = first + offset;
      char encoded[6];
      g_autofree gchar* folded = g_utf8_casefold(encoded, g_unichar_to_utf8(c, encoded));
      bool single = g_utf8_strlen(folded, -1) == 1;
      (*block)[offset] = single ? g_utf8_get_char(folded) : kSeveral;
    }
    return block;
  }

  std::array<std::unique_ptr<Block>, 256> blocks_;
};

thread_local FoldTable foldTable;

}  // namespace

namespace {

void appendFolded(std::string& out, std::string_view text) {
  std::string valid;
  if (!isAscii(text) && !g_utf8_validate_len(text.data(), text.size(), nullptr)) {
    g_autofree gchar* repaired = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    valid = repaired;
    text = valid;
  }
  const char* at = text.data();
  const char* end = at + text.size();
  while (at < end) {
    auto lead = static_cast<unsigned char>(*at);
    if (lead < 0x80) {
      out += (lead >= 'A' && lead <= 'Z') ? static_cast<char>(lead + 32) : static_cast<char>(lead);
      ++at;
      continue;
    }
    const char* next = g_utf8_next_char(at);
    // U+3000–U+9FFF (CJK punctuation, kana, the unified ideographs) has no letter case.
    if (lead >= 0xE3 && lead <= 0xE9) {
      out.append(at, next);
    } else {
      foldTable.Append(out, g_utf8_get_char(at));
    }
    at = next;
  }
}

}  // namespace

std::string FoldCase(std::string_view text) {
  std::string folded;
  folded.reserve(text.size());
  appendFolded(folded, text);
  return folded;
}

bool ProjectSearch::refresh(const std::vector<ProjectEditState>& projects) {
  if (!stale_ && hashes_.size() == projects.size()) return false;
  stale_ = false;
  // Built afresh in one buffer (a search over 10 000 projects must not allocate per project);
  // the text of a project whose fields are unchanged is copied, not folded again.
  std::string text;
  text.reserve(std::max(text_.size(), projects.size() * 64));
  std::vector<std::uint32_t> ends;
  ends.reserve(projects.size());
  std::vector<std::uint64_t> hashes;
  hashes.reserve(projects.size());
  for (std::size_t i = 0; i < projects.size(); ++i) {
    const ProjectEditState& project = projects[i];
    std::uint64_t hash = 0;
    for (const std::string* field : {&project.Icon, &project.Name, &project.Description, &project.Group}) {
      hash = hash * 0x9E3779B97F4A7C15ull ^ std::hash<std::string_view>{}(*field);
    }
    if (i < hashes_.size() && hashes_[i] == hash) {
      std::size_t begin = i == 0 ? 0 : ends_[i - 1];
      text.append(text_, begin, ends_[i] - begin);
    } else {
      for (const std::string* field : {&project.Icon, &project.Name, &project.Description, &project.Group}) {
        appendFolded(text, *field);
        text += kFieldEnd;
      }
    }
    ends.push_back(static_cast<std::uint32_t>(text.size()));
    hashes.push_back(hash);
  }
  text_ = std::move(text);
  ends_ = std::move(ends);
  hashes_ = std::move(hashes);
  return true;
}

const std::vector<std::size_t>& ProjectSearch::Filter(const std::vector<ProjectEditState>& projects,
                                                      const std::vector<std::string>& tokens) {
  std::vector<std::string> folded;
  for (const std::string& token : tokens) {
    // An empty token occurs everywhere.
    if (std::string f = FoldCase(token); !f.empty()) folded.push_back(std::move(f));
  }
  if (folded.empty()) {
    // Nothing to look for: the folded text is not even needed.
    shown_.resize(projects.size());
    std::iota(shown_.begin(), shown_.end(), 0);
    searched_ = false;
    return shown_;
  }
  bool rebuilt = refresh(projects);
  // Frame after frame the tokens stay the same: the last answer holds until the projects change.
  // A token added to them needs looking for among the last answer only.
  std::size_t from = 0;
  if (!rebuilt && searched_ && lastTokens_.size() <= folded.size() &&
      std::equal(lastTokens_.begin(), lastTokens_.end(), folded.begin())) {
    from = lastTokens_.size();
  } else {
    shown_.resize(projects.size());
    std::iota(shown_.begin(), shown_.end(), 0);
  }
  for (std::size_t t = from; t < folded.size(); ++t) keepMatching(folded[t]);
  lastTokens_ = std::move(folded);
  searched_ = true;
  return shown_;
}

void ProjectSearch::keepMatching(const std::string& token) {
  scratch_.clear();
  // Each run of neighbouring candidates is scanned in one go (all of the text, when every
  // project is a candidate); after a hit the scan goes on at the next project.
  for (std::size_t k = 0; k < shown_.size();) {
    std::size_t first = shown_[k];
    std::size_t last = first;
    while (++k < shown_.size() && shown_[k] == last + 1) ++last;
    std::size_t at = first == 0 ? 0 : ends_[first - 1];
    const std::size_t end = ends_[last];
    std::size_t project = first;
    while (at < end) {
      const void* hit = memmem(text_.data() + at, end - at, token.data(), token.size());
      if (hit == nullptr) break;
      auto offset = static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data());
      while (ends_[project] <= offset) ++project;
      scratch_.push_back(project);
      at = ends_[project];
    }
  }
  shown_.swap(scratch_);
}

}  // namespace appstate
