/*
 * Holds the fixed table of accent presets, looks a preset up by its exact name, and writes a
 * theme's accent colours from the preset it finds. FindAccent and IsAccentName both scan the table
 * in order. ApplyAccent picks the light or dark colour by the theme's dark flag and derives the
 * hover, pressed, selection and focus colours from it. Under high contrast it then sets focus back
 * to the plain accent.
 */
#include "theme/theme.h"

namespace theme {
namespace {

// Turns both hex texts into colours. In the code shown it only builds the table entries, during
// static initialisation.
AccentPreset preset(std::string_view name, std::string_view label, std::string_view light, std::string_view dark) {
  return {name, label, ui::Color::Hex(light), ui::Color::Hex(dark)};
}

constexpr ui::Color kWhite{255, 255, 255, 255};
constexpr ui::Color kBlack{0, 0, 0, 255};

}  // namespace

// Colours are turned from their texts once, when the program starts.
const std::array<AccentPreset, 11> AccentPresets = {
    preset("terracotta", "暖陶土", "#bd481b", "#ed986e"), preset("blue", "靛蓝", "#2563eb", "#93b8ff"),
    preset("green", "翠绿", "#059669", "#79bea1"),        preset("purple", "紫罗兰", "#7c3aed", "#c4b1ff"),
    preset("rose", "玫红", "#e11d48", "#ff9fb4"),         preset("amber", "琥珀", "#b45309", "#f0b357"),
    preset("teal", "青碧", "#0f766e", "#5eead4"),         preset("sky", "天蓝", "#0284c7", "#7dd3fc"),
    preset("slate", "石板蓝", "#475569", "#a8b6c9"),      preset("pink", "粉红", "#be185d", "#f9a8d4"),
    preset("lime", "青柠", "#4d7c0f", "#bef264"),
};

const AccentPreset& FindAccent(std::string_view name) {
  for (const AccentPreset& entry : AccentPresets) {
    if (entry.name == name) return entry;
  }
  // An unknown or empty name falls back to the first entry, so callers always get a preset. If two
  // entries shared a name, the earlier one would win.
  return AccentPresets.front();
}

// Uses the same exact, case-sensitive match as FindAccent, but reports a miss instead of falling
// back.
bool IsAccentName(std::string_view name) {
  for (const AccentPreset& entry : AccentPresets) {
    if (entry.name == name) return true;
  }
  return false;
}

void ApplyAccent(ui::Theme& theme, std::string_view name) {
  const AccentPreset& entry = FindAccent(name);
  if (theme.dark) {
    theme.accent = entry.dark;
    // Dark themes move hover toward white and pressed toward black, each by 0.12. Light themes
    // move both toward black, pressed further (0.25 against 0.12).
    theme.accentHover = ui::Mix(theme.accent, kWhite, 0.12f);
    theme.accentPressed = ui::Mix(theme.accent, kBlack, 0.12f);
    theme.textOnAccent = ui::Color::Hex("#291b14");
    // Selection and focus are alpha-scaled copies of the accent. Dark themes use 0.24 and 0.8, and
    // light themes 0.22 and 0.55.
    theme.selection = ui::ScaleAlpha(theme.accent, 0.24f);
    theme.focus = ui::ScaleAlpha(theme.accent, 0.8f);
  } else {
    theme.accent = entry.light;
    theme.accentHover = ui::Mix(theme.accent, kBlack, 0.12f);
    theme.accentPressed = ui::Mix(theme.accent, kBlack, 0.25f);
    theme.textOnAccent = ui::Color::Hex("#ffffff");
    theme.selection = ui::ScaleAlpha(theme.accent, 0.22f);
    theme.focus = ui::ScaleAlpha(theme.accent, 0.55f);
  }
  // High contrast: the ring in the accent itself, not a tint of it.
  if (theme.highContrast) theme.focus = theme.accent;
}

}  // namespace theme
