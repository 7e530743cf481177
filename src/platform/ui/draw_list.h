// The draw list: what one frame paints, display-free, in painting order (later commands paint
// over earlier ones). Coordinates are logical pixels from the window's top-left corner; the
// backend multiplies by the frame's scale for device pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/ui/color.h"
#include "platform/ui/geometry.h"
#include "platform/ui/image.h"
#include "platform/ui/style.h"

namespace ui {

// A filled rectangle with rounded corners.
struct FillRect {
  Rect rect;
  Corners radius;
  Color color;
};

// A border drawn inside `rect`, per-side widths; painted with `gradient` when set, else `color`.
struct StrokeBorder {
  Rect rect;
  Corners radius;
  Edges widths;
  Color color;
  std::optional<LinearGradient> gradient;
};

enum class TextWrap : std::uint8_t {
  Ellipsis,  // one line, cut with "…" at `width`
  Wrap,      // wrapped at `width` (word, then character)
  None,      // one line, never cut
};

enum class TextAlign : std::uint8_t { Start, Center, End };

// A run of text, already measured. Render it with a Pango layout set up by ConfigureLayout
// (text_layout.h) from these fields, at `origin` (the top-left corner of the layout).
struct DrawText {
  Point origin;
  float width = 0;               // layout width for wrapping, cutting and alignment
  float height = 0;              // measured height of the layout
  std::uint32_t textOffset = 0;  // the text: DrawList::Text(*this)
  std::uint32_t textLength = 0;
  float fontSize = 14;  // pixels (absolute size)
  bool bold = false;
  Color color;
  TextWrap wrap = TextWrap::Ellipsis;
  TextAlign align = TextAlign::Start;
};

// An SVG document scaled into `rect` (already fitted with its aspect ratio kept). With `tint`,
// render with the stylesheet "svg { color: <tint>; }" so currentColor follows it.
struct DrawSvg {
  Rect rect;
  std::shared_ptr<SvgImage> image;
  std::optional<Color> tint;
};

struct DrawBitmap {
  Rect rect;
  std::shared_ptr<Bitmap> bitmap;
};

// Clip everything up to the matching PopClip to `rect` with rounded corners. Clips nest: the
// effective clip is the intersection of all open ones.
struct PushClip {
  Rect rect;
  Corners radius;
};

struct PopClip {};

using DrawCommand = std::variant<FillRect, StrokeBorder, DrawText, DrawSvg, DrawBitmap, PushClip, PopClip>;

class DrawList {
 public:
  const std::vector<DrawCommand>& Commands() const { return commands_; }
  std::string_view Text(const DrawText& run) const {
    return std::string_view(texts_).substr(run.textOffset, run.textLength);
  }

  // Used by the toolkit while it paints a frame.
  void Clear() {
    commands_.clear();
    texts_.clear();
  }
  void Add(DrawCommand command) { commands_.push_back(std::move(command)); }
  void AddText(DrawText run, std::string_view text) {
    run.textOffset = static_cast<std::uint32_t>(texts_.size());
    run.textLength = static_cast<std::uint32_t>(text.size());
    texts_.append(text);
    commands_.push_back(run);
  }

 private:
  std::vector<DrawCommand> commands_;
  std::string texts_;
};

}  // namespace ui
