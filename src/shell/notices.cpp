// Short messages about failures the user should know of (the browser did not open, F12 is not
// available, …), shown over the page area until dismissed.
#include <algorithm>

#include "appstate/store.h"
#include "platform/ui/components.h"
#include "shell/app.h"

namespace shell {

void app::ShowError(const std::string& message) {
  desktop.RunOnUI([this, message] {
    // The same message twice (a second click on a broken opener) is shown once.
    if (std::find(notices.begin(), notices.end(), message) == notices.end()) notices.push_back(message);
    if (win) win->RequestRedraw();
  });
}

void app::noticeBar(ui::Context& cx) {
  const ui::Theme& theme = cx.ActiveTheme();
  for (std::size_t i = 0; i < notices.size(); ++i) {
    ui::IdScope scope(cx, static_cast<long long>(i));
    ui::Row(cx,
            {.key = "notice",
             .padding = {6, 12},
             .gap = 12,
             .borderWidth = {0, 0, 1, 0},
             .borderColor = theme.border,
             .background = ui::Mix(theme.background, theme.accent, 0.08f),
             .width = ui::Fill(),
             .align = ui::Align::Center},
            [&] {
              ui::Text(cx, notices[i], {.wrap = ui::TextWrap::Wrap, .width = ui::Grow()});
              if (ui::Button(cx, "知道了", ui::ButtonVariant::Ghost).clicked) {
                cx.Defer([this, i] {
                  if (i < notices.size()) notices.erase(notices.begin() + static_cast<std::ptrdiff_t>(i));
                });
              }
            });
  }
}

}  // namespace shell
