// The tab bar: the main window's title bar with the sidebar button, the tabs, and the window's
// own minimise, maximise and close buttons; an accent line under it follows the active tab.
#include <algorithm>

#include "appstate/store.h"
#include "platform/ui/components.h"
#include "shell/app.h"
#include "shell/chrome.h"

namespace shell {
namespace {

constexpr float kIconSize = 16;

void iconOf(ui::Context& cx, const appstate::IconSet& icons, std::string_view name, float size,
            std::optional<ui::Color> color = std::nullopt) {
  if (auto svg = icons.GetSvg(std::string(name))) {
    ui::Svg(cx, svg, {.width = ui::Px(size), .height = ui::Px(size), .color = color});
  }
}

}  // namespace

void app::tabBar(ui::Context& cx) {
  const ui::Theme& theme = cx.ActiveTheme();
  ui::Color chrome = chromeColor(theme);
  std::array<float, 5> stops = HighlightStops(tabAccentFrac);
  ui::Color clear = ui::WithAlpha(theme.accent, 0);
  ui::LinearGradient highlight{.angle = 90};
  highlight.Add(stops[0], clear).Add(stops[1], clear).Add(stops[2], theme.accent).Add(stops[3], clear).Add(stops[4], clear);

  ui::Id barId = cx.NextId("tab-bar");
  ui::Row(cx, {.key = "tab-bar", .padding = {2, 8, 0, 4}, .borderWidth = {0, 0, 1, 0},
               .borderGradient = highlight, .background = chrome, .width = ui::Fill(),
               .align = ui::Align::End, .windowDrag = true},
          [&] {
            if (ui::Pressable(cx, {.key = "sidebar-toggle", .padding = 4, .margin = {0, 4, 2, 0}, .radius = 6,
                                   .tooltip = "侧边栏", .label = "侧边栏", .role = ui::Role::ToggleButton,
                                   .state = {.checked = store.Layout.SidebarOpen}},
                              [&] { iconOf(cx, icons, "menu", kIconSize); })
                    .clicked) {
              cx.Defer([this] {
                store.Layout.SidebarOpen = !store.Layout.SidebarOpen;
                (void)store.Save();  // a failure shows the banner
              });
            }

            auto& tabs = store.Layout.Tabs;
            ui::Row(cx, {.key = "tabs", .gap = 0, .align = ui::Align::End, .arrows = ui::Arrows::Horizontal}, [&] {
              for (std::size_t i = 0; i < tabs.size(); ++i) {
                const appstate::Tab& tab = tabs[i];
                ui::IdScope scope(cx, static_cast<long long>(i));
                bool isActive = static_cast<std::int64_t>(i) == store.Layout.Active;
                ui::Id tabId = cx.NextId(std::string_view(tab.ID));
                ui::Style style{.key = std::string_view(tab.ID),
                                .padding = {3, 8},
                                .borderWidth = {1, 1, 0, 1},
                                .borderColor = theme.border,
                                .radius = {6, 6, 0, 0},
                                .background = chrome,
                                .role = ui::Role::Tab,
                                .state = {.selected = isActive}};
                if (isActive) {
                  auto bar = cx.PreviousRect(barId);
                  auto own = cx.PreviousRect(tabId);
                  if (bar && own && bar->width > 0 && own->width > 0) {
                    tabAccentFrac = std::clamp((own->x + own->width * 0.5f - bar->x) / bar->width, 0.0f, 1.0f);
                  }
                  style.margin = {0, 0, -1, 0};
                  style.background = theme.background;
                  style.borderColor = theme.accent;
                }
                ui::Color tabBackground = style.background;
                ui::Response tabResponse = ui::Pressable(cx, style, [&] {
                  ui::Row(cx, {.gap = 6, .align = ui::Align::Center}, [&] {
                    ui::Text(cx, tab.Title);
                    if (tabs.size() < 2) return;
                    auto closeStyle = [&](const ui::Response& response) {
                      return ui::Style{.padding = 1, .radius = 4,
                                       .background = response.hovered ? theme.hoverSurface : tabBackground,
                                       .width = ui::Px(17), .height = ui::Px(17),
                                       .align = ui::Align::Center, .justify = ui::Align::Center,
                                       .label = "关闭标签",
                                       .textColor = response.hovered ? std::optional(theme.danger) : std::nullopt};
                    };
                    if (ui::Pressable(cx, closeStyle, [&] { iconOf(cx, icons, "x", 15); }).clicked) {
                      cx.Defer([this, i] {
                        store.CloseTab(static_cast<std::int64_t>(i));
                        (void)store.Save();  // a failure shows the banner
                      });
                    }
                  });
                });
                if (tabResponse.clicked) {
                  cx.Defer([this, i] {
                    if (i >= store.Layout.Tabs.size()) return;
                    store.Layout.Active = static_cast<std::int64_t>(i);
                    if (std::holds_alternative<std::shared_ptr<appstate::WebState>>(store.Layout.Tabs[i].State)) {
                      webRefreshPhase = 1;
                    }
                    (void)store.Save();  // a failure shows the banner
                  });
                }
              }
            });

            ui::Spacer(cx, {.width = ui::Grow(), .height = ui::Px(28)});

            auto windowButton = [&](std::string_view key, std::string_view label, ui::Edges padding,
                                    bool dangerOnHover, std::string_view icon) {
              auto buttonStyle = [&](const ui::Response& response) {
                return ui::Style{.padding = padding, .margin = {0, 0, 2, 0}, .radius = 6,
                                 .background = response.hovered ? theme.hoverSurface : chrome,
                                 .tooltip = label,
                                 .label = label,
                                 .textColor = dangerOnHover && response.hovered ? std::optional(theme.danger)
                                                                                : std::nullopt};
              };
              // Keyed by a scope: a style computed from the response cannot carry the key.
              ui::IdScope scope(cx, key);
              return ui::Pressable(cx, buttonStyle, [&] { iconOf(cx, icons, icon, kIconSize); });
            };
            downloadsButton(cx);
            if (windowButton("minimise", "最小化", {8, 6, 4, 6}, false, "minus").clicked) {
              cx.Defer([this] {
                if (win) win->Minimise();
              });
            }
            bool maximised = win && win->IsMaximised();
            if (windowButton("maximise", maximised ? "还原" : "最大化", 6, false, maximised ? "win" : "Max").clicked) {
              cx.Defer([this] {
                if (!win) return;
                if (win->IsMaximised()) {
                  win->Unmaximise();
                } else {
                  win->Maximise();
                }
              });
            }
            if (windowButton("close", "关闭", 6, true, "x").clicked) {
              cx.Defer([this] { closeOrAsk(); });
            }
          });
}

}  // namespace shell
