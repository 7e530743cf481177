// The component library's look: buttons, icon buttons, sidebar parts and switches.
#include "platform/ui/components.h"
#include "platform/ui/text_layout.h"

#include <algorithm>

namespace ui {

// Non-positive theme values fall back to 4 and 14, so sizes derived from them never collapse to
// zero.
float SpacingUnit(const Theme& theme) { return theme.spacing > 0 ? theme.spacing : 4; }
float FontSize(const Theme& theme) { return theme.fontSize > 0 ? theme.fontSize : 14; }

// Swaps the current theme for the library Palette, keeping only its dark and highContrast flags;
// nothing happens when no theme is set.
void UseLibraryTheme(Context& cx) {
  Theme* current = cx.CurrentTheme();
  if (current == nullptr) return;
  cx.SetTheme(Palette(current->dark, current->highContrast));
}

Response Button(Context& cx, std::string_view label, ButtonVariant variant, const ButtonOptions& options) {
  const Theme& theme = cx.ActiveTheme();
  float s = SpacingUnit(theme);
  Color text = theme.text;
  if (variant == ButtonVariant::Primary) text = theme.textOnAccent;
  // A fixed height lower than the label's line plus the padding gives up vertical padding, so
  // the label stays centred and whole instead of being cut at the bottom.
  float verticalPadding = 1.5f * s;
  // Worked example: s = 4, fixed height 24 and a line of 17 give room = (24 - 2 - 17) / 2 = 2.5,
  // so vertical padding is 2.5 instead of 6. A height of 18 gives a negative room, clamped to 0.
  // The 2 subtracted is the one-pixel border at top and bottom.
  if (options.height.kind == Length::Kind::Fixed) {
    float line = MeasureText(label, FontSize(theme), false, TextWrap::None, 0).size.height;
    float room = (options.height.value - 2 - line) / 2;
    verticalPadding = std::clamp(room, 0.0f, verticalPadding);
  }
  // Pressable calls the style function with the current Response, so the fill follows hover and
  // press state.
  return Pressable(
      cx,
      [&](const Response& r) {
        Color fill, border;
        // Primary and Ghost leave border as Color{}, but borderWidth stays 1 for every variant, so
        // the variants lay out at the same size.
        switch (variant) {
          case ButtonVariant::Primary:
            fill = r.pressed ? theme.accentPressed : r.hovered ? theme.accentHover : theme.accent;
            break;
          case ButtonVariant::Secondary:
            // Secondary tints the background towards the text colour by 8, 12 or 18 percent, so it
            // works on dark and light palettes alike.
            fill = Mix(theme.background, theme.text, r.pressed ? 0.18f : r.hovered ? 0.12f : 0.08f);
            border = theme.border;
            break;
          case ButtonVariant::Ghost:
            fill = r.pressed ? theme.pressedSurface : r.hovered ? theme.hoverSurface : Color{};
            break;
        }
        return Style{.key = options.key,
                     .padding = {verticalPadding, 3.5f * s},
                     .margin = options.margin,
                     .borderWidth = 1,
                     .borderColor = border,
                     .radius = theme.radius,
                     .background = fill,
                     .width = options.width,
                     .height = options.height,
                     .align = Align::Center,
                     .justify = Align::Center,
                     .tooltip = options.tooltip,
                     .role = options.role,
                     .state = options.state,
                     .textColor = text};
      },
      [&] { Text(cx, label, {.size = FontSize(theme)}); });
}

Response IconButton(Context& cx, const std::shared_ptr<SvgImage>& icon, std::string_view label, IconButtonSize size,
                    const ButtonOptions& options) {
  const Theme& theme = cx.ActiveTheme();
  float f = FontSize(theme);
  bool regular = size == IconButtonSize::Regular;
  // At font size 14, a regular button is max(32, 28) = 32 square with a 17.5 icon, and a small one
  // is max(20, 17.5) = 20 with a 12.25 icon. There is no visible text, so label serves as both the
  // tooltip and the accessible label.
  float side = regular ? std::max(32.0f, 2 * f) : std::max(20.0f, 1.25f * f);
  float iconSide = regular ? 1.25f * f : 0.875f * f;
  return Pressable(
      cx,
      [&](const Response& r) {
        // The tints are the text colour at reduced alpha; e.g. an opaque text colour scaled by
        // 0.08 gives alpha 20 on hover.
        Color fill = r.pressed ? ScaleAlpha(theme.text, 0.14f) : r.hovered ? ScaleAlpha(theme.text, 0.08f) : Color{};
        return Style{.key = options.key,
                     .margin = options.margin,
                     .radius = theme.radius,
                     .background = fill,
                     .width = side,
                     .height = side,
                     .align = Align::Center,
                     .justify = Align::Center,
                     .tooltip = label,
                     .label = label,
                     .role = options.role,
                     .state = options.state,
                     .textColor = theme.mutedText};
      },
      [&] {
        // A null icon leaves an empty square that still responds to presses.
        if (icon) Svg(cx, icon, {.width = iconSide, .height = iconSide});
      });
}

void SidebarSection(Context& cx, std::string_view title, const std::function<void()>& actions,
                    const std::function<void()>& body) {
  const Theme& theme = cx.ActiveTheme();
  float s = SpacingUnit(theme);
  float f = FontSize(theme);
  // Actions, if given, sit after the title in the same row; the title row grows and clips, so a
  // long title is cut instead of pushing the actions out.
  Column(cx, {.gap = s, .width = Fill(), .align = Align::Stretch}, [&] {
    Row(cx, {.width = Fill(), .align = Align::Center}, [&] {
      Row(cx, {.padding = {s, 2 * s}, .width = Grow(), .align = Align::Center, .clip = true},
          [&] { Text(cx, title, {.size = 0.8f * f, .bold = true, .color = theme.mutedText, .heading = true}); });
      if (actions) actions();
    });
    if (body) body();
  });
}

Response SidebarItem(Context& cx, std::string_view label, const std::shared_ptr<SvgImage>& icon, bool selected,
                     Key key) {
  const Theme& theme = cx.ActiveTheme();
  float s = SpacingUnit(theme);
  return Pressable(cx,
                   {.key = key,
                    .padding = {1.75f * s, 2 * s},
                    .gap = 2 * s,
                    .radius = theme.radius,
                    .background = selected ? ScaleAlpha(theme.text, 0.1f) : Color{},
                    .width = Fill(),
                    .align = Align::Center,
                    .label = label,
                    .role = Role::ListItem,
                    .state = {.selected = selected},
                    .textColor = theme.text},
                   [&] {
                     if (icon) Svg(cx, icon, {.width = 4.5f * s, .height = 4.5f * s, .color = theme.accent});
                     Text(cx, label, {.size = FontSize(theme)});
                   });
}

// value is read during layout for the track colour, knob side and checked state, and toggled only
// after Pressable has returned.
Response Switch(Context& cx, bool& value, std::string_view label, const SwitchOptions& options) {
  const Theme& theme = cx.ActiveTheme();
  Response response =
      Pressable(cx,
                {.key = options.key,
                 .margin = options.margin,
                 .gap = 8,
                 .align = Align::Center,
                 .label = label,
                 .role = Role::CheckBox,
                 .state = {.checked = value}},
                [&] {
                  // A 36 × 20 track with padding 2 leaves 16 of height for the 16-pixel knob;
                  // justify moves the knob to the end when the switch is on.
                  Color track = value ? theme.accent : Mix(theme.background, theme.text, 0.25f);
                  Row(cx,
                      {.padding = 2,
                       .radius = 10,
                       .background = track,
                       .width = 36,
                       .height = 20,
                       .align = Align::Center,
                       .justify = value ? Align::End : Align::Start},
                      [&] { Column(cx, {.radius = 8, .background = theme.surface, .width = 16, .height = 16}); });
                  Text(cx, label, {.size = FontSize(theme)});
                });
  // This frame was drawn from the old value, so RequestFrame makes the next frame show the flipped
  // state; changed tells the caller the bool was written.
  if (response.clicked) {
    value = !value;
    response.changed = true;
    cx.RequestFrame();
  }
  return response;
}

}  // namespace ui
