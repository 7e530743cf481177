/*
 * Counts and merges imported projects against the stored list by name. Both functions read the
 * taken names from the stored list as it was before the import. For each taken name, MergeImported
 * skips the project, overwrites the first stored project of that name while keeping its id, or
 * appends it. Appended projects get ids counted up from NextProjectID.
 */
#include "pages/project/project_merge.h"

#include <algorithm>
#include <set>
#include <string>

#include "pages/project/project_filter.h"

namespace pages {

std::size_t CountDuplicates(const std::vector<appstate::ProjectEditState>& stored,
                            const std::vector<appstate::ProjectEditState>& imported) {
  std::set<std::string, std::less<>> names;
  for (const auto& project : stored) names.insert(project.Name);
  return std::count_if(imported.begin(), imported.end(),
                       [&](const auto& project) { return names.contains(project.Name); });
}

std::size_t MergeImported(std::vector<appstate::ProjectEditState>& stored,
                          const std::vector<appstate::ProjectEditState>& imported, ImportChoice choice) {
  // Names are those of the list before the import: two projects of one file never collide.
  std::set<std::string, std::less<>> taken;
  for (const auto& project : stored) taken.insert(project.Name);
  // Stored ids 3 and 7 give appended projects the ids 8, 9 and so on, in import order.
  std::int64_t nextID = NextProjectID(stored);
  std::size_t merged = 0;
  for (const auto& project : imported) {
    bool duplicate = taken.contains(project.Name);
    if (duplicate && choice == ImportChoice::SkipDuplicates) continue;
    if (duplicate && choice == ImportChoice::OverwriteDuplicates) {
      auto match = std::find_if(stored.begin(), stored.end(),
                                [&](const auto& existing) { return existing.Name == project.Name; });
      // A match exists here because `taken` holds only names from `stored`, and appends never come
      // before the original entries.
      std::int64_t id = match->ID;
      *match = project;
      match->ID = id;
    } else {
      stored.push_back(project);
      stored.back().ID = nextID++;
    }
    ++merged;
  }
  return merged;
}

}  // namespace pages
