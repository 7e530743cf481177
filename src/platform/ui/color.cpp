/*
 * Parses "#rrggbb" texts two hexadecimal digits at a time and blends colours channel by channel.
 * Mix and ScaleAlpha both round by adding 0.5 and truncating. Hex falls back to an all-zero Color
 * when Parse rejects the text.
 */
#include "platform/ui/color.h"

namespace ui {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::uint8_t mixChannel(std::uint8_t c, std::uint8_t o, float t) {
  // Because t is clamped to 0..1, value stays within 0.5..255.5 and fits the byte after
  // truncation. E.g. 0 and 255 at t = 0.5 give 127.5 + 0.5 = 128.
  float value = static_cast<float>(c) * (1.0f - t) + static_cast<float>(o) * t + 0.5f;
  return static_cast<std::uint8_t>(static_cast<int>(value));
}

}  // namespace

std::optional<Color> Color::Parse(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  int channels[3];
  for (int i = 0; i < 3; ++i) {
    int high = hexDigit(text[1 + 2 * i]);
    int low = hexDigit(text[2 + 2 * i]);
    if (high < 0 || low < 0) return std::nullopt;
    channels[i] = high * 16 + low;
  }
  return Color{static_cast<std::uint8_t>(channels[0]), static_cast<std::uint8_t>(channels[1]),
               static_cast<std::uint8_t>(channels[2]), 255};
}

Color Color::Hex(std::string_view text) { return Parse(text).value_or(Color{}); }

Color Mix(Color c, Color o, float t) {
  if (t < 0.0f) t = 0.0f;
  if (t > 1.0f) t = 1.0f;
  return {mixChannel(c.r, o.r, t), mixChannel(c.g, o.g, t), mixChannel(c.b, o.b, t), mixChannel(c.a, o.a, t)};
}

Color ScaleAlpha(Color c, float k) {
  // E.g. alpha 200 and k = 0.5 give x ≈ 0.392, then 255 * x + 0.5 = 100.5, which truncates to 100.
  float x = (static_cast<float>(c.a) / 255.0f) * k;
  std::uint8_t alpha;
  if (x <= 0.0f) {
    alpha = 0;
  } else if (x >= 1.0f) {
    alpha = 255;
  } else {
    alpha = static_cast<std::uint8_t>(static_cast<int>(255.0f * x + 0.5f));
  }
  return {c.r, c.g, c.b, alpha};
}

}  // namespace ui
