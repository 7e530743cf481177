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

}  // namespace shell
