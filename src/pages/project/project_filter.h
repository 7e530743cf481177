// Search over the project list: every token must occur, ignoring letter case, in the icon, name,
// description or group of a project. URLs and ids are never searched.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "appstate/records.h"

namespace pages {

// Full Unicode lower-case mapping (ASCII without allocation).
std::string LowerCase(std::string_view text);

// True when `token` (already lower-cased) occurs in the lower-cased `text`.
bool ContainsLowered(std::string_view text, std::string_view loweredToken);

bool ProjectMatches(const appstate::ProjectEditState& project,
                    const std::vector<std::string>& loweredTokens);

// Indices into `projects` of the displayed ones, in stored order.
std::vector<std::size_t> FilterProjects(const std::vector<appstate::ProjectEditState>& projects,
                                        const std::vector<std::string>& tokens);

// One more than the largest id of all stored projects, or 0 for an empty list.
std::int64_t NextProjectID(const std::vector<appstate::ProjectEditState>& projects);

// "%s-%d" of name and id: the key of the project's tab or web window.
std::string WebKey(const appstate::ProjectEditState& project);

}  // namespace pages
