#include "pages/project/project_filter.h"

#include <glib.h>

#include <algorithm>

namespace pages {
namespace {

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// True when lower-casing `text` can change only its ASCII letters: it is valid UTF-8 and none of
// its other characters is an upper- or title-case letter (the only ones the full mapping
// changes). Chinese text is the common case, and checking it costs far less than lowering it.
bool onlyAsciiLettersChange(std::string_view text) {
  const char* at = text.data();
  const char* end = at + text.size();
  while (at < end) {
    auto lead = static_cast<unsigned char>(*at);
    if (lead < 0x80) {
      ++at;
      continue;
    }
    // U+3000–U+9FFF (CJK punctuation, kana, the unified ideographs) has no cased letters, and
    // any two continuation bytes after these leads make a valid character: skip without decoding.
    if (lead >= 0xE3 && lead <= 0xE9 && end - at >= 3 && isContinuation(at[1]) && isContinuation(at[2])) {
      at += 3;
      continue;
    }
    gunichar c = g_utf8_get_char_validated(at, end - at);
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) return false;
    GUnicodeType type = g_unichar_type(c);
    if (type == G_UNICODE_UPPERCASE_LETTER || type == G_UNICODE_TITLECASE_LETTER) return false;
    at = g_utf8_next_char(at);
  }
  return true;
}

// Whether `loweredToken` occurs in `text` with the text's ASCII letters lower-cased. Candidates
// are found by the first byte alone, the common case being no match at all.
bool containsIgnoringAsciiCase(std::string_view text, std::string_view loweredToken) {
  if (loweredToken.size() > text.size()) return false;
  char first = loweredToken.front();
  char firstUpper = (first >= 'a' && first <= 'z') ? static_cast<char>(first - 32) : first;
  std::size_t lastStart = text.size() - loweredToken.size();
  for (std::size_t start = 0; start <= lastStart; ++start) {
    if (text[start] != first && text[start] != firstUpper) continue;
    std::size_t matched = 1;
    while (matched < loweredToken.size() && asciiLower(text[start + matched]) == loweredToken[matched]) {
      ++matched;
    }
    if (matched == loweredToken.size()) return true;
  }
  return false;
}

}  // namespace

std::string LowerCase(std::string_view text) {
  if (isAscii(text)) {
    std::string lowered(text);
    for (char& c : lowered) c = asciiLower(c);
    return lowered;
  }
  gchar* lowered = g_utf8_strdown(text.data(), static_cast<gssize>(text.size()));
  std::string result = lowered != nullptr ? lowered : std::string(text);
  g_free(lowered);
  return result;
}

bool ContainsLowered(std::string_view text, std::string_view loweredToken) {
  if (loweredToken.empty()) return true;
  if (onlyAsciiLettersChange(text)) {
    // Lower-casing then maps ASCII letters byte for byte and copies every other character, so
    // compare in place, without building the lowered copy (this runs for every project, field
    // and token in every frame of the project list).
    return containsIgnoringAsciiCase(text, loweredToken);
  }
  return LowerCase(text).find(loweredToken) != std::string::npos;
}

bool ProjectMatches(const appstate::ProjectEditState& project,
                    const std::vector<std::string>& loweredTokens) {
  for (const std::string& token : loweredTokens) {
    if (!ContainsLowered(project.Icon, token) && !ContainsLowered(project.Name, token) &&
        !ContainsLowered(project.Description, token) && !ContainsLowered(project.Group, token)) {
      return false;
    }
  }
  return true;
}

std::vector<std::size_t> FilterProjects(const std::vector<appstate::ProjectEditState>& projects,
                                        const std::vector<std::string>& tokens) {
  std::vector<std::string> lowered;
  lowered.reserve(tokens.size());
  for (const std::string& token : tokens) lowered.push_back(LowerCase(token));
  std::vector<std::size_t> shown;
  shown.reserve(projects.size());
  for (std::size_t i = 0; i < projects.size(); ++i) {
    if (ProjectMatches(projects[i], lowered)) shown.push_back(i);
  }
  return shown;
}

std::int64_t NextProjectID(const std::vector<appstate::ProjectEditState>& projects) {
  if (projects.empty()) return 0;
  std::int64_t largest = projects.front().ID;
  for (const auto& project : projects) largest = std::max(largest, project.ID);
  return largest + 1;
}

std::string WebKey(const appstate::ProjectEditState& project) {
  return project.Name + "-" + std::to_string(project.ID);
}

}  // namespace pages
