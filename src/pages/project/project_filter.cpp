/*
 * Helpers for the project list: the store's cached search, the next id after the largest stored
 * one, and a tab key built from a project's name and id.
 */
#include "pages/project/project_filter.h"

#include <algorithm>

namespace pages {

const std::vector<std::size_t>& FilterProjects(appstate::Store& store, const std::vector<std::string>& tokens) {
  return store.projectSearch.Filter(store.Projects, tokens);
}

std::int64_t NextProjectID(const std::vector<appstate::ProjectEditState>& projects) {
  if (projects.empty()) return 0;
  // Seeded from the first id rather than 0, so ids -5 and -3 give -2.
  std::int64_t largest = projects.front().ID;
  for (const auto& project : projects) largest = std::max(largest, project.ID);
  return largest + 1;
}

std::string WebKey(const appstate::ProjectEditState& project) {
  return project.Name + "-" + std::to_string(project.ID);
}

}  // namespace pages
