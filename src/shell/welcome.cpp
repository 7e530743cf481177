// The page area while no tab is open: the logo, a hint and the two pages to begin with.
#include "appstate/store.h"
#include "platform/ui/components.h"
#include "shell/app.h"

namespace shell {

void app::welcome(ui::Context& cx) {
  const ui::Theme& theme = cx.ActiveTheme();
  ui::Column(cx,
             {.key = "welcome",
              .gap = 16,
              .background = theme.background,
              .width = ui::Fill(),
              .height = ui::Grow(),
              .align = ui::Align::Center,
              .justify = ui::Align::Center},
             [&] {
               if (auto logo = icons.GetSvg("quillo")) {
                 ui::Svg(cx, logo, {.width = ui::Px(96), .height = ui::Px(96)});
               }
               ui::Text(cx, "选择左侧的功能开始", {.size = 16, .color = theme.mutedText});
               ui::Row(cx, {.gap = 12}, [&] {
                 for (const char* id : {"projectList", "settings"}) {
                   auto [entry, found] = store.MenuByID(id);
                   if (!found) continue;
                   if (ui::Button(cx, entry.Label).clicked) {
                     std::string opened = entry.ID;
                     cx.Defer([this, opened] {
                       store.OpenTab(opened, win);
                       (void)store.Save();  // a failure shows the banner
                     });
                   }
                 }
               });
             });
}

}  // namespace shell
