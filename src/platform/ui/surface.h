// ui::Surface: the frame driver a backend owns, one per window. The backend calls Frame whenever
// something may have changed (input, size, scale, theme, a redraw request, or the previous
// frame's needsAnotherFrame) and renders the output.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/ui/context.h"
#include "platform/ui/frame_output.h"
#include "platform/ui/input.h"
#include "platform/ui/theme.h"

namespace ui {

enum class ElementKind : std::uint8_t { Box, Text, Svg, Bitmap, Hosted };

// One element of the last frame, in building order (a parent before its children).
struct ElementRecord {
  Id id = 0;
  Id parent = 0;  // 0 for a layer's root
  ElementKind kind = ElementKind::Box;
  int depth = 0;
  int layer = 0;  // 0: the window; 1 and up: popups over it
  Rect rect;      // laid-out rectangle
  Rect visible;   // rect clipped by its ancestors
  Color background;
  Color borderColor;
  Edges borderWidth;
  Color textColor;  // text colour (Text) or tint (Svg)
  bool pressable = false;
  std::string_view text;   // Text: its text; Hosted text input: its text
  std::string_view label;  // accessible name, else tooltip; Hosted: label or placeholder
  std::string_view tooltip;
  std::string_view name;   // what assistive technology reads: the label, else for pressables
                           //   the texts inside them, else the text
  Role role = Role::None;  // as exposed to assistive technology (None: not exposed: hosted
                           //   widgets, texts inside a pressable, boxes, what is scrolled out)
  AccessibleState state;
  bool focusable = false;  // takes part in the keyboard's focus order
};

class Surface {
 public:
  using View = std::function<void(Context&)>;

  explicit Surface(View view);
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  void SetView(View view);

  // Builds one frame: replays `events` against the previous frame's layout, calls the view with
  // `defaultTheme` as the starting theme, lays out, paints and runs the deferred handlers.
  // The result stays valid until the next call.
  const FrameOutput& Frame(Size size, float scale, std::span<const InputEvent> events, const Theme& defaultTheme);

  const FrameOutput& LastOutput() const;
  // The last frame's elements (for tests and accessibility); valid until the next call.
  std::span<const ElementRecord> Elements() const;
  Context& GetContext();

 private:
  std::unique_ptr<Context> context_;
  View view_;
};

}  // namespace ui
