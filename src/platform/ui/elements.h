// The toolkit's elements. Each call adds to the current parent; containers take their children
// as a callable that builds them. Interactive elements return a Response (response.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/ui/context.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/frame_output.h"
#include "platform/ui/grid_state.h"
#include "platform/ui/handles.h"
#include "platform/ui/image.h"

namespace ui {

// --- Containers --------------------------------------------------------------------------------

// Children side by side, left to right.
template <class Children>
void Row(Context& cx, const Style& style, Children&& children) {
  cx.OpenElement(Direction::Row, style);
  children();
  cx.CloseElement();
}
inline void Row(Context& cx, const Style& style = {}) {
  cx.OpenElement(Direction::Row, style);
  cx.CloseElement();
}

// Children stacked top to bottom.
template <class Children>
void Column(Context& cx, const Style& style, Children&& children) {
  cx.OpenElement(Direction::Column, style);
  children();
  cx.CloseElement();
}
inline void Column(Context& cx, const Style& style = {}) {
  cx.OpenElement(Direction::Column, style);
  cx.CloseElement();
}

// A row that takes presses: clicked when press and release both fall on it and it is the
// innermost pressable under the pointer.
template <class Children>
Response Pressable(Context& cx, const Style& style, Children&& children) {
  Response response = cx.OpenElement(Direction::Row, style, Interaction::Pressable);
  children();
  cx.CloseElement();
  return response;
}
// The same, with a style computed from the response (hover and press colours). The style's key,
// if it sets one, must not depend on the response.
template <class StyleFunction, class Children>
requires std::is_invocable_r_v<Style, StyleFunction, const Response&> Response Pressable(Context& cx,
                                                                                         StyleFunction&& styleFor,
                                                                                         Children&& children) {
  // The key decides which element's response to look up, so it is read from the plain style.
  Key key = styleFor(Response{}).key;
  Style style = styleFor(cx.PeekResponse(key));
  Response response = cx.OpenElement(Direction::Row, style, Interaction::Pressable);
  children();
  cx.CloseElement();
  return response;
}

// A free space; by default it grows along its parent's main axis.
void Spacer(Context& cx, const Style& style = {.width = Grow(), .height = Grow()});

// A vertically scrolling column: children taller than the box scroll with the wheel; a scroll
// bar in theme.scrollbar shows the position. The offset is retained under the element's id.
void BeginScrollArea(Context& cx, const Style& style);
void EndScrollArea(Context& cx);
template <class Children>
void ScrollArea(Context& cx, const Style& style, Children&& children) {
  BeginScrollArea(cx, style);
  children();
  EndScrollArea(cx);
}

// A row whose children scroll sideways when they are wider than its box: the wheel over it moves
// them (either wheel direction). Its width comes from its parent, never from its content. When
// `reveal` is set, the span [first, second) of the content (in pixels from the content's start)
// is scrolled into view in this frame. The offset is retained under the element's id.
void BeginScrollRow(Context& cx, const Style& style, std::optional<std::pair<float, float>> reveal = {});
void EndScrollRow(Context& cx);
template <class Children>
void ScrollRow(Context& cx, const Style& style, std::optional<std::pair<float, float>> reveal, Children&& children) {
  BeginScrollRow(cx, style, reveal);
  children();
  EndScrollRow(cx);
}

// A popup layer under `anchor` (above it when there is no room below), drawn over everything;
// the view builds its content while `open` is true. A click outside it or Escape sets `open` to
// false. Hosted widgets under it are hidden while it shows.
struct PopupOptions {
  Key key;                // id key
  Rect anchor;            // the rectangle it opens from (usually the button's previous rect)
  Length width = Auto();  // Auto: its content's width
  float maxHeight = 360;  // taller content scrolls
};
void BeginPopup(Context& cx, const PopupOptions& options, bool& open);
void EndPopup(Context& cx);
template <class Children>
void Popup(Context& cx, const PopupOptions& options, bool& open, Children&& children) {
  if (!open) return;
  BeginPopup(cx, options, open);
  if (open) children();
  EndPopup(cx);
}

// --- Content -----------------------------------------------------------------------------------

struct TextOptions {
  Key key;                             // id key
  float size = 0;                      // font size in pixels; 0: the theme's font size
  bool bold = false;                   // bold weight
  std::optional<Color> color;          // text colour; default: the inherited text colour
  TextWrap wrap = TextWrap::Ellipsis;  // one line cut with "…", wrapped, or never cut
  TextAlign align = TextAlign::Start;  // alignment inside the element's width
  Length width;                        // Auto: the text's natural width (clamped to the parent)
  float minWidth = 0;                  // lower bound of the width
  float maxWidth = kNoLimit;           // upper bound of the width
  Edges margin;                        // outer space
  std::string_view tooltip;            // tooltip while hovered
  bool heading = false;                // a heading to assistive technology (else plain text)
};

// A text run, measured and shaped with Pango.
void Text(Context& cx, std::string_view text, const TextOptions& options = {});

// How an SVG image is coloured.
enum class Tint : std::uint8_t {
  Auto,  // line icons drawn with currentColor follow the inherited text colour; others untinted
  None,  // never tinted
};

struct ImageOptions {
  Key key;                     // id key
  Length width;                // box width; Auto: the image's intrinsic width
  Length height;               // box height; Auto: the image's intrinsic height
  Edges margin;                // outer space
  Corners radius;              // clips the picture to rounded corners
  Tint tint = Tint::Auto;      // SVG colouring
  std::optional<Color> color;  // tint colour instead of the inherited text colour
  std::string_view tooltip;    // tooltip while hovered
};

// An SVG picture fitted inside its box, aspect ratio kept, centred.
void Svg(Context& cx, const std::shared_ptr<SvgImage>& image, const ImageOptions& options = {});
// A bitmap fitted the same way.
void Image(Context& cx, const std::shared_ptr<Bitmap>& bitmap, const ImageOptions& options = {});

// Runs an icon renderer (the icon registry's `void(Context&)`) inside a box of `style`; the
// renderer's elements fill that box (an Svg with Fill() sizes).
void Icon(Context& cx, const Style& style, const std::function<void(Context&)>& renderer);

// --- Split pane --------------------------------------------------------------------------------

struct SplitOptions {
  Key key;                            // id key
  float minFirst = 120;               // narrowest first pane
  float minSecond = 200;              // narrowest second pane
  float dividerWidth = 5;             // grab area of the divider (a 1-pixel line is drawn in its middle)
  std::optional<Color> dividerColor;  // default: the theme's border colour
};

// Two panes side by side, filling `style`'s box. The first pane is `firstWidth` wide (clamped so
// both panes stay visible); dragging the divider writes the new width into `firstWidth` at once.
// Returns the divider's response: doubleClicked when the divider was double-clicked.
Response SplitPane(Context& cx, const Style& style, float& firstWidth, const SplitOptions& options,
                   const std::function<void()>& first, const std::function<void()>& second);

// --- Text entry (hosted natively by the backend) ---------------------------------------------

struct TextInputOptions {
  Key key;                       // id key
  std::string_view placeholder;  // shown while empty
  std::string_view label;        // accessible name
  Length width = Grow();         // box width
  float minWidth = 0;            // lower bound of the width
  float height = 0;              // box height; 0: from the font size
  Edges margin;                  // outer space
  bool focus = false;            // ask for the keyboard focus when the input first appears
};

// A single-line text input bound to `text`. The user's edits reach `text` in the frame after
// they happen (changed); Enter reports submitted. Changing `text` in code updates the widget.
Response TextInput(Context& cx, std::string& text, const TextInputOptions& options = {});

// --- Choices -----------------------------------------------------------------------------------

struct SelectOptions {
  Key key;                 // id key
  Length width = 120;      // box width
  Edges margin;            // outer space
  std::string_view label;  // accessible name
};

// A drop-down choice bound to `value`: a click opens a list of `options` drawn by the toolkit
// over everything else; choosing one writes it into `value` and reports changed.
Response Select(Context& cx, std::string& value, std::span<const std::string> options,
                const SelectOptions& selectOptions = {});

struct MenuButtonOptions {
  Key key;       // id key
  Edges margin;  // outer space
};

// A button that opens a list of actions drawn over everything else; returns the index of the
// chosen action in the frame it is chosen. A click elsewhere closes the list.
std::optional<int> MenuButton(Context& cx, std::string_view label, std::span<const std::string> items,
                              const MenuButtonOptions& options = {});

struct ComboboxOptions {
  Key key;                       // id key
  std::string_view placeholder;  // shown while the input is empty
  std::string_view label;        // accessible name of the text input
  std::string_view toggleLabel;  // tooltip and accessible name of the button that opens the list
  Length width = Grow();         // box width
  float minWidth = 0;            // lower bound of the width
  Edges margin;                  // outer space
  bool focus = false;            // ask for the keyboard focus when the input first appears
};

// A text input with a drop-down of `choices`; any other text may be typed. Reports changed when
// the text changed, by typing or by choosing; submitted on Enter in the input. Down in the input
// or a click on the button opens the list.
Response Combobox(Context& cx, std::string& text, std::span<const std::string> choices,
                  const ComboboxOptions& options = {});

// How a token field's typed text is cut: the finished tokens (trimmed; blank ones left out) and
// the text still being typed.
struct TokenSplit {
  std::vector<std::string> tokens;
  std::string rest;
};

struct TokenFieldOptions {
  Key key;                       // id key
  std::string_view label;        // accessible name of the text input
  std::string_view placeholder;  // shown while the input is empty
  std::string_view removeLabel;  // tooltip of a token's "×"; its accessible name adds the token
  // Cuts the text at every edit (`ended` false) and on Enter (`ended` true: all of it is done).
  // Without one, the whole text trimmed of ASCII white space becomes a token on Enter.
  std::function<TokenSplit(std::string_view text, bool ended)> split;
  Length width = Grow();  // box width
  Edges margin;           // outer space
};

// Tokens bound to `tokens`, each with a remove "×", followed by a text input. Tokens come from
// the input as `split` cuts them, or by choosing a suggestion (Down in the input goes into the
// list). A token equal to one held apart from letter case is not added again. Backspace in the
// empty input removes the last token. Tokens that do not fit give way to a "+N" chip, oldest
// first. Reports changed when `tokens` changed.
Response TokenField(Context& cx, std::vector<std::string>& tokens, std::span<const std::string> suggestions,
                    const TokenFieldOptions& options = {});

// --- Grid view ---------------------------------------------------------------------------------

struct GridOptions {
  Key key;                   // id key
  int count = 0;             // number of cells
  float minCellWidth = 160;  // columns: as many as fit at this width, at least one
  float cellHeight = 100;    // height of every row
  float rowGap = 0;          // space between rows
  float columnGap = 0;       // space between cells of a row
  Edges padding;             // space around the cells
  Style style;               // the grid's own box (size, background, margin)
  // Sections: the cells split into runs of these sizes (summing to count), each starting on a
  // row of its own under a heading row of headingHeight built by `heading`. Empty: one run.
  std::vector<int> sections;
  float headingHeight = 0;
  std::function<void(int section)> heading;
};

// A virtualised grid scrolling vertically: only the rows in view are built; `cell(index)` builds
// the content of a cell, inside a box that has the cell's size and an id keyed by the index.
// The scroll position and the last geometry live in `state`. Arrow keys move the focus from cell
// to cell, scrolling the row they reach into view.
void GridView(Context& cx, GridState& state, const GridOptions& options, const std::function<void(int index)>& cell);

// --- Dialogs -----------------------------------------------------------------------------------

struct AlertDialogOptions {
  Key key;                           // id key (one per distinct dialog)
  std::string_view title;            // dialog title
  std::string_view message;          // body text
  std::vector<std::string> buttons;  // button labels, in order
  int defaultButton = -1;            // index of the default button, -1 for none
};

// A modal alert dialog shown by the backend while the view keeps calling this every frame.
// Returns the answer in a later frame: the chosen button's index, or kDialogDismissed when it was
// closed without a choice. After an answer the view stops calling (or a new dialog starts).
std::optional<int> AlertDialog(Context& cx, const AlertDialogOptions& options);

// --- Web views ---------------------------------------------------------------------------------

// Hosts `webView` over this element's box (a hosted widget of kind WebView).
void WebViewElement(Context& cx, const std::shared_ptr<WebView>& webView, const Style& style = {});

}  // namespace ui
