// Accent colours derived for light and dark frames, and the colour arithmetic under them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "theme/theme.h"

namespace {

// Formats only the red, green and blue channels as lowercase two-digit hex, so "#rrggbb" plus its
// terminator fits the buffer; alpha is dropped, which is why the tests check .a on its own.
std::string hex(ui::Color color) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", color.r, color.g, color.b);
  return text;
}

// Each row gives the expected derived slots for one accent name in one mode; selection and focus
// must carry exactly the accent's RGB and differ only in alpha, which depends on the mode alone
// (56 and 140 light, 61 and 204 dark) and not on the accent.
TEST(Accent, DerivedColoursMatchTheWorkedResults) {
  struct Case {
    const char* accent;
    bool dark;
    const char* colour;
    const char* hover;
    const char* pressed;
    const char* onAccent;
    int selectionAlpha;
    int focusAlpha;
  };
  // The text on the accent is the same in every light row and the same in every dark row, whatever
  // the accent; the last two rows expect terracotta's values for their own mode, so lookup is
  // case-sensitive and the empty name matches nothing.
  const Case cases[] = {
      {"terracotta", false, "#bd481b", "#a63f18", "#8e3614", "#ffffff", 56, 140},
      {"terracotta", true, "#ed986e", "#efa47f", "#d18661", "#291b14", 61, 204},
      {"blue", false, "#2563eb", "#2157cf", "#1c4ab0", "#ffffff", 56, 140},
      {"blue", true, "#93b8ff", "#a0c1ff", "#81a2e0", "#291b14", 61, 204},
      {"teal", false, "#0f766e", "#0d6861", "#0b5953", "#ffffff", 56, 140},
      {"teal", true, "#5eead4", "#71edd9", "#53cebb", "#291b14", 61, 204},
      // Unknown names, other letter case and the empty name fall back to the first preset.
      {"Teal", false, "#bd481b", "#a63f18", "#8e3614", "#ffffff", 56, 140},
      {"", true, "#ed986e", "#efa47f", "#d18661", "#291b14", 61, 204},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.accent) + (c.dark ? " dark" : " light"));
    // Palette(dark) gives the base frame, and ApplyAccent overwrites its accent slots in place.
    ui::Theme theme = ui::Palette(c.dark);
    theme::ApplyAccent(theme, c.accent);
    EXPECT_EQ(hex(theme.accent), c.colour);
    EXPECT_EQ(hex(theme.accentHover), c.hover);
    EXPECT_EQ(hex(theme.accentPressed), c.pressed);
    EXPECT_EQ(hex(theme.textOnAccent), c.onAccent);
    EXPECT_EQ(hex(theme.selection), c.colour);
    EXPECT_EQ(theme.selection.a, c.selectionAlpha);
    EXPECT_EQ(hex(theme.focus), c.colour);
    EXPECT_EQ(theme.focus.a, c.focusAlpha);
    // Whatever alpha selection and focus get, the accent itself stays fully opaque.
    EXPECT_EQ(theme.accent.a, 255);
  }
}

// WCAG's contrast ratio of two opaque colours.
double contrast(ui::Color first, ui::Color second) {
  // Relative luminance: each channel is linearised from sRGB (straight division below 0.03928, the
  // 2.4 power curve above) and weighted with green heaviest, so the ratio runs from 1 for equal
  // colours to 21 for black on white.
  auto luminance = [](ui::Color color) {
    auto channel = [](int value) {
      double c = value / 255.0;
      return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.r) + 0.7152 * channel(color.g) + 0.0722 * channel(color.b);
  };
  double a = luminance(first), b = luminance(second);
  // The lighter luminance always goes on top, so the order of the arguments does not matter.
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// When the desktop asks for high contrast, borders reach the 3:1 of controls' edges, muted text
// the 7:1 of body text, and the ring is the opaque accent, wider; the default palettes stay.
TEST(Accent, HighContrastStrengthensBordersMutedTextAndTheRing) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    ui::Theme normal = ui::Palette(dark);
    // The second argument asks for the high-contrast variant; both themes then get the same
    // accent, so only that flag differs between them.
    ui::Theme strong = ui::Palette(dark, true);
    theme::ApplyAccent(normal, "terracotta");
    theme::ApplyAccent(strong, "terracotta");
    EXPECT_FALSE(normal.highContrast);
    // The default border is checked to fall short of 3:1, so the high-contrast check below shows a
    // real change rather than passing on the default.
    EXPECT_LT(contrast(normal.border, normal.background), 3.0);
    EXPECT_GE(contrast(strong.border, strong.background), 3.0);
    EXPECT_GE(contrast(strong.mutedText, strong.background), 7.0);
    EXPECT_EQ(strong.focus, strong.accent);
    EXPECT_GT(strong.focusRingWidth, normal.focusRingWidth);
    EXPECT_EQ(strong.background, normal.background);
    EXPECT_EQ(strong.text, normal.text);
  }
}

