// Where a new window a page asks for goes: a window related to its opener, a project of the
// list, the system browser, the system's handler for mail and phone links, or nowhere.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "appstate/records.h"

namespace appstate {

enum class LinkRoute {
  RelatedWindow,  // a window sharing the opener's process and session (the opener's origin)
  Project,        // the project whose origin it is, opened the way the settings say
  SystemBrowser,  // any other web address
  SystemHandler,  // mailto: and tel:
  Refused,        // other schemes, and popups without a user gesture for other origins
};

struct LinkDecision {
  LinkRoute route = LinkRoute::Refused;
  ProjectEditState project;  // the matching project when route is Project
  std::string reason;        // why it was refused, for the log
};

// Routes a new window for `url`, asked for by a page at `openerUrl`. `userGesture` says whether a
// click or key press led to it. `projects` is Store::AllProjects().
LinkDecision RouteNewWindow(std::string_view url, std::string_view openerUrl, bool userGesture,
                            const std::vector<ProjectEditState>& projects);

// Whether a link followed inside a page leaves the program: mail and phone links go to the
// system's handler instead of the page.
bool IsSystemHandlerLink(std::string_view url);

}  // namespace appstate
