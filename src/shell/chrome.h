// Colours, geometry and the one button of the window chrome shared by the sidebar, the tab bar
// and child windows.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/ui/elements.h"
#include "platform/ui/theme.h"

namespace shell {

// The page background moved a quarter (dark) or two fifths (light) towards the hover surface.
ui::Color chromeColor(const ui::Theme& theme);

// Stop positions of the tab bar's bottom highlight for the active tab's middle at `fraction` of
// the bar's width: transparent, transparent, full accent, transparent, transparent.
std::array<float, 5> HighlightStops(float fraction);

// A window-chrome button (minimise, maximise, close, a tab's close): an icon on `rest`, the
// hover surface while the pointer is over it, the icon in the danger colour too when `danger`.
struct ChromeButtonOptions {
  ui::Key key;                         // id key (the style is computed from the response)
  std::string_view label;              // accessible name and what tests click by
  std::shared_ptr<ui::SvgImage> icon;  // null: an empty button that still works
  float iconSize = 16;                 // side of the icon
  ui::Edges padding = 6;               // inner space around the icon
  ui::Edges margin = {0, 0, 2, 0};     // outer space
  ui::Corners radius = 6;              // corner radius
  ui::Color rest;                      // background while not hovered
  bool danger = false;                 // hover turns the icon to the danger colour
  std::optional<float> side;           // a fixed square size, icon centred
  std::string_view tooltip;            // tooltip while hovered
};

ui::Response ChromeButton(ui::Context& cx, const ChromeButtonOptions& options);

}  // namespace shell
