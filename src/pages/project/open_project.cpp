/*
 * Opens a project according to the current WebTabOrWindow setting. "Window" goes to the platform
 * and "Tab" to the store, both keyed by WebKey, and any other value hands the URL to xdg-open.
 */
#include "pages/project/open_project.h"

#include "appstate/store.h"
#include "core/log.h"
#include "pages/project/project_filter.h"
#include "pages/project/url_opener.h"

namespace pages {

void OpenProject(const appstate::App& app, const appstate::ProjectEditState& project) {
  lumeno::log::Line(project.Name);
  const std::string& mode = app.Store->Settings.WebTabOrWindow;
  if (mode == "Window") {
    app.Plat->OpenWebWindow(WebKey(project), project.Name, project.URL);
  } else if (mode == "Tab") {
    app.Store->OpenWebTab(WebKey(project), project.Name, project.URL, app.Win);
  } else if (auto opened = OpenWithSystem(project.URL, "xdg-open",
                                          [plat = app.Plat](const std::string& why) { plat->ShowError(why); });
             !opened) {
    // A failed launch is written to the log and also shown to the user as an error.
    lumeno::log::Printf("打开浏览器失败: {}", opened.error().message);
    app.Plat->ShowError("无法打开系统浏览器：" + opened.error().message);
  }
}

}  // namespace pages
