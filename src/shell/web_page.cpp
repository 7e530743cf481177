// The page area of a web tab or a web window around the page itself: the load progress line,
// the find bar, the zoom level shown for a moment, and the panel shown instead of a page that
// failed to load.
#include <fmt/format.h>

#include <chrono>
#include <cmath>

#include "appstate/store.h"
#include "core/log.h"
#include "pages/project/url_opener.h"
#include "platform/ui/components.h"
#include "shell/app.h"
#include "shell/chrome.h"
#include "shell/error_panel.h"

namespace shell {
namespace {

// How long the zoom level stays in the page bar after a zoom change: zoomPage sets zoomShownUntil
// to now plus this, and webContent keeps the bar while the clock is before it.
constexpr auto kZoomShown = std::chrono::milliseconds(1500);
// Height in pixels of the load progress line; the outer row keeps this height even while nothing
// loads, so the page below does not shift when loading starts or ends.
constexpr float kProgressHeight = 2;

}  // namespace

// uiKey is captured by value because these callbacks outlive the caller's string; changes redraw
// whichever window hosts the page.
void app::watchPage(ui::WebView& view, const std::string& uiKey) {
  view.OnChanged([this, uiKey] { redrawPage(uiKey); });
  view.OnOpenInBrowser([this](const std::string& url) { openInBrowser(url); });
}

void app::redrawPage(const std::string& uiKey) {
  auto found = pageUi.find(uiKey);
  // A missing entry or an expired window falls back to the main window, and with neither nothing
  // is redrawn.
  std::shared_ptr<ui::Window> window = found != pageUi.end() ? found->second.window.lock() : nullptr;
  if (window) {
    window->RequestRedraw();
  } else if (win) {
    win->RequestRedraw();
  }
}

void app::openInBrowser(const std::string& url) {
  // On failure the error is logged and shown in a message on the main window; success does nothing
  // more.
  if (auto opened = pages::OpenWithSystem(url); !opened) {
    std::string message = "打开浏览器失败: " + opened.error().message;
    lumeno::log::Line(message);
    desktop.ShowMessage(win, "无法在浏览器中打开", message);
  }
}

// key.ui selects the per-page UI state in pageUi, while key.project selects the saved zoom, so
// pages of one project share a zoom level.
void app::webContent(ui::Context& cx, const PageKey& key, const std::shared_ptr<ui::Window>& window,
                     const std::shared_ptr<ui::WebView>& shared) {
  const ui::Theme& theme = cx.ActiveTheme();
  ui::WebView& view = *shared;
  watchPage(view, key.ui);
  view.SetBackground(theme.background);
  PageUi& page = pageUi[key.ui];
  page.window = window;
  // The saved zoom is applied only when a different view object first appears for this page, so a
  // zoom the user changes on the live view is not reset on the next frame.
  if (page.zoomedView.lock() != shared) {
    page.zoomedView = shared;
    if (auto saved = viewState().zoom.find(key.project); saved != viewState().zoom.end()) view.SetZoom(saved->second);
  }
  ui::PageLoad load = view.Load();

  // The progress line: the engine's estimate, in the accent colour, while the page loads.
  ui::Row(cx, {.key = "progress", .width = ui::Fill(), .height = ui::Px(kProgressHeight)}, [&] {
    if (!load.loading) return;
    ui::Row(cx, {.key = "progress-done",
                 .background = theme.accent,
                 .width = ui::Percent(static_cast<float>(std::clamp(load.progress, 0.05, 1.0))),
                 .height = ui::Fill(),
                 .label = "加载进度"});
  });

  bool zoomShown = std::chrono::steady_clock::now() < page.zoomShownUntil;
  if (page.findOpen || zoomShown) pageBar(cx, key, shared, page, zoomShown);

  // A failed load replaces the page with the error panel and returns before the web view element
  // is built; the url is copied out so its callback does not refer to this frame's load value.
  if (load.failure) {
    std::string url = load.failure->url;
    ErrorPanel(cx, LoadFailurePanel(*load.failure, {.reload = [shared] { shared->Reload(false); },
                                                    .openInBrowser = [this, url] { openInBrowser(url); },
                                                    .trustCertificate = [shared] { shared->TrustCertificate(); }}));
    return;
  }
  // Keyed by the page: every tab's page is its own hosted widget, never the widget of the tab
  // shown before it.
  ui::IdScope scope(cx, std::string_view(key.ui));
  ui::WebViewElement(cx, shared, {.borderWidth = 0.5f, .borderColor = theme.background, .height = ui::Grow()});
}

void app::pageBar(ui::Context& cx, const PageKey& key, const std::shared_ptr<ui::WebView>& shared, PageUi& page,
                  bool zoomShown) {
  const ui::Theme& theme = cx.ActiveTheme();
  ui::WebView& view = *shared;
  ui::Row(
      cx,
      {.key = "page-bar",
       .padding = {4, 8},
       .gap = 6,
       .borderWidth = {0, 0, 1, 0},
       .borderColor = theme.border,
       .background = chromeColor(theme),
       .width = ui::Fill(),
       .align = ui::Align::Center},
      [&] {
        if (page.findOpen) {
          ui::Response input = ui::TextInput(
              cx, page.findText,
              {.key = "find", .placeholder = "查找…", .label = "查找", .width = ui::Px(240), .focus = page.focusFind});
          // Focus is requested for one frame only, right after the find bar opens.
          page.focusFind = false;
          // Editing the text restarts the search from the first match, while Enter moves to the
          // next one.
          if (input.changed) view.Find(page.findText, ui::FindStep::First);
          if (input.submitted) view.Find(page.findText, ui::FindStep::Next);
          ui::FindState found = view.Found();
          // The count is shown only when the engine's result belongs to the current text, so a
          // result for an earlier text is never shown as if it matched.
          if (!page.findText.empty() && found.searched && found.text == page.findText) {
            ui::Text(cx,
                     found.count == 0 ? std::string("未找到")
                                      : fmt::format("第 {} 项，共 {} 项", found.current, found.count),
                     {.color = found.count == 0 ? theme.danger : theme.mutedText});
          }
          ui::Color chrome = chromeColor(theme);
          if (ChromeButton(cx, {.key = "find-previous",
                                .label = "上一项",
                                .icon = icons.GetSvg("arrow-left"),
                                .padding = 4,
                                .margin = 0,
                                .rest = chrome,
                                .tooltip = "上一项（Shift+Enter）"})
                  .clicked) {
            view.Find(page.findText, ui::FindStep::Previous);
          }
          if (ChromeButton(cx, {.key = "find-next",
                                .label = "下一项",
                                .icon = icons.GetSvg("arrow-right"),
                                .padding = 4,
                                .margin = 0,
                                .rest = chrome,
                                .tooltip = "下一项（Enter）"})
                  .clicked) {
            view.Find(page.findText, ui::FindStep::Next);
          }
          if (ChromeButton(cx, {.key = "find-close",
                                .label = "关闭查找",
                                .icon = icons.GetSvg("x"),
                                .padding = 4,
                                .margin = 0,
                                .rest = chrome,
                                .danger = true,
                                .tooltip = "关闭（Esc）"})
                  .clicked) {
            // Deferred so find state changes after this frame is built; the captured shared
            // pointer keeps the view alive until then.
            cx.Defer([this, uiKey = key.ui, shared] { closeFind(uiKey, *shared); });
          }
        }
        ui::Spacer(cx, {.width = ui::Grow(), .height = ui::Px(24)});
        if (zoomShown) {
          // Zoom 1.25 shows "缩放 125%"; lround keeps a level like 1.1, whose product is slightly
          // above 110, from printing a wrong digit.
          ui::Text(cx, fmt::format("缩放 {}%", static_cast<int>(std::lround(view.Zoom() * 100))),
                   {.key = "zoom-level", .color = theme.mutedText});
          // Built again until the moment has passed, so the level goes away by itself.
          cx.RequestFrame();
        }
      });
}

void app::closeFind(const std::string& uiKey, ui::WebView& view) {
  PageUi& page = pageUi[uiKey];
  page.findOpen = false;
  page.findText.clear();
  view.EndFind();
  redrawPage(uiKey);
}

void app::zoomPage(const PageKey& key, ui::WebView& view, int direction) {
  // Direction 0 resets to 100%; any other direction asks NextZoomStep for the step from the
  // current level.
  double level = direction == 0 ? 1.0 : appstate::NextZoomStep(view.Zoom(), direction);
  view.SetZoom(level);
  PageUi& page = pageUi[key.ui];
  page.zoomShownUntil = std::chrono::steady_clock::now() + kZoomShown;
  appstate::ViewState& state = viewState();
  // The default level is not stored, so a project reset to 100% drops out of the saved state; the
  // comparison is exact.
  if (level == 1.0) {
    state.zoom.erase(key.project);
  } else {
    state.zoom[key.project] = level;
  }
  if (auto saved = appstate::SaveViewState(appstate::ViewStatePath(store.ConfigPath()), state); !saved) {
    // The zoom itself took effect; only remembering it failed, and the user should know.
    std::string message = "保存缩放比例失败: " + saved.error().message;
    lumeno::log::Line(message);
    // The message goes to the page's own window if it still exists, else to the main window.
    std::shared_ptr<ui::Window> window = page.window.lock();
    desktop.ShowMessage(window ? window : win, "缩放比例未能保存", message);
  }
  redrawPage(key.ui);
}

appstate::ViewState& app::viewState() {
  // Loaded from disk on first use only and cached; later calls return the cached state and never
  // read the file again.
  if (!viewState_) viewState_ = appstate::LoadViewState(appstate::ViewStatePath(store.ConfigPath()));
  return *viewState_;
}

}  // namespace shell
