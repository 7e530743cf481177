/*
 * Builds the base light and dark Theme records. Each palette sets its fixed colours, derives the
 * scroll bar from its own text colour, and then passes one accent to setLibraryAccent, which
 * derives the hover, pressed, selection and focus colours from it. Palette picks one of the two.
 * Only when high contrast is asked for does it override the border, muted text, scroll bar and
 * focus, using the palette's background, text and accent.
 */
#include "platform/ui/theme.h"

namespace ui {
namespace {

// The library's own accent before the application applies its choice: a neutral blue.
void setLibraryAccent(Theme& theme, Color accent) {
  // Every accent-derived slot comes from this one colour, so a palette only has to choose the
  // accent.
  theme.accent = accent;
  theme.accentHover = Mix(accent, Color{0, 0, 0, 255}, 0.12f);
  theme.accentPressed = Mix(accent, Color{0, 0, 0, 255}, 0.25f);
  theme.textOnAccent = Color::Hex("#ffffff");
  theme.selection = ScaleAlpha(accent, 0.22f);
  theme.focus = ScaleAlpha(accent, 0.55f);
}

}  // namespace

Theme LightPalette() {
  Theme theme;
  theme.dark = false;
  theme.background = Color::Hex("#fcfbf9");
  theme.surface = Color::Hex("#fefefd");
  theme.hoverSurface = Color::Hex("#eceae4");
  theme.pressedSurface = Color::Hex("#d9d7d2");
  theme.border = Color::Hex("#deded5");
  theme.text = Color::Hex("#33332f");
  theme.mutedText = Color::Hex("#72726a");
  theme.danger = Color::Hex("#b4444c");
  theme.warning = Color::Hex("#b45309");
  theme.success = Color::Hex("#059669");
  theme.scrollbar = ScaleAlpha(theme.text, 0.3f);
  setLibraryAccent(theme, Color::Hex("#2563eb"));
  return theme;
}

Theme DarkPalette() {
  Theme theme;
  theme.dark = true;
  theme.background = Color::Hex("#211f1c");
  theme.surface = Color::Hex("#2b2925");
  theme.hoverSurface = Color::Hex("#36332e");
  theme.pressedSurface = Color::Hex("#403c36");
  theme.border = Color::Hex("#504b43");
  theme.text = Color::Hex("#eeeae2");
  theme.mutedText = Color::Hex("#bdb6aa");
  theme.danger = Color::Hex("#e58f95");
  theme.warning = Color::Hex("#e6b567");
  theme.success = Color::Hex("#79bea1");
  theme.scrollbar = ScaleAlpha(theme.text, 0.35f);
  setLibraryAccent(theme, Color::Hex("#93b8ff"));
  // This overrides the white textOnAccent that setLibraryAccent has just set, so it must stay
  // after that call; the light palette keeps white.
  theme.textOnAccent = Color::Hex("#291b14");
  return theme;
}

Theme Palette(bool dark, bool highContrast) {
  Theme theme = dark ? DarkPalette() : LightPalette();
  // Without high contrast the palette comes back unchanged and highContrast stays false.
  if (!highContrast) return theme;
  theme.highContrast = true;
  theme.border = Mix(theme.background, theme.text, 0.7f);
  theme.mutedText = Mix(theme.text, theme.background, 0.15f);
  theme.scrollbar = ScaleAlpha(theme.text, 0.6f);
  // Focus becomes the accent itself instead of the alpha-scaled copy from setLibraryAccent, and
  // the ring widens from the default 2 to 3.
  theme.focus = theme.accent;
  theme.focusRingWidth = 3;
  return theme;
}

}  // namespace ui
