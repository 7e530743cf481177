// The tab bar: the main window's title bar with the sidebar button, the tab strip, and the
// window's own minimise, maximise and close buttons; an accent line under it follows the active
// tab. Tabs share the strip's width between a readable minimum and a maximum; when they do not
// fit, the strip scrolls sideways and a "more" button lists every tab.
#include <algorithm>
#include <chrono>

#include "appstate/store.h"
#include "pages/project/project_filter.h"
#include "platform/ui/components.h"
#include "shell/app.h"
#include "shell/chrome.h"

namespace shell {
namespace {

constexpr float kIconSize = 16;
// Wide enough for five Chinese characters beside the close button.
constexpr float kTabMinWidth = 120;
constexpr float kTabMaxWidth = 200;
constexpr float kButtonsGap = 8;

// UI scraps of the strip, kept under its id.
struct StripState {
  // The tab width kept after a close while the pointer stays over the strip, so that the next
  // tab's close button comes to rest under the pointer.
  std::optional<float> frozenWidth;
  // What was last scrolled into view: the active index and the tab count.
  std::int64_t revealedActive = -1;
  std::size_t revealedCount = 0;
  bool overflowing = false;
  float moreWidth = 0;  // the "more" button's width in the previous frame
  bool moreOpen = false;
};

// Three dots that light up in turn while a page loads; the page's view asks for frames at a
// spinner's pace while it loads.
void loadingDots(ui::Context& cx, ui::Color color) {
  using namespace std::chrono;
  auto step = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() / 120 % 3;
  ui::Row(cx, {.key = "loading", .gap = 2, .align = ui::Align::Center, .label = "加载中"}, [&] {
    for (int dot = 0; dot < 3; ++dot) {
      ui::Row(cx, {.radius = 2,
                   .background = ui::WithAlpha(color, dot == step ? 255 : 90),
                   .width = ui::Px(4),
                   .height = ui::Px(4)});
    }
  });
}

ui::LinearGradient accentLine(const ui::Theme& theme, float fraction) {
  std::array<float, 5> stops = HighlightStops(fraction);
  ui::Color clear = ui::WithAlpha(theme.accent, 0);
  ui::LinearGradient line{.angle = 90};
  line.Add(stops[0], clear).Add(stops[1], clear).Add(stops[2], theme.accent).Add(stops[3], clear).Add(stops[4], clear);
  return line;
}

}  // namespace

void app::tabBar(ui::Context& cx) {
  const ui::Theme& theme = cx.ActiveTheme();
  ui::Id barId = cx.NextId("tab-bar");
  ui::Row(cx,
          {.key = "tab-bar",
           .padding = {2, 8, 0, 4},
           .borderWidth = {0, 0, 1, 0},
           .borderGradient = accentLine(theme, tabAccentFrac),
           .background = chromeColor(theme),
           .width = ui::Fill(),
           .align = ui::Align::End,
           .windowDrag = true},
          [&] {
            sidebarToggle(cx);
            tabStrip(cx, barId);
            // Keeps the bar's height when there are no tabs, and the last tab clear of the window
            // buttons.
            ui::Spacer(cx, {.width = ui::Px(kButtonsGap), .height = ui::Px(28)});
            windowButtons(cx);
          });
}

void app::sidebarToggle(ui::Context& cx) {
  ui::Response response =
      ui::Pressable(cx,
                    {.key = "sidebar-toggle",
                     .padding = 4,
                     .margin = {0, 4, 2, 0},
                     .radius = 6,
                     .minWidth = 4 + kIconSize + 4,
                     .tooltip = "侧边栏",
                     .label = "侧边栏",
                     .role = ui::Role::ToggleButton,
                     .state = {.checked = store.Layout.SidebarOpen}},
                    [&] {
                      if (auto menu = icons.GetSvg("menu"))
                        ui::Svg(cx, menu, {.width = ui::Px(kIconSize), .height = ui::Px(kIconSize)});
                    });
  if (response.clicked) {
    cx.Defer([this] {
      store.Layout.SidebarOpen = !store.Layout.SidebarOpen;
      (void)store.Save();  // a failure shows the banner
    });
  }
}

void app::tabStrip(ui::Context& cx, ui::Id barId) {
  const auto& tabs = store.Layout.Tabs;
  ui::Id stripId = cx.NextId("tab-strip");
  StripState& strip = cx.State<StripState>(stripId);
  std::optional<ui::Rect> stripRect = cx.PreviousRect(stripId);

  // After a close, the widths stay until the pointer leaves the strip.
  bool pointerOver = cx.PointerInWindow() && stripRect && stripRect->Contains(cx.PointerPosition());
  if (strip.frozenWidth && !pointerOver) {
    strip.frozenWidth.reset();
    cx.RequestFrame();
  }

  // The room the tabs have without the "more" button decides whether it is needed.
  float room = stripRect ? stripRect->width + (strip.overflowing ? strip.moreWidth : 0) : 0;
  bool overflowing = stripRect && !tabs.empty() && tabs.size() * kTabMinWidth > room + 0.5f;
  if (overflowing != strip.overflowing) {
    strip.overflowing = overflowing;
    cx.RequestFrame();
  }

  // The active tab comes into view when it or the number of tabs changed.
  std::optional<std::pair<float, float>> reveal;
  std::int64_t active = store.Layout.Active;
  if (active != strip.revealedActive || tabs.size() != strip.revealedCount) {
    strip.revealedActive = active;
    strip.revealedCount = tabs.size();
    if (active >= 0 && static_cast<std::size_t>(active) < tabs.size()) {
      float width = strip.frozenWidth.value_or(
          stripRect ? std::clamp(stripRect->width / tabs.size(), kTabMinWidth, kTabMaxWidth) : kTabMaxWidth);
      reveal = std::pair{active * width, (active + 1) * width};
    }
  }

  float share = tabs.empty() ? 1.0f : 1.0f / static_cast<float>(tabs.size());
  ui::ScrollRow(cx,
                {.key = "tab-strip",
                 .padding = {0, 0, 1, 0},
                 .margin = {0, 0, -1, 0},
                 .width = ui::Grow(),
                 .align = ui::Align::End,
                 .windowDrag = true,
                 .arrows = ui::Arrows::Horizontal},
                reveal, [&] {
                  for (std::size_t i = 0; i < tabs.size(); ++i) tabItem(cx, i, barId, share, strip.frozenWidth);
                });

  if (strip.overflowing) {
    ui::Response more = moreTabs(cx, strip.moreOpen, strip.revealedActive);
    strip.moreWidth = more.rect.width + 4;  // with its left margin
  } else {
    strip.moreOpen = false;
  }
}

void app::tabItem(ui::Context& cx, std::size_t index, ui::Id barId, float share, std::optional<float>& frozenWidth) {
  const ui::Theme& theme = cx.ActiveTheme();
  const appstate::Tab& tab = store.Layout.Tabs[index];
  ui::IdScope scope(cx, static_cast<long long>(index));
  bool isActive = static_cast<std::int64_t>(index) == store.Layout.Active;
  ui::Id tabId = cx.NextId(std::string_view(tab.ID));
  ui::Style style{.key = std::string_view(tab.ID),
                  .padding = {3, 8},
                  .borderWidth = {1, 1, 0, 1},
                  .borderColor = theme.border,
                  .radius = {6, 6, 0, 0},
                  .background = chromeColor(theme),
                  .width = ui::Percent(share),
                  .minWidth = kTabMinWidth,
                  .maxWidth = kTabMaxWidth,
                  .explicitWidth = frozenWidth,
                  .tooltip = tab.Title,
                  .role = ui::Role::Tab,
                  .state = {.selected = isActive}};
  if (isActive) {
    followActiveTab(cx, barId, tabId);
    style.margin = {0, 0, -1, 0};
    style.background = theme.background;
    style.borderColor = theme.accent;
  }
  bool closable = store.Layout.Tabs.size() >= 2;
  ui::Response response = ui::Pressable(cx, style, [&] {
    ui::Row(cx, {.gap = 6, .width = ui::Fill(), .align = ui::Align::Center}, [&] {
      // What the tab's page is doing: loading (a spinner) or failed (a warning mark).
      if (auto* web = std::get_if<std::shared_ptr<appstate::WebState>>(&tab.State); web && *web && (*web)->Wv) {
        watchPage(*(*web)->Wv, tab.ID);
        ui::PageLoad load = (*web)->Wv->Load();
        if (load.failure) {
          ui::Text(cx, "⚠", {.color = theme.danger});
        } else if (load.loading) {
          loadingDots(cx, theme.accent);
        }
      }
      ui::Text(cx, tab.Title, {.width = ui::Grow()});
      if (!closable) return;
      ui::Response close = ChromeButton(cx, {.key = "close",
                                             .label = "关闭标签",
                                             .icon = icons.GetSvg("x"),
                                             .iconSize = 15,
                                             .padding = 1,
                                             .margin = 0,
                                             .radius = 4,
                                             .rest = style.background,
                                             .danger = true,
                                             .side = 17});
      if (close.clicked) {
        // The widths stay while the pointer stays, so repeated clicks close tab after tab.
        if (auto own = cx.PreviousRect(tabId)) frozenWidth = own->width;
        cx.Defer([this, index] { closeTabAndSave(index); });
      }
    });
  });
  if (response.clicked) cx.Defer([this, index] { activateTab(index); });
}

ui::Response app::moreTabs(ui::Context& cx, bool& open, std::int64_t& revealedActive) {
  ui::Response button = ChromeButton(cx, {.key = "more-tabs",
                                          .label = "更多标签",
                                          .icon = icons.GetSvg("chevron-down"),
                                          .iconSize = kIconSize,
                                          .margin = {0, 0, 2, 4},
                                          .rest = chromeColor(cx.ActiveTheme()),
                                          .tooltip = "全部标签"});
  if (button.clicked) open = !open;
  ui::Popup(cx, {.key = "more-tabs-list", .anchor = button.rect, .width = ui::Px(260)}, open, [&] {
    const ui::Theme& theme = cx.ActiveTheme();
    for (std::size_t i = 0; i < store.Layout.Tabs.size(); ++i) {
      const appstate::Tab& tab = store.Layout.Tabs[i];
      bool isActive = static_cast<std::int64_t>(i) == store.Layout.Active;
      auto styleFor = [&](const ui::Response& response) {
        return ui::Style{.key = std::string_view(tab.ID),
                         .padding = {6, 8},
                         .gap = 8,
                         .radius = theme.radius - 2,
                         .background = response.hovered ? theme.hoverSurface
                                       : isActive       ? theme.selection
                                                        : ui::Color{},
                         .width = ui::Fill(),
                         .align = ui::Align::Center,
                         .label = tab.Title};
      };
      ui::IdScope scope(cx, static_cast<long long>(i));
      ui::Response item = ui::Pressable(cx, styleFor, [&] {
        if (auto icon = icons.GetSvg(tabIcon(tab))) {
          ui::Svg(cx, icon, {.width = ui::Px(kIconSize), .height = ui::Px(kIconSize), .color = theme.accent});
        } else {
          ui::Spacer(cx, {.width = ui::Px(kIconSize), .height = ui::Px(kIconSize)});
        }
        ui::Text(cx, tab.Title, {.width = ui::Grow()});
      });
      if (item.clicked) {
        open = false;
        revealedActive = -1;  // scrolled into view even when it is the active tab already
        cx.Defer([this, i] { activateTab(i); });
      }
    }
  });
  return button;
}

std::string app::tabIcon(const appstate::Tab& tab) const {
  auto entry = store.MenuByID(tab.ID);
  if (entry.second) return entry.first.Icon;
  for (const appstate::ProjectEditState& project : store.Projects) {
    if (pages::WebKey(project) == tab.ID) return project.Icon;
  }
  return {};
}

void app::followActiveTab(ui::Context& cx, ui::Id barId, ui::Id tabId) {
  auto bar = cx.PreviousRect(barId);
  auto own = cx.PreviousRect(tabId);
  if (!bar || !own || bar->width <= 0 || own->width <= 0) return;
  float fraction = std::clamp((own->x + own->width * 0.5f - bar->x) / bar->width, 0.0f, 1.0f);
  if (fraction == tabAccentFrac) return;
  tabAccentFrac = fraction;
  // The line was painted from the old value at the start of this frame: the next one shows it.
  cx.RequestFrame();
}

void app::windowButtons(ui::Context& cx) {
  downloadsButton(cx);
  ui::Color chrome = chromeColor(cx.ActiveTheme());
  if (ChromeButton(cx, {.key = "minimise",
                        .label = "最小化",
                        .icon = icons.GetSvg("minus"),
                        .iconSize = kIconSize,
                        .padding = {8, 6, 4, 6},
                        .rest = chrome,
                        .tooltip = "最小化"})
          .clicked) {
    cx.Defer([this] {
      if (win) win->Minimise();
    });
  }
  bool maximised = win && win->IsMaximised();
  if (ChromeButton(cx, {.key = "maximise",
                        .label = maximised ? "还原" : "最大化",
                        .icon = icons.GetSvg(maximised ? "win" : "Max"),
                        .iconSize = kIconSize,
                        .rest = chrome,
                        .tooltip = maximised ? "还原" : "最大化"})
          .clicked) {
    cx.Defer([this] {
      if (!win) return;
      if (win->IsMaximised()) {
        win->Unmaximise();
      } else {
        win->Maximise();
      }
    });
  }
  if (ChromeButton(cx, {.key = "close",
                        .label = "关闭",
                        .icon = icons.GetSvg("x"),
                        .iconSize = kIconSize,
                        .rest = chrome,
                        .danger = true,
                        .tooltip = "关闭"})
          .clicked) {
    cx.Defer([this] { closeOrAsk(); });
  }
}

void app::activateTab(std::size_t index) {
  if (index >= store.Layout.Tabs.size()) return;
  store.Layout.Active = static_cast<std::int64_t>(index);
  if (std::holds_alternative<std::shared_ptr<appstate::WebState>>(store.Layout.Tabs[index].State)) {
    webRefreshPhase = 1;
  }
  (void)store.Save();  // a failure shows the banner
}

void app::closeTabAndSave(std::size_t index) {
  if (index < store.Layout.Tabs.size()) pageUi.erase(store.Layout.Tabs[index].ID);
  store.CloseTab(static_cast<std::int64_t>(index));
  (void)store.Save();  // a failure shows the banner
}

}  // namespace shell
