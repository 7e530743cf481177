// The sidebar: logo and version in a window-drag header, and one collapsible section per menu
// group whose items open their tabs.
#include "appstate/store.h"
#include "platform/ui/components.h"
#include "shell/app.h"
#include "shell/chrome.h"

namespace shell {

void app::sidebar(ui::Context& cx) {
  const ui::Theme& theme = cx.ActiveTheme();
  // The theme's spacing unit is the header's horizontal padding, and its font size sets the
  // version text.
  float s = ui::SpacingUnit(theme);
  float f = ui::FontSize(theme);
  appstate::Tab* active = store.Layout.ActiveTab();
  // An empty id when no tab is active.
  std::string activeId = active != nullptr ? active->ID : std::string();

  ui::Column(
      cx,
      {.gap = 0, .background = theme.surface, .width = ui::Fill(), .height = ui::Fill(), .align = ui::Align::Stretch},
      [&] {
        // The header is a window-drag area, so pressing and dragging it moves the window.
        ui::Row(cx,
                {.key = "sidebar-header",
                 .padding = {s, 0},
                 .background = chromeColor(theme),
                 .width = ui::Fill(),
                 .height = ui::Px(32),
                 .align = ui::Align::Center,
                 .windowDrag = true},
                [&] {
                  // The logo is drawn only when the icon set has it; the name and version are
                  // shown either way.
                  if (auto logo = icons.GetSvg("quillo")) {
                    ui::IconButton(cx, logo, "Lumeno 工具箱", ui::IconButtonSize::Regular);
                  }
                  ui::Text(cx, "Lumeno 工具箱  v" + desktop.Version(), {.size = f});
                });
        ui::ScrollArea(cx, {.key = "sidebar-menu", .width = ui::Fill(), .height = ui::Grow()}, [&] {
          ui::SidebarContainer(cx, [&] {
            for (const appstate::MenuGroup& group : menuGroups) {
              // The id scope keeps each group's widgets apart, and the collapse state is kept per
              // group title as well.
              ui::IdScope scope(cx, std::string_view(group.Title));
              // try_emplace adds false only the first time a title is seen, so a group starts
              // expanded and keeps its later state in the store.
              bool& collapsed = store.groupCollapsed.try_emplace(group.Title, false).first->second;
              auto actions = [&] {
                auto chevron = icons.GetSvg(collapsed ? "chevron-right" : "chevron-down");
                if (!chevron) return;
                if (ui::IconButton(cx, chevron, "折叠/展开 " + group.Title, ui::IconButtonSize::Small,
                                   {.state = {.expanded = !collapsed}})
                        .clicked) {
                  // The flag is flipped while the frame is being built, so a new frame is
                  // requested to show or hide the items.
                  collapsed = !collapsed;
                  cx.RequestFrame();
                }
              };
              std::function<void()> body;
              // When the group is collapsed, body stays empty and SidebarSection gets no items to
              // draw.
              if (!collapsed) {
                body = [&] {
                  for (const appstate::Menu& item : group.Items) {
                    if (ui::SidebarItem(cx, item.Label, icons.GetSvg(item.Icon), item.ID == activeId,
                                        std::string_view(item.ID))
                            .clicked) {
                      // The id is copied because the deferred call runs after the frame, outside
                      // the loop over menuGroups.
                      std::string id = item.ID;
                      cx.Defer([this, id] {
                        // The tab is opened with the main window, then saved; a failed save is
                        // ignored here.
                        store.OpenTab(id, win);
                        (void)store.Save();  // a failure shows the banner
                      });
                    }
                  }
                };
              }
              ui::SidebarSection(cx, group.Title, actions, body);
            }
          });
        });
      });
}

}  // namespace shell
