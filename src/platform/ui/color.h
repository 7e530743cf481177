// Colours: four 8-bit channels, "#rrggbb" texts, mixing and alpha scaling.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ui {

struct Color {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;

  // "#" and six hexadecimal digits; alpha 255. Anything else gives nullopt.
  static std::optional<Color> Parse(std::string_view text);
  // For literals known to be valid (palettes, presets); an invalid text gives transparent black.
  static Color Hex(std::string_view text);

  bool operator==(const Color&) const = default;
};

// Moves c towards o by t (clamped to 0..1); per channel, in 32-bit float:
// truncate(c * (1 - t) + o * t + 0.5).
Color Mix(Color c, Color o, float t);

// Scales c's alpha by k: x = (alpha / 255) * k in 32-bit float; 0 when x <= 0, 255 when x >= 1,
// else truncate(255 * x + 0.5). Red, green and blue stay.
Color ScaleAlpha(Color c, float k);

inline Color WithAlpha(Color c, std::uint8_t alpha) { return {c.r, c.g, c.b, alpha}; }

}  // namespace ui
