// Adding imported projects to the stored list: what to do with a project whose name is already
// taken, and fresh ids for everything that is added.
#pragma once

#include <cstddef>
#include <vector>

#include "appstate/records.h"

namespace pages {

enum class ImportChoice {
  SkipDuplicates,       // a project whose name is taken is left out
  OverwriteDuplicates,  // it replaces the first stored project of that name (which keeps its id)
  AllNew,               // every project is added
};

// How many of `imported` share their name with a stored project.
std::size_t CountDuplicates(const std::vector<appstate::ProjectEditState>& stored,
                            const std::vector<appstate::ProjectEditState>& imported);

// Merges `imported` into `stored`; added projects go to the end with fresh ids (one more than the
// largest, in order). Returns how many projects were added or replaced.
std::size_t MergeImported(std::vector<appstate::ProjectEditState>& stored,
                          const std::vector<appstate::ProjectEditState>& imported, ImportChoice choice);

}  // namespace pages
