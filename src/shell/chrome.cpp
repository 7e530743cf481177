#include "shell/chrome.h"

#include <algorithm>

namespace shell {

ui::Color chromeColor(const ui::Theme& theme) {
  return ui::Mix(theme.background, theme.hoverSurface, theme.dark ? 0.25f : 0.4f);
}

std::array<float, 5> HighlightStops(float fraction) {
  float f = std::clamp(fraction, 0.0f, 1.0f);
  // A short fade on a side where the middle lies close to that end, a long one otherwise.
  float leftFade = f < 0.3f ? 0.18f : 0.45f;
  float rightFade = 1.0f - f < 0.3f ? 0.18f : 0.45f;
  return {0.0f, std::max(0.0f, f - leftFade), f, std::min(1.0f, f + rightFade), 1.0f};
}

ui::Response ChromeButton(ui::Context& cx, const ChromeButtonOptions& options) {
  const ui::Theme& theme = cx.ActiveTheme();
  auto styleFor = [&](const ui::Response& response) {
    ui::Style style{.padding = options.padding,
                    .margin = options.margin,
                    .radius = options.radius,
                    .background = response.hovered ? theme.hoverSurface : options.rest,
                    .tooltip = options.tooltip,
                    .label = options.label,
                    .textColor = options.danger && response.hovered ? std::optional(theme.danger) : std::nullopt};
    // Window buttons never give way when the bar is short of room.
    style.minWidth = options.side.value_or(options.padding.Horizontal() + options.iconSize);
    if (options.side) {
      style.width = ui::Px(*options.side);
      style.height = ui::Px(*options.side);
      style.align = ui::Align::Center;
      style.justify = ui::Align::Center;
    }
    return style;
  };
  // Keyed by a scope: a style computed from the response cannot carry the key.
  ui::IdScope scope(cx, options.key);
  return ui::Pressable(cx, styleFor, [&] {
    if (options.icon) {
      ui::Svg(cx, options.icon, {.width = ui::Px(options.iconSize), .height = ui::Px(options.iconSize)});
    }
  });
}

}  // namespace shell
