// The component library: buttons, icon buttons, sidebar container, sections and items, switches,
// drawn with the frame's theme. s = the theme's spacing unit and f = its font size, 4 and 14 when
// the theme gives 0 or less.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/ui/elements.h"

namespace ui {

// The spacing unit s and the font size f of a theme, with their defaults.
float SpacingUnit(const Theme& theme);
float FontSize(const Theme& theme);

// Builds the library's light or dark palette from the dark flag of the context's current theme
// (the platform default at the start of a frame) and makes it the frame's theme.
void UseLibraryTheme(Context& cx);

enum class ButtonVariant : std::uint8_t {
  Primary,    // accent fill (hover, pressed shades), text on accent, no border colour
  Secondary,  // background mixed towards the text colour by 0.08 / 0.12 / 0.18, border colour
  Ghost,      // no fill and no border; hover and pressed surfaces
};

struct ButtonOptions {
  Key key;                   // id key; default: position
  Edges margin;              // outer space
  Length width;              // Auto: fits the label
  Length height;             // Auto: label plus padding
  std::string_view tooltip;  // tooltip while hovered
  Role role = Role::Auto;    // what assistive technology calls it (Auto: a button)
  AccessibleState state;     // its states for assistive technology (a section's expanded)
};

// A text button: padding 1.5 s × 3.5 s, the theme's radius, border width 1.
Response Button(Context& cx, std::string_view label, ButtonVariant variant = ButtonVariant::Secondary,
                const ButtonOptions& options = {});

enum class IconButtonSize : std::uint8_t {
  Regular,  // side max(32, 2 f), icon 1.25 f
  Small,    // side max(20, 1.25 f), icon 0.875 f
};

// A square button showing an SVG in the muted text colour; `label` is its tooltip and
// accessible name. Hover tints it with the text colour at 8 %, a press at 14 %.
Response IconButton(Context& cx, const std::shared_ptr<SvgImage>& icon, std::string_view label,
                    IconButtonSize size = IconButtonSize::Regular, const ButtonOptions& options = {});

// The sidebar's content column: full width, padding 0 / 3 s / 3 s / 3 s, gap 3 s. Up and Down
// move the focus through its sections' buttons and items.
template <class Sections>
void SidebarContainer(Context& cx, Sections&& sections) {
  float s = SpacingUnit(cx.ActiveTheme());
  Column(cx,
         {.padding = {0, 3 * s, 3 * s, 3 * s},
          .gap = 3 * s,
          .width = Fill(),
          .align = Align::Stretch,
          .arrows = Arrows::Vertical},
         sections);
}

// A titled section: a title row (bold 0.8 f muted title cut with "…", then `actions`), and
// `body` below it unless body is empty.
void SidebarSection(Context& cx, std::string_view title, const std::function<void()>& actions,
                    const std::function<void()>& body);

// A full-width item: icon (4.5 s square, accent colour) and label; selected items carry the text
// colour at a tenth of its opacity as background.
Response SidebarItem(Context& cx, std::string_view label, const std::shared_ptr<SvgImage>& icon, bool selected,
                     Key key = {});

struct SwitchOptions {
  Key key;       // id key
  Edges margin;  // outer space
};

// A switch bound to `value`, with its label to the right. A click flips it (changed).
Response Switch(Context& cx, bool& value, std::string_view label, const SwitchOptions& options = {});

}  // namespace ui
