// Colours and geometry of the window chrome shared by the sidebar, the tab bar and child windows.
#pragma once

#include <array>

#include "platform/ui/theme.h"

namespace shell {

// The page background moved a quarter (dark) or two fifths (light) towards the hover surface.
ui::Color chromeColor(const ui::Theme& theme);

// Stop positions of the tab bar's bottom highlight for the active tab's middle at `fraction` of
// the bar's width: transparent, transparent, full accent, transparent, transparent.
std::array<float, 5> HighlightStops(float fraction);

}  // namespace shell
