// The per-frame theme record and the component library's base light and dark palettes.
#pragma once

#include "platform/ui/color.h"

namespace ui {

struct Theme {
  bool dark = false;
  bool highContrast = false;  // the desktop asks for high contrast: stronger borders and rings

  Color background;
  Color surface;
  Color hoverSurface;
  Color pressedSurface;
  Color border;
  Color text;
  Color mutedText;
  Color danger;
  Color warning;
  Color success;
  Color scrollbar;

  // The accent-related slots; the application's accent choice overwrites them every frame.
  Color accent;
  Color accentHover;
  Color accentPressed;
  Color textOnAccent;
  Color selection;
  Color focus;

  float radius = 8;
  float spacing = 4;  // the spacing unit s
  float fontSize = 14;
  float focusRingWidth = 2;
  float focusRingOffset = 1;
};

Theme LightPalette();
Theme DarkPalette();
// The light or dark palette; with highContrast, borders, muted text, the scroll bar and the focus
// ring in stronger colours (the accent's colours follow in ApplyAccent).
Theme Palette(bool dark, bool highContrast = false);

}  // namespace ui
