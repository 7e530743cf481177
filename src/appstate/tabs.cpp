// Tabs and their page states: opening, activating and closing tabs, creating web views, and the
// origin of a web address.
#include <memory>

#include "appstate/store.h"
#include "core/origin.h"

namespace appstate {

PageState Store::NewState(std::string_view id) const {
  auto found = menuIndex.find(id);
  if (found != menuIndex.end() && found->second.Type == "webview") {
    if (found->second.URL.empty()) return std::monostate{};
    auto state = std::make_shared<WebState>();
    state->URL = found->second.URL;
    return state;
  }
  return std::make_shared<NativeState>();
}

void Store::OpenTab(const std::string& id, const std::shared_ptr<ui::Window>& window) {
  std::lock_guard lock(mu);
  for (std::size_t i = 0; i < Layout.Tabs.size(); ++i) {
    if (Layout.Tabs[i].ID == id) {
      Layout.Active = static_cast<std::int64_t>(i);
      return;
    }
  }
  Layout.Tabs.push_back(Tab{.ID = id, .Title = GetMenuTitle(id), .State = NewState(id)});
  Layout.Active = static_cast<std::int64_t>(Layout.Tabs.size()) - 1;
  EnsureWeb(Layout.Tabs.back(), window);
}

void Store::OpenWebTab(const std::string& id, const std::string& title, const std::string& url,
                       const std::shared_ptr<ui::Window>& window) {
  for (std::size_t i = 0; i < Layout.Tabs.size(); ++i) {
    if (Layout.Tabs[i].ID == id) {
      Layout.Active = static_cast<std::int64_t>(i);
      return;
    }
  }
  auto state = std::make_shared<WebState>();
  state->URL = url;
  Layout.Tabs.push_back(Tab{.ID = id, .Title = title, .State = std::move(state)});
  Layout.Active = static_cast<std::int64_t>(Layout.Tabs.size()) - 1;
  EnsureWeb(Layout.Tabs.back(), window);
}

void Store::CloseTab(std::int64_t index) {
  std::lock_guard lock(mu);
  auto count = static_cast<std::int64_t>(Layout.Tabs.size());
  // The last tab stays; an index outside the list changes nothing.
  if (count <= 1 || index < 0 || index >= count) return;
  Tab& tab = Layout.Tabs[index];
  if (auto* web = std::get_if<std::shared_ptr<WebState>>(&tab.State); web != nullptr && *web) {
    if ((*web)->Wv) {
      (*web)->Wv->Destroy();
      // A page may still hold the state; it must not reach a destroyed view.
      (*web)->Wv.reset();
    }
  }
  Layout.Tabs.erase(Layout.Tabs.begin() + index);
  std::int64_t remaining = count - 1;
  if (Layout.Active >= remaining) {
    Layout.Active = remaining - 1;
  } else if (index < Layout.Active) {
    --Layout.Active;
  }
}

void Store::EnsureWeb(Tab& tab, const std::shared_ptr<ui::Window>& window) {
  auto* web = std::get_if<std::shared_ptr<WebState>>(&tab.State);
  if (web == nullptr || !*web || (*web)->Wv || !window) return;
  WebState& state = **web;
  auto origin = OriginFormUrl(state.URL);
  if (!origin) {
    state.Err = origin.error();
    return;
  }
  if (webEngine == nullptr) {
    state.Err = lumeno::Error{"没有可用的网页引擎，无法打开网页"};
    return;
  }
  // A tab woken from sleep goes back to where its page was; it still trusts only its own origin.
  ui::WebViewOptions options{.url = state.ResumeURL.empty() ? state.URL : state.ResumeURL,
                             .trustedOrigins = {*origin},
                             .developerTools = true,
                             .siteName = tab.Title,
                             .project = tab.ID};
  // A notification clicked while another tab is shown brings this tab forward.
  options.bringToFront = [this, id = tab.ID, weakWindow = std::weak_ptr<ui::Window>(window)] {
    for (std::size_t i = 0; i < Layout.Tabs.size(); ++i) {
      if (Layout.Tabs[i].ID == id) Layout.Active = static_cast<std::int64_t>(i);
    }
    if (auto shown = weakWindow.lock()) shown->RequestRedraw();
  };
  auto view = webEngine->CreateWebView(*window, options);
  if (!view) {
    state.Err = view.error();
    return;
  }
  state.Wv = std::move(*view);
  window->RequestRedraw();
}

lumeno::Result<std::string> Store::OriginFormUrl(std::string_view url) { return lumeno::UrlOrigin(url); }

}  // namespace appstate
