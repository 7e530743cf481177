// The style of a container element: one designated-initializer struct, one line per field.
//   ui::Row(cx, {.padding = {2, 8, 0, 4}, .gap = 6, .align = ui::Align::End}, [&] { … });
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "platform/ui/color.h"
#include "platform/ui/id.h"

namespace ui {

// Padding, margin and border widths: 1 value (all sides), 2 (vertical, horizontal) or
// 4 (top, right, bottom, left).
struct Edges {
  float top = 0, right = 0, bottom = 0, left = 0;

  constexpr Edges() = default;
  constexpr Edges(float all) : top(all), right(all), bottom(all), left(all) {}
  constexpr Edges(float vertical, float horizontal)
      : top(vertical), right(horizontal), bottom(vertical), left(horizontal) {}
  constexpr Edges(float t, float r, float b, float l) : top(t), right(r), bottom(b), left(l) {}

  constexpr float Horizontal() const { return left + right; }
  constexpr float Vertical() const { return top + bottom; }
  constexpr bool Zero() const { return top == 0 && right == 0 && bottom == 0 && left == 0; }
  bool operator==(const Edges&) const = default;
};

// Corner radii: 1 value (all corners) or 4 (top-left, top-right, bottom-right, bottom-left).
struct Corners {
  float topLeft = 0, topRight = 0, bottomRight = 0, bottomLeft = 0;

  constexpr Corners() = default;
  constexpr Corners(float all) : topLeft(all), topRight(all), bottomRight(all), bottomLeft(all) {}
  constexpr Corners(float tl, float tr, float br, float bl)
      : topLeft(tl), topRight(tr), bottomRight(br), bottomLeft(bl) {}

  constexpr bool Zero() const { return topLeft == 0 && topRight == 0 && bottomRight == 0 && bottomLeft == 0; }
  bool operator==(const Corners&) const = default;
};

// A size along one axis.
struct Length {
  enum class Kind : std::uint8_t {
    Auto,     // fits the content
    Fixed,    // `value` logical pixels
    Percent,  // `value` (0..1) of the parent's content size; Fill() is 1
    Grow,     // along the parent's main axis: a share `value` of the space left over;
              // across it: stretches to the parent's content size
  };
  Kind kind = Kind::Auto;
  float value = 0;

  constexpr Length() = default;
  constexpr Length(float pixels) : kind(Kind::Fixed), value(pixels) {}
  constexpr Length(Kind k, float v) : kind(k), value(v) {}
  bool operator==(const Length&) const = default;
};

constexpr Length Auto() { return {}; }
constexpr Length Px(float pixels) { return Length(pixels); }
constexpr Length Fill() { return {Length::Kind::Percent, 1.0f}; }
constexpr Length Percent(float fraction) { return {Length::Kind::Percent, fraction}; }
constexpr Length Grow(float factor = 1.0f) { return {Length::Kind::Grow, factor}; }

// Alignment of children: `align` works across the main axis, `justify` along it.
enum class Align : std::uint8_t { Start, Center, End, Stretch };

// A colour stop of a linear gradient; position 0..1 along the gradient line.
struct GradientStop {
  float position = 0;
  Color color;
};

// A linear gradient, colours interpolated in sRGB. The angle follows CSS: 0 runs bottom to top,
// 90 left to right, 180 top to bottom; the line spans the element's box.
struct LinearGradient {
  static constexpr int kMaxStops = 8;
  float angle = 90;
  std::array<GradientStop, kMaxStops> stops{};
  int count = 0;

  constexpr LinearGradient& Add(float position, Color color) {
    if (count < kMaxStops) stops[count++] = {position, color};
    return *this;
  }
};

// Arrow keys inside a container move the focus among its focusable elements (those not inside
// another focusable element of it): a list, a strip of tabs, a popup's items.
enum class Arrows : std::uint8_t { None, Vertical, Horizontal };

// What assistive technology calls an element. Auto: a pressable is a button, a text is text, an
// image with a tooltip is an image; other boxes are not exposed. None hides a pressable (a
// click-catcher) from it.
enum class Role : std::uint8_t {
  Auto,
  None,
  Button,
  ToggleButton,
  Tab,
  ListItem,
  ComboBox,
  CheckBox,
  Text,
  Heading,
  Image
};

// States assistive technology reads with the role; unset ones are not announced.
struct AccessibleState {
  std::optional<bool> selected;  // a tab, list item or chosen entry
  std::optional<bool> expanded;  // a section header or a drop-down's button
  std::optional<bool> checked;   // a check box, switch or pressed toggle button
  bool disabled = false;         // shown but not operable
  bool operator==(const AccessibleState&) const = default;
};

// The pointer shape over an element.
enum class Cursor : std::uint8_t { Default, Pointer, Text, ResizeHorizontal, ResizeVertical };

inline constexpr float kNoLimit = std::numeric_limits<float>::infinity();

struct Style {
  Key key;                                       // id key; default: position among siblings
  Edges padding;                                 // inner space between the border and the children
  Edges margin;                                  // outer space, taken from the parent's content box
  float gap = 0;                                 // space between adjacent children
  Edges borderWidth;                             // border width per side, drawn inside the box
  Color borderColor;                             // border colour (transparent: none)
  std::optional<LinearGradient> borderGradient;  // paints the border with a gradient instead
  Corners radius;                                // corner radii of background, border and clip
  Color background;                              // fill (transparent: none)
  Length width;                                  // Auto, Px, Fill, Percent or Grow
  Length height;                                 // Auto, Px, Fill, Percent or Grow
  float minWidth = 0;                            // lower bound of the laid-out width
  float maxWidth = kNoLimit;                     // upper bound of the laid-out width
  float minHeight = 0;                           // lower bound of the laid-out height
  float maxHeight = kNoLimit;                    // upper bound of the laid-out height
  std::optional<float> explicitWidth;            // exact width, overriding width, limits and growth
  Align align = Align::Start;                    // children across the main axis (Stretch: full)
  Align justify = Align::Start;                  // children along the main axis (Stretch = Start)
  bool clip = false;                             // clip children to this box (rounded by radius)
  std::string_view tooltip;                      // tooltip text shown while hovered
  std::string_view label;                        // accessible name; tests find elements by it
  Role role = Role::Auto;                        // what assistive technology calls it
  AccessibleState state;                         // selected, expanded, checked, disabled for it
  std::optional<Color> textColor;                // text and icon colour for all descendants
  bool windowDrag = false;                       // press-drag moves the window; double-click maximises
  Cursor cursor = Cursor::Default;               // pointer shape while hovered
  bool noFocus = false;                          // a pressable that Tab passes by (click-catchers)
  Arrows arrows = Arrows::None;                  // arrow keys move the focus among the children
};

}  // namespace ui
