// Home: a small page with a text input that saves the configuration on Enter, and a counter.
#include <fmt/format.h>

#include "appstate/icons.h"
#include "appstate/store.h"
#include "pages/registry.h"
#include "platform/ui/components.h"

namespace pages {

void Home(ui::Context& cx, const appstate::App& app, const std::string& title,
          const std::shared_ptr<appstate::NativeState>& state) {
  const ui::Theme& theme = cx.ActiveTheme();
  ui::Column(cx, {.padding = 16, .gap = 12, .background = theme.background, .width = ui::Fill(), .height = ui::Fill()},
             [&] {
               ui::Text(cx, title, {.size = 18, .heading = true});
               if (auto renderer = app.Icons->GetIcon("home")) {
                 ui::Icon(cx, {.width = ui::Px(24), .height = ui::Px(24)}, renderer);
               }
               ui::Response input = ui::TextInput(cx, state->Input, {.width = ui::Px(320)});
               if (input.submitted) {
                 // The message lives for this frame only: it is gone at the next redraw.
                 if (auto saved = app.Store->Save(); !saved) {
                   ui::Text(cx, "保存失败: " + saved.error().message, {.size = 12});
                 }
               }
               ui::Text(cx, fmt::format("计数: {}", state->Count));
               if (ui::Button(cx, "+1", ui::ButtonVariant::Primary).clicked) {
                 cx.Defer([state] { ++state->Count; });
               }
             });
}

}  // namespace pages
