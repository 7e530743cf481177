// Opening a project the way the settings say: in a tab, in a web window of its own, or through
// the system's URL opener. The project list's cards and pages' links to a project both use it.
#pragma once

#include "appstate/records.h"

namespace pages {

// Opens `project` (an open tab or window of it is brought to the front instead). Reads the
// open-mode setting now, so a change applies to the next call.
void OpenProject(const appstate::App& app, const appstate::ProjectEditState& project);

}  // namespace pages
