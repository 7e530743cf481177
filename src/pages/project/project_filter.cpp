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
  if (isAscii(text)) {
    // Lower-casing ASCII never changes the length, so compare in place.
    auto it = std::search(text.begin(), text.end(), loweredToken.begin(), loweredToken.end(),
                          [](char a, char b) { return asciiLower(a) == b; });
    return it != text.end();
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
