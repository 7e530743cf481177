// Accent presets and the per-frame theming of native windows.
#pragma once

#include <array>
#include <string_view>

#include "platform/ui/theme.h"

namespace ui {
class Context;
}

namespace theme {

struct AccentPreset {
  std::string_view name;   // the key stored in the settings
  std::string_view label;  // shown on the settings page
  ui::Color light;
  ui::Color dark;
};

// The fixed table, in the order the settings page offers it; the first entry is the fallback.
extern const std::array<AccentPreset, 11> AccentPresets;

// The preset named exactly `name`, or the first one.
const AccentPreset& FindAccent(std::string_view name);
bool IsAccentName(std::string_view name);

// Writes the six accent-related colours of `theme` for the accent `name` and the theme's dark flag.
void ApplyAccent(ui::Theme& theme, std::string_view name);

// Themes the current frame of the window `context` draws: the component library's palette,
// then the accent. Outside a frame it only hands the context to the component library.
void ApplyTheme(ui::Context& context, std::string_view accent);

}  // namespace theme
