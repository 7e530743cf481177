// Where the new windows pages ask for go: a window related to the opener, the project whose
// origin the address has, the system browser or mail/phone handler, or nowhere (logged).
#include "appstate/link_routing.h"
#include "core/log.h"
#include "core/quote.h"
#include "pages/project/open_project.h"
#include "pages/project/url_opener.h"
#include "shell/app.h"

namespace shell {

bool app::RoutePageWindow(const PageWindowRequest& request) {
  appstate::LinkDecision decision =
      appstate::RouteNewWindow(request.url, request.openerUrl, request.userGesture, store.AllProjects());
  switch (decision.route) {
    case appstate::LinkRoute::RelatedWindow: return true;
    case appstate::LinkRoute::Project: {
      // The project opens at the address the page linked to, not at its start page.
      appstate::ProjectEditState project = decision.project;
      project.URL = request.url;
      pages::OpenProject(PageApp(), project);
      return false;
    }
    case appstate::LinkRoute::SystemBrowser:
    case appstate::LinkRoute::SystemHandler:
      if (auto opened =
              pages::OpenWithSystem(request.url, "xdg-open", [this](const std::string& why) { ShowError(why); });
          !opened) {
        lumeno::log::Printf("打开浏览器失败: {}", opened.error().message);
        ShowError("无法打开系统浏览器：" + opened.error().message);
      }
      return false;
    case appstate::LinkRoute::Refused: break;
  }
  lumeno::log::Printf("已拒绝打开新窗口 {}: {}（来自 {}）", lumeno::Quote(request.url), decision.reason,
                      request.openerUrl);
  return false;
}

std::function<void(ui::Context&)> app::relatedWindowOpened(const WebWindow& opened, const std::string& project) {
  PageKey key{"related:" + std::to_string(++relatedWindowsOpened), project};
  relatedWindows[key.ui] = opened;
  watchWindow(opened, key);
  opened.window->OnClosed([this, key] {
    relatedWindows.erase(key.ui);
    pageUi.erase(key.ui);
  });
  return [this, key](ui::Context& cx) {
    auto open = relatedWindows.find(key.ui);
    windowPageArea(cx, key, open != relatedWindows.end() ? &open->second : nullptr);
  };
}

}  // namespace shell
