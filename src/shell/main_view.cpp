// The main window's view: theme, split between sidebar and right column, and the page host.
#include "appstate/store.h"
#include "pages/registry.h"
#include "platform/ui/components.h"
#include "shell/app.h"
#include "theme/theme.h"

namespace shell {

void app::view(ui::Context& cx) {
  theme::ApplyTheme(cx, store.Settings.Accent);
  closeQuestion(cx);
  // A web tab in a fullscreen window is shown alone: no sidebar, no tab bar.
  appstate::Tab* active = store.Layout.ActiveTab();
  if (windowFullscreen && active != nullptr &&
      std::holds_alternative<std::shared_ptr<appstate::WebState>>(active->State)) {
    ui::Column(cx, {.width = ui::Fill(), .height = ui::Fill(), .align = ui::Align::Stretch}, [&] { pageContent(cx); });
    return;
  }
  if (!store.Layout.SidebarOpen) {
    right(cx);
    return;
  }
  ui::Response divider = ui::SplitPane(
      cx, {.width = ui::Fill(), .height = ui::Fill()}, store.Layout.SidebarWidth, {.key = "main-split"},
      [&] { sidebar(cx); }, [&] { right(cx); });
  if (divider.doubleClicked) {
    store.Layout.SidebarWidth = 220;
    cx.RequestFrame();
  }
}

void app::right(ui::Context& cx) {
  bool narrowed = false;
  if (webRefreshPhase == 1) {
    webRefreshPhase = 2;
    narrowed = true;
    // The frame after this one restores the width, so it must be built.
    cx.RequestFrame();
  } else if (webRefreshPhase == 2) {
    webRefreshPhase = 0;
  }
  ui::Style style{.background = cx.ActiveTheme().background,
                  .width = ui::Fill(),
                  .height = ui::Fill(),
                  .align = ui::Align::Stretch};
  // A web view laid out at two sizes on consecutive frames is moved and redrawn by the platform.
  if (narrowed) style.explicitWidth = cx.WindowSize().width - 1;
  ui::Column(cx, style, [&] {
    tabBar(cx);
    saveBanner(cx);
    noticeBar(cx);
    pageContent(cx);
  });
}

void app::pageContent(ui::Context& cx) {
  appstate::Tab* tab = store.Layout.ActiveTab();
  if (tab == nullptr) {
    welcome(cx);
    return;
  }
  if (auto* native = std::get_if<std::shared_ptr<appstate::NativeState>>(&tab->State)) {
    nativePage(cx, tab->Title, **native);
    return;
  }
  if (auto* web = std::get_if<std::shared_ptr<appstate::WebState>>(&tab->State)) {
    webPage(cx, tab->Title, **web);
    return;
  }
  const ui::Theme& theme = cx.ActiveTheme();
  ui::Column(cx, {.padding = 16, .background = theme.background, .width = ui::Fill(), .height = ui::Grow()}, [&] {
    ui::Text(cx, tab->Title);
    ui::Text(cx, "（该页面尚未实现具体视图）");
  });
}

void app::nativePage(ui::Context& cx, const std::string&, appstate::NativeState&) {
  appstate::Tab* tab = store.Layout.ActiveTab();
  if (tab == nullptr) return;
  // An id missing from the menu continues with an empty entry.
  const appstate::Menu entry = store.MenuByID(tab->ID).first;
  auto page = pages::LookupPage(entry.ID);
  if (!page) return;
  // Pages may keep the state beyond this frame (a child window they opened), so they get the
  // shared handle rather than the reference.
  auto state = std::get<std::shared_ptr<appstate::NativeState>>(tab->State);
  ui::Column(cx, {.width = ui::Fill(), .height = ui::Grow(), .align = ui::Align::Stretch},
             [&] { (*page)(cx, PageApp(), entry.Label, state); });
}

void app::webPage(ui::Context& cx, const std::string&, appstate::WebState& state) {
  const ui::Theme& theme = cx.ActiveTheme();
  state.LastActive = std::chrono::steady_clock::now();
  // A tab woken from sleep shows the theme's background until its view is there.
  if (state.Asleep) cx.Defer([this] { wakeActiveTab(); });
  ui::Column(cx,
             {.gap = 0,
              .background = theme.background,
              .width = ui::Fill(),
              .height = ui::Grow(),
              .align = ui::Align::Stretch},
             [&] {
               if (state.Wv) {
                 // Only the active tab's page is shown.
                 webContent(cx, TabPage(store.Layout.ActiveTab()->ID), win, state.Wv);
               } else if (state.Err) {
                 ui::Column(cx, {.padding = 16, .height = ui::Grow()},
                            [&] { ui::Text(cx, "Web 视图创建失败：" + state.Err->message); });
               } else {
                 ui::Column(cx, {.height = ui::Grow()});
               }
             });
}

}  // namespace shell
