// The store's project look-ups over the user's own projects and the company catalogue.
#include <algorithm>

#include "appstate/store.h"

namespace appstate {

bool Store::ShownAsCatalogue(const ProjectEditState& own) const {
  return std::any_of(Catalogue.begin(), Catalogue.end(),
                     [&](const ProjectEditState& listed) { return listed.URL == own.URL; });
}

std::vector<ProjectEditState> Store::AllProjects() const {
  std::vector<ProjectEditState> every = Catalogue;
  std::copy_if(Projects.begin(), Projects.end(), std::back_inserter(every),
               [&](const ProjectEditState& own) { return !ShownAsCatalogue(own); });
  return every;
}

}  // namespace appstate
