// Text measurement with Pango, shared by the toolkit (layout) and the backend (rendering), so
// both shape a run the same way. Results are cached by (text, size, weight, width, wrap).
#pragma once

#include <string_view>

#include "platform/ui/draw_list.h"
#include "platform/ui/geometry.h"

typedef struct _PangoLayout PangoLayout;

namespace ui {

// The font family list every run uses (a Pango family list, e.g. "Noto Sans CJK SC, Sans").
void SetFontFamily(std::string_view families);
std::string_view FontFamily();

struct TextMetrics {
  Size size;             // width and height of the laid-out text
  float lineHeight = 0;  // height of one line
};

// Measures `text` at `fontSize` pixels. `width` <= 0 means unconstrained (one line, natural
// width); with TextWrap::Wrap and a width, the text is wrapped to it. Cached; UI thread only.
TextMetrics MeasureText(std::string_view text, float fontSize, bool bold, TextWrap wrap, float width);

// Sets up `layout` (created on the backend's Pango context) for `run`: text, font family, absolute
// size, weight, width, wrap or ellipsis and alignment. Render it at run.origin.
void ConfigureLayout(PangoLayout* layout, const DrawText& run, std::string_view text);

}  // namespace ui