TEST(Accent, OnlyTheAccentSlotsChange) {
  ui::Theme theme = ui::DarkPalette();
  ui::Theme before = theme;
  // "lime" is the last preset; background, text, danger, scrollbar and radius must come out
  // exactly as before.
  theme::ApplyAccent(theme, "lime");
  EXPECT_EQ(theme.background, before.background);
  EXPECT_EQ(theme.text, before.text);
  EXPECT_EQ(theme.danger, before.danger);
  EXPECT_EQ(theme.scrollbar, before.scrollbar);
  EXPECT_EQ(theme.radius, before.radius);
}

TEST(Accent, PresetTableOrderAndLookup) {
  // Eleven presets with terracotta first and lime last; the first is the fallback seen in the
  // derived-colour cases.
  ASSERT_EQ(theme::AccentPresets.size(), 11u);
  EXPECT_EQ(theme::AccentPresets.front().name, "terracotta");
  EXPECT_EQ(theme::AccentPresets.front().label, "暖陶土");
  EXPECT_EQ(theme::AccentPresets.back().name, "lime");
  EXPECT_TRUE(theme::IsAccentName("slate"));
  // IsAccentName compares exactly, so a capitalised name is rejected, matching the fallback for
  // "Teal".
  EXPECT_FALSE(theme::IsAccentName("Slate"));
  EXPECT_EQ(theme::FindAccent("pink").label, "粉红");
}

TEST(Colour, ParseMixAndAlphaScaling) {
  EXPECT_EQ(ui::Color::Parse("#0f766e"), (ui::Color{0x0f, 0x76, 0x6e, 255}));
  // Only '#' followed by exactly six hex digits parses: no '#', five digits, an eight-digit form
  // and a non-hex digit all give an empty result, and a parsed colour is opaque.
  for (const char* bad : {"", "0f766e", "#0f766", "#0f766eff", "#0g766e"}) {
    EXPECT_FALSE(ui::Color::Parse(bad).has_value()) << bad;
  }
  // Rounding: truncate(x + 0.5), t clamped to 0..1.
  ui::Color c{10, 20, 30, 255};
  // A t of 2 is clamped to 1 and gives the second colour exactly; a t of -1 clamps to 0 and keeps
  // the first.
  EXPECT_EQ(ui::Mix(c, ui::Color{0, 0, 0, 255}, 2.0f), (ui::Color{0, 0, 0, 255}));
  EXPECT_EQ(ui::Mix(c, ui::Color{255, 255, 255, 255}, -1.0f), c);
  // Alpha is mixed like the channels: 0 + 255 × 0.5 = 127.5, and truncate(127.5 + 0.5) = 128 for
  // all four.
  EXPECT_EQ(ui::Mix(ui::Color{0, 0, 0, 0}, ui::Color{255, 255, 255, 255}, 0.5f), (ui::Color{128, 128, 128, 128}));
  EXPECT_EQ(ui::ScaleAlpha(c, 0.0f).a, 0);
  EXPECT_EQ(ui::ScaleAlpha(c, 1.5f).a, 255);
  // 128 × 0.5 = 64; a factor of 1.5 saturates at 255 and a factor of 0 reaches 0.
  EXPECT_EQ(ui::ScaleAlpha(ui::Color{1, 2, 3, 128}, 0.5f).a, 64);
}

TEST(Palettes, BaseColours) {
  ui::Theme light = ui::LightPalette();
  ui::Theme dark = ui::DarkPalette();
  EXPECT_FALSE(light.dark);
  EXPECT_TRUE(dark.dark);
  EXPECT_EQ(hex(light.background), "#fcfbf9");
  EXPECT_EQ(hex(dark.background), "#211f1c");
  EXPECT_EQ(hex(light.hoverSurface), "#eceae4");
  EXPECT_EQ(hex(dark.border), "#504b43");
  // The scrollbar is the text colour at 0.3 (light) or 0.35 (dark) of its alpha.
  EXPECT_EQ(light.scrollbar, ui::WithAlpha(light.text, 77));
  EXPECT_EQ(dark.scrollbar, ui::WithAlpha(dark.text, 89));
  EXPECT_EQ(light.spacing, 4);
  EXPECT_EQ(light.fontSize, 14);
}

}  // namespace
