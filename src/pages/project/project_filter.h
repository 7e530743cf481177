// Search over the project list, the next free project id and a project's web key.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "appstate/records.h"
#include "appstate/store.h"

namespace pages {

// Indices into the store's projects of the displayed ones, in stored order (the store's
// project search, kept case-folded per project); valid until the next search.
const std::vector<std::size_t>& FilterProjects(appstate::Store& store, const std::vector<std::string>& tokens);

// One more than the largest id of all stored projects, or 0 for an empty list.
std::int64_t NextProjectID(const std::vector<appstate::ProjectEditState>& projects);

// "%s-%d" of name and id: the key of the project's tab or web window.
std::string WebKey(const appstate::ProjectEditState& project);

}  // namespace pages
