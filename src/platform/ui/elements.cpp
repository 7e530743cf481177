// The toolkit's elements: content leaves, scroll areas, the split pane, hosted text inputs and
// web views, selects, comboboxes, token fields, the virtualised grid and alert dialogs.
#include "platform/ui/elements.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/ui/error_handler.h"
#include "platform/ui/frame_state.h"
#include "platform/ui/text_layout.h"

namespace ui {
namespace {

// The offset is kept between frames. The node gets pointers to content and viewport, so here they
// hold the sizes from the last layout.
struct ScrollState {
  float offset = 0;
  float content = 0;
  float viewport = 0;
};

// Tracks a press on a scroll bar across frames. onThumb and startOffset are fixed when the press
// starts.
struct ScrollbarDrag {
  bool pressed = false;
  bool onThumb = false;
  float startOffset = 0;
};

// startWidth is the first pane's width when the drag began; dragging tells a continuing drag from
// a new one.
struct SplitDrag {
  bool dragging = false;
  float startWidth = 0;
};

// Whether a drop-down's list is open, kept under the control's id.
struct PopupState {
  bool open = false;
};

// Holds the text typed but not yet turned into tokens, and whether the suggestion list is wanted.
struct TokenFieldState {
  std::string draft;
  bool suggesting = false;
};

// 14 when the theme gives 0 or less.
float fontSizeOf(const Theme& theme) { return theme.fontSize > 0 ? theme.fontSize : 14; }

FrameState& internals(Context& cx) { return cx.Internals(); }

// Reports the misuse with the element's name and tells the caller to build nothing.
bool inFrame(Context& cx, std::string_view what) {
  if (cx.InFrame()) return true;
  ReportError(Misuse::OutsideFrame, std::string(what) + " built outside a frame");
  return false;
}

// Adds a hosted widget leaf and its output entry; returns the entry, or null when the id was
// used before for another kind.
HostedWidget* addHosted(Context& cx, HostedKind kind, const Style& style) {
  // The leaf is added first, so even on a kind mismatch the tree keeps its place. In that case no
  // output entry is made and node.hosted stays unset.
  FrameState& state = internals(cx);
  int index = state.AddLeaf(ElementKind::Hosted, style);
  Node& node = state.nodes[index];
  auto [track, created] = state.hostedTracks.try_emplace(node.id);
  // The kind is fixed when an id is first seen, and every later call under that id must ask for
  // the same kind.
  if (created) track->second.kind = kind;
  if (track->second.kind != kind) {
    ReportError(Misuse::HostedKindChanged, "a hosted widget was asked for with another kind under the same id");
    return nullptr;
  }
  track->second.generation = state.generation;
  // The node and the output entry are joined by the entry's index. The returned pointer is valid
  // only until the next hosted entry is added.
  node.hosted = static_cast<int>(state.output->hosted.size());
  HostedWidget& widget = state.output->hosted.emplace_back();
  widget.id = node.id;
  widget.kind = kind;
  return &widget;
}

// Only A–Z change, and every other byte, including UTF-8 sequences, is copied unchanged.
std::string lowerAscii(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

// All-space text gives an empty view. For example, "  ab \n" gives "ab".
std::string_view trimAscii(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// The face of a select or menu button: `text` and a "▾", bordered (accent while its list is
// open), hover surface while hovered. `base` gives key, padding, margin, width and label.
Response dropDownFace(Context& cx, Style base, bool open, std::string_view text, Length textWidth) {
  // Retained hover state is not needed: the style function is handed the element's response, so
  // the background follows hover.
  const Theme& theme = cx.ActiveTheme();
  float fontSize = fontSizeOf(theme);
  return Pressable(
      cx,
      [&](const Response& r) {
        Style style = base;
        style.gap = 6;
        style.borderWidth = 1;
        style.borderColor = open ? theme.accent : theme.border;
        style.radius = theme.radius;
        style.background = r.hovered ? theme.hoverSurface : theme.surface;
        style.align = Align::Center;
        style.state.expanded = open;
        return style;
      },
      [&] {
        Text(cx, text, {.size = fontSize, .width = textWidth});
        Text(cx, "▾", {.size = fontSize, .color = theme.mutedText});
      });
}

// Token field geometry: the field's inner padding, the gap between chips, the input's minimum.
constexpr float kTokenPadding = 6;
constexpr float kTokenGap = 4;
constexpr float kTokenInputMinimum = 80;

// A press on a scroll bar: on the thumb it drags it, elsewhere on the track it pages towards the
// press once. Returns the new offset.
float scrollbarInput(Context& cx, Id area, float offset, float content) {
  // The track's id comes from the area's id, and `held` means the track took the press and the
  // pointer is still down.
  FrameState& state = internals(cx);
  Id track = ScrollbarId(area);
  ScrollbarDrag& drag = cx.State<ScrollbarDrag>(track);
  std::optional<Rect> rect = cx.PreviousRect(area);
  std::optional<ScrollbarGeometry> bar = rect ? ScrollbarOf(*rect, content, offset) : std::nullopt;
  bool held = state.active == track && state.pointerDown;
  // Press and release in one batch: a click, seen only now.
  bool clicked = std::find(state.clicked.begin(), state.clicked.end(), track) != state.clicked.end();
  // Nothing happens without a bar or without a press. A click seen only in this batch counts once,
  // and not when it is the release ending a press already being followed. Either way drag.pressed
  // is reset.
  if (!bar || (!held && !(clicked && !drag.pressed))) {
    drag.pressed = false;
    return offset;
  }
  // On the first frame of a press, the code decides whether the press hit the thumb by its
  // vertical span. A press on the track pages once by 90 % of the area's height, at least 1: for a
  // 400-high area a press above the thumb moves the offset by -360.
  if (!drag.pressed) {
    drag.pressed = true;
    drag.startOffset = offset;
    drag.onThumb = state.pressPosition.y >= bar->thumb.y && state.pressPosition.y < bar->thumb.Bottom();
    if (!drag.onThumb) {
      float page = std::max(1.0f, rect->height * 0.9f);
      offset += state.pressPosition.y < bar->thumb.y ? -page : page;
    }
  }
  // Thumb travel is scaled to content: with maximum 1000 and travel 250, moving the pointer 10
  // down adds 40 to the offset the press started from. Starting from startOffset each frame keeps
  // errors from adding up.
  if (drag.onThumb) {
    offset = drag.startOffset + (state.pointer.y - state.pressPosition.y) * bar->maximum / bar->travel;
  }
  // A one-batch click leaves pressed false, so the next frame does not page again.
  drag.pressed = held;
  state.RequestFrame();
  return std::clamp(offset, 0.0f, bar->maximum);
}

// Whether a popup list closes on a click anywhere else (selects) or leaves the window usable
// (token field suggestions, which close on their own rules).
enum class Backdrop : std::uint8_t { ClosesOnClick, None };

// The drop-down list shared by selects, comboboxes and token fields. Returns the chosen index.
// With `takeFocus` the keyboard focus goes to the current item (or the first); when the list
// closes with the focus inside, it goes back to `owner`.
std::optional<int> popupList(Context& cx, Rect anchor, std::span<const std::string> items, std::string_view current,
                             Backdrop backdropMode, bool& open, bool takeFocus, Id owner) {
  FrameState& state = internals(cx);
  const Theme& theme = cx.ActiveTheme();
  float fontSize = fontSizeOf(theme);
  std::optional<int> chosen;
  // The backdrop is a full-window pressable layer with no children, opened and closed at once. Its
  // click comes from the previous frame's hits, and on a click the list is closed and not built at
  // all.
  if (backdropMode == Backdrop::ClosesOnClick) {
    // A click anywhere outside the list closes it without a choice.
    state.OpenOverlay({.key = "popup-backdrop", .noFocus = true}, {}, true, Interaction::Pressable);
    Response backdrop = state.ResponseFor(state.nodes[state.open.back()].id, Interaction::Pressable);
    state.CloseOverlay();
    if (backdrop.clicked) {
      open = false;
      state.RequestFrame();
      return std::nullopt;
    }
  }
  // The list is at least as wide as its anchor and never narrower than 80, and it is capped at 320
  // high so long lists scroll.
  Style listStyle{.key = "popup-list",
                  .padding = 4,
                  .borderWidth = 1,
                  .borderColor = theme.border,
                  .radius = theme.radius,
                  .background = theme.surface,
                  .width = std::max(anchor.width, 80.0f),
                  .maxHeight = 320,
                  .align = Align::Stretch,
                  .arrows = Arrows::Vertical};
  state.OpenOverlay(listStyle, anchor, false, Interaction::Scroll);
  Node& list = state.nodes[state.open.back()];
  // The retained value lives on the heap, so the node may keep pointers into it.
  auto* scroll = &cx.State<ScrollState>(list.id);
  scroll->offset += state.WheelFor(list.id);
  list.scrollOffset = &scroll->offset;
  list.scrollContent = &scroll->content;
  list.scrollViewport = &scroll->viewport;
  bool focusInside = false;
  Id firstItem = 0, currentItem = 0;
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    const std::string& item = items[i];
    // Items are keyed by their index under the scope the caller pushed, so an item's id depends
    // only on its position in the list.
    Response response = Pressable(
        cx,
        [&](const Response& r) {
          // Hover wins over the current item's selection colour.
          Color background = r.hovered ? theme.hoverSurface : item == current ? theme.selection : Color{};
          return Style{.key = i,
                       .padding = {6, 8},
                       .radius = theme.radius - 2,
                       .background = background,
                       .width = Fill(),
                       .label = item,
                       .role = Role::ListItem,
                       .state = {.selected = current.empty() ? std::nullopt : std::optional(item == current)}};
        },
        [&] { Text(cx, item, {.size = fontSize}); });
    if (response.clicked) chosen = i;
    focusInside = focusInside || response.focused;
    if (i == 0) firstItem = response.id;
    // The first item equal to `current` gets the focus, and later duplicates are ignored.
    if (item == current && currentItem == 0) currentItem = response.id;
  }
  state.CloseOverlay();
  // Escape is taken only after the items are built, so a key an item took first is not seen here.
  if (state.TakeKey(KeyCode::Escape)) open = false;
  // On a choice or a close the focus is handed back to `owner` when it was inside the list. With
  // takeFocus the request repeats each frame until the focus lands inside, on the current item or
  // else the first.
  if (chosen || !open) {
    state.RequestFrame();
    if (focusInside && owner != 0) state.RequestFocus(owner);
  } else if (takeFocus && !focusInside && firstItem != 0) {
    state.RequestFocus(currentItem != 0 ? currentItem : firstItem);
  }
  return chosen;
}

}  // namespace

// A box leaf with no children; its size comes only from the style.
void Spacer(Context& cx, const Style& style) {
  if (!inFrame(cx, "Spacer")) return;
  internals(cx).AddLeaf(ElementKind::Box, style);
}

namespace {

// Opens a clipping scroll container whose offset is retained under its id; the wheel over it
// moves the offset (clamped to the content of the previous frame); layout clamps it again.
ScrollState& openScroller(Context& cx, Direction direction, const Style& style) {
  // Scroll containers always clip, so content outside the viewport is not painted.
  Style box = style;
  box.clip = true;
  cx.OpenElement(direction, box, Interaction::Scroll);
  FrameState& state = internals(cx);
  Node& node = state.nodes[state.open.back()];
  ScrollState& scroll = cx.State<ScrollState>(node.id);
  // Scroll bar input comes first. The wheel is then clamped to 0 through the previous content
  // minus viewport: with content 900 and viewport 300, an offset of 550 plus a wheel of 100
  // becomes 600.
  scroll.offset = scrollbarInput(cx, node.id, scroll.offset, scroll.content);
  float wheel = state.WheelFor(node.id);
  if (wheel != 0) {
    scroll.offset = std::clamp(scroll.offset + wheel, 0.0f, std::max(0.0f, scroll.content - scroll.viewport));
    state.RequestFrame();
  }
  // A row scrolls sideways and a column scrolls down.
  node.scrollsSideways = direction == Direction::Row;
  node.scrollOffset = &scroll.offset;
  node.scrollContent = &scroll.content;
  node.scrollViewport = &scroll.viewport;
  return scroll;
}

}  // namespace

void BeginScrollArea(Context& cx, const Style& style) {
  if (!inFrame(cx, "ScrollArea")) return;
  openScroller(cx, Direction::Column, style);
}

void EndScrollArea(Context& cx) { cx.CloseElement(); }

void BeginScrollRow(Context& cx, const Style& style, std::optional<std::pair<float, float>> reveal) {
  if (!inFrame(cx, "ScrollRow")) return;
  ScrollState& scroll = openScroller(cx, Direction::Row, style);
  FrameState& state = internals(cx);
  // The row's children may be wider than the row, since that is what it scrolls.
  state.nodes[state.open.back()].ignoreContentWidth = true;
  // The reveal range is start and end on the scrolled axis, and the start wins when both do not
  // fit. With offset 100 and viewport 300, the range (50, 80) sets 50 and the range (350, 420)
  // sets 120.
  if (reveal) {
    // Measured against the previous frame's box; layout clamps the result.
    if (reveal->first < scroll.offset) {
      scroll.offset = reveal->first;
    } else if (reveal->second > scroll.offset + scroll.viewport) {
      scroll.offset = reveal->second - scroll.viewport;
    }
  }
}

void EndScrollRow(Context& cx) { cx.CloseElement(); }

void BeginPopup(Context& cx, const PopupOptions& options, bool& open) {
  if (!inFrame(cx, "Popup")) return;
  FrameState& state = internals(cx);
  const Theme& theme = cx.ActiveTheme();
  // A click anywhere outside the popup closes it.
  state.OpenOverlay({.key = "popup-backdrop"}, {}, true, Interaction::Pressable);
  Response backdrop = state.ResponseFor(state.nodes[state.open.back()].id, Interaction::Pressable);
  state.CloseOverlay();
  if (backdrop.clicked || state.TakeKey(KeyCode::Escape)) {
    open = false;
    state.RequestFrame();
  }
  Style box{.key = options.key,
            .padding = 4,
            .borderWidth = 1,
            .borderColor = theme.border,
            .radius = theme.radius,
            .background = theme.surface,
            .width = options.width,
            .maxHeight = options.maxHeight,
            .align = Align::Stretch};
  // The popup is laid out on its own layer at options.anchor. Wheel deltas over it are added to
  // the retained offset.
  state.OpenOverlay(box, options.anchor, false, Interaction::Scroll);
  Node& node = state.nodes[state.open.back()];
  ScrollState& scroll = cx.State<ScrollState>(node.id);
  scroll.offset += state.WheelFor(node.id);
  node.scrollOffset = &scroll.offset;
  node.scrollContent = &scroll.content;
  node.scrollViewport = &scroll.viewport;
}

void EndPopup(Context& cx) {
  if (!inFrame(cx, "Popup")) return;
  // Pairs with BeginPopup's OpenOverlay; an element left open inside is reported and nothing is
  // closed.
  internals(cx).CloseOverlay();
}

void Text(Context& cx, std::string_view text, const TextOptions& options) {
  if (!inFrame(cx, "Text")) return;
  FrameState& state = internals(cx);
  // A heading only changes the role that assistive technology is given.
  int index = state.AddLeaf(ElementKind::Text, {.key = options.key,
                                                .margin = options.margin,
                                                .width = options.width,
                                                .minWidth = options.minWidth,
                                                .maxWidth = options.maxWidth,
                                                .tooltip = options.tooltip,
                                                .role = options.heading ? Role::Heading : Role::Auto});
  Node& node = state.nodes[index];
  // The text is copied into the frame buffer, so the caller's string need not outlive the call.
  node.text = state.Store(text);
  // A size of 0 or less falls back to the theme's font size.
  node.fontSize = options.size > 0 ? options.size : fontSizeOf(cx.ActiveTheme());
  node.bold = options.bold;
  node.color = options.color;
  node.wrap = options.wrap;
  node.textAlign = options.align;
}

namespace {

// Svg and Image share the node setup and differ only in the payload set afterwards.
int addImage(Context& cx, ElementKind kind, const ImageOptions& options) {
  FrameState& state = internals(cx);
  int index = state.AddLeaf(kind, {.key = options.key,
                                   .margin = options.margin,
                                   .radius = options.radius,
                                   .width = options.width,
                                   .height = options.height,
                                   .tooltip = options.tooltip});
  Node& node = state.nodes[index];
  node.tint = options.tint;
  node.color = options.color;
  return index;
}

}  // namespace

void Svg(Context& cx, const std::shared_ptr<SvgImage>& image, const ImageOptions& options) {
  if (!inFrame(cx, "Svg")) return;
  int index = addImage(cx, ElementKind::Svg, options);
  internals(cx).nodes[index].svg = image;
}

void Image(Context& cx, const std::shared_ptr<Bitmap>& bitmap, const ImageOptions& options) {
  if (!inFrame(cx, "Image")) return;
  int index = addImage(cx, ElementKind::Bitmap, options);
  internals(cx).nodes[index].bitmap = bitmap;
}

// With no renderer the row is built empty.
void Icon(Context& cx, const Style& style, const std::function<void(Context&)>& renderer) {
  Row(cx, style, [&] {
    if (renderer) renderer(cx);
  });
}

Response SplitPane(Context& cx, const Style& style, float& firstWidth, const SplitOptions& options,
                   const std::function<void()>& first, const std::function<void()>& second) {
  if (!inFrame(cx, "SplitPane")) return {};
  FrameState& state = internals(cx);
  Style container = style;
  // A key in the options wins over the style's key.
  container.key = options.key.Set() ? options.key : style.key;
  container.align = Align::Stretch;
  container.gap = 0;
  cx.OpenElement(Direction::Row, container);
  Id containerId = cx.CurrentId();
  // The total width comes from the previous layout. On the first frame the window width is
  // assumed.
  float total = cx.PreviousRect(containerId).value_or(Rect{0, 0, state.size.width, state.size.height}).width;
  // For example, a total of 1000, minSecond 300 and divider width 1 give 699. When the total is
  // too small, the maximum drops to minFirst and the second pane gets less than its minimum.
  float maximum = std::max(options.minFirst, total - options.minSecond - options.dividerWidth);
  auto clampWidth = [&](float width) { return std::clamp(width, options.minFirst, maximum); };

  // The divider's response is peeked before it is built, so a drag moves the panes in this same
  // frame. Its keyed id does not depend on the two pane columns opened before it.
  Response divider = cx.PeekResponse("divider");
  SplitDrag& drag = cx.State<SplitDrag>(divider.id);
  // The width follows the pointer from where the press began: a start of 300, a press at x 310 and
  // the pointer at 350 give 340. firstWidth is written, and a frame asked for, only when the value
  // changes.
  if (divider.pressed) {
    if (!drag.dragging) {
      drag.dragging = true;
      drag.startWidth = clampWidth(firstWidth);
    }
    float dragged = clampWidth(drag.startWidth + cx.PointerPosition().x - state.pressPosition.x);
    if (dragged != firstWidth) {
      firstWidth = dragged;
      state.RequestFrame();
    }
  } else {
    drag.dragging = false;
  }
  // Out of a drag the caller's width is only clamped for showing, not written back.
  float shown = clampWidth(firstWidth);

  Column(cx, {.key = "first", .width = shown, .height = Grow(), .align = Align::Stretch, .clip = true}, [&] {
    if (first) first();
  });
  Color line = options.dividerColor.value_or(cx.ActiveTheme().border);
  // The returned response is that of the divider as built in this frame.
  divider = Pressable(cx,
                      {.key = "divider",
                       .width = options.dividerWidth,
                       .height = Grow(),
                       .justify = Align::Center,
                       .label = "divider",
                       .role = Role::None,  // a pointer's handle; the panes are what is read
                       .cursor = Cursor::ResizeHorizontal,
                       .noFocus = true},  // nor does Tab stop on it: it has no keys
                      [&] { Column(cx, {.background = line, .width = 1, .height = Grow()}); });
  Column(cx, {.key = "second", .width = Grow(), .height = Grow(), .align = Align::Stretch, .clip = true}, [&] {
    if (second) second();
  });
  cx.CloseElement();
  return divider;
}

Response TextInput(Context& cx, std::string& text, const TextInputOptions& options) {
  if (!inFrame(cx, "TextInput")) return {};
  FrameState& state = internals(cx);
  float fontSize = fontSizeOf(cx.ActiveTheme());
  // The default height is 1.6 lines plus 10, rounded up: 33 for a 14 font.
  Style style{.key = options.key,
              .margin = options.margin,
              .width = options.width,
              .height = options.height > 0 ? options.height : std::ceil(fontSize * 1.6f + 10),
              .minWidth = options.minWidth,
              .label = options.label};
  // The id is taken before addHosted claims it, so isNew can tell a first frame from later ones.
  Id id = cx.NextId(options.key);
  bool isNew = !state.hostedTracks.contains(id);
  HostedWidget* widget = addHosted(cx, HostedKind::TextInput, style);
  Response response = state.ResponseFor(id, Interaction::None);
  // On a kind mismatch there is no widget to feed, so only the bare response is returned.
  if (widget == nullptr) return response;
  HostedTrack& track = state.hostedTracks[id];
  // Text typed in the widget overwrites the caller's string, and lastText records what the widget
  // holds.
  if (const TextEdited* edit = state.EditFor(id)) {
    if (edit->text != text) {
      text = edit->text;
      response.changed = true;
      state.RequestFrame();
    }
    track.lastText = edit->text;
  }
  // Text is pushed to the widget only on its first frame or when the caller changed the string
  // since. Otherwise the widget keeps what the user is typing.
  if (isNew || text != track.lastText) {
    widget->setText = true;
    track.lastText = text;
  }
  response.submitted = state.SubmittedFor(id);
  widget->text = text;
  widget->placeholder = std::string(options.placeholder);
  widget->label = std::string(options.label);
  // The focus is asked for only once, on the widget's first frame.
  if (isNew && options.focus) state.RequestFocus(id);
  widget->fontSize = fontSize;
  return response;
}

Response Select(Context& cx, std::string& value, std::span<const std::string> options,
                const SelectOptions& selectOptions) {
  if (!inFrame(cx, "Select")) return {};
  // This is the face's id, so the open flag is kept under the face.
  Id id = cx.NextId(selectOptions.key);
  PopupState& popup = cx.State<PopupState>(id);
  Response response = dropDownFace(cx,
                                   {.key = selectOptions.key,
                                    .padding = {4, 8},
                                    .margin = selectOptions.margin,
                                    .width = selectOptions.width,
                                    .label = selectOptions.label,
                                    .role = Role::ComboBox},
                                   popup.open, value, Grow());
  // A click toggles the list, so a second click on the face closes it.
  if (response.clicked) popup.open = !popup.open;
  // The list needs the face's rect from the previous frame as its anchor, so it first appears one
  // frame after opening.
  if (popup.open && !response.rect.Empty()) {
    // The list's ids are scoped under the select.
    IdScope scope(cx, id);
    // The list takes the keyboard focus only when the keyboard moved the focus last.
    std::optional<int> chosen =
        popupList(cx, response.rect, options, value, Backdrop::ClosesOnClick, popup.open, cx.FocusVisible(), id);
    if (chosen) {
      popup.open = false;
      if (value != options[*chosen]) {
        value = options[*chosen];
        response.changed = true;
      }
    }
  }
  if (response.changed) cx.RequestFrame();
  return response;
}

std::optional<int> MenuButton(Context& cx, std::string_view label, std::span<const std::string> items,
                              const MenuButtonOptions& options) {
  if (!inFrame(cx, "MenuButton")) return std::nullopt;
  Id id = cx.NextId(options.key);
  PopupState& popup = cx.State<PopupState>(id);
  Response response =
      dropDownFace(cx, {.key = options.key, .padding = {4, 10}, .margin = options.margin, .label = label}, popup.open,
                   label, Length());
  if (response.clicked) popup.open = !popup.open;
  std::optional<int> chosen;
  if (popup.open && !response.rect.Empty()) {
    IdScope scope(cx, id);
    // Menu entries are actions: none is shown as the current one.
    chosen = popupList(cx, response.rect, items, {}, Backdrop::ClosesOnClick, popup.open, cx.FocusVisible(), id);
    if (chosen) {
      popup.open = false;
      cx.RequestFrame();
    }
  }
  return chosen;
}

Response Combobox(Context& cx, std::string& text, std::span<const std::string> choices,
                  const ComboboxOptions& options) {
  if (!inFrame(cx, "Combobox")) return {};
  FrameState& state = internals(cx);
  const Theme& theme = cx.ActiveTheme();
  // This is the row's id; the open flag is kept under it and the list is anchored to the row's
  // previous rect.
  Id id = cx.NextId(options.key);
  PopupState& popup = cx.State<PopupState>(id);
  Response result;
  Response button;
  Row(cx,
      {.key = options.key,
       .margin = options.margin,
       .gap = 4,
       .width = options.width,
       .minWidth = options.minWidth,
       .align = Align::Center},
      [&] {
        result = TextInput(
            cx, text,
            {.key = "input", .placeholder = options.placeholder, .label = options.label, .focus = options.focus});
        button = Pressable(
            cx,
            [&](const Response& r) {
              return Style{.key = "toggle",
                           .padding = {4, 8},
                           .borderWidth = 1,
                           .borderColor = theme.border,
                           .radius = theme.radius,
                           .background = r.hovered ? theme.hoverSurface : theme.surface,
                           .tooltip = options.toggleLabel,
                           .label = options.toggleLabel,
                           .state = {.expanded = popup.open}};
            },
            [&] { Text(cx, "▾", {.color = theme.mutedText}); });
      });
  // Down in the input opens the list too, as in a native combobox.
  bool opened = state.TakeKey(KeyCode::Down, result.id);
  // Down opens a closed list and never closes an open one; the toggle button flips it either way.
  if (button.clicked || (opened && !popup.open)) popup.open = !popup.open;
  Rect anchor = cx.PreviousRect(id).value_or(Rect{});
  if (popup.open && !anchor.Empty()) {
    IdScope scope(cx, id);
    // Opening by keyboard shows focus rings, so the list takes the focus below.
    if (opened) state.focusVisible = true;
    if (std::optional<int> chosen =
            popupList(cx, anchor, choices, text, Backdrop::ClosesOnClick, popup.open, cx.FocusVisible(), result.id)) {
      popup.open = false;
      if (text != choices[*chosen]) {
        text = choices[*chosen];
        result.changed = true;
        cx.RequestFrame();
      }
    }
  }
  // Callers get the whole row's rect, not the input's.
  result.rect = anchor;
  return result;
}

namespace {

// The default cut of a token field's text: the whole text, trimmed, is one token on Enter.
TokenSplit wholeTextOnEnter(std::string_view draft, bool ended) {
  // Until Enter nothing is cut and the draft stays as typed. On Enter " foo " becomes the token
  // "foo" and an empty draft, while blank text gives no token and also clears the draft.
  if (!ended) return {{}, std::string(draft)};
  std::string_view token = trimAscii(draft);
  if (token.empty()) return {};
  return {{std::string(token)}, {}};
}

// Whether `tokens` holds `token` apart from letter case (Unicode case folding).
bool holdsFolded(const std::vector<std::string>& tokens, std::string_view token) {
  // Both sides are case-folded, so "ABC" matches a held "abc". g_autofree frees each folded copy
  // at the end of its scope.
  g_autofree char* wanted = g_utf8_casefold(token.data(), static_cast<gssize>(token.size()));
  for (const std::string& held : tokens) {
    g_autofree char* folded = g_utf8_casefold(held.data(), static_cast<gssize>(held.size()));
    if (std::strcmp(folded, wanted) == 0) return true;
  }
  return false;
}

// How many of the first tokens give way to a "+N" chip so the rest and the input fit `room`.
int hiddenTokens(const std::vector<std::string>& tokens, float room, float fontSize) {
  // Walks from the newest token back and stops at the first that does not fit. A "+N" chip is
  // counted whenever some are left over. Example: room 200, chips 60 wide and a "+2" chip 36 wide
  // give 64 + 36, 128 + 36 and 192 — all three fit, so 0 are hidden.
  auto chipWidth = [&](std::string_view text) {
    // Text, the chip's padding (8 + 4), its gap (2) and the remove button ("×" + 8).
    return MeasureText(text, fontSize * 0.9f, false, TextWrap::None, 0).size.width + 14 +
           MeasureText("×", fontSize, false, TextWrap::None, 0).size.width + 8;
  };
  float used = 0;
  int count = static_cast<int>(tokens.size());
  for (int shown = 0; shown < count; ++shown) {
    float next = used + chipWidth(tokens[count - 1 - shown]) + kTokenGap;
    int hidden = count - shown - 1;
    float more = hidden > 0
                     ? MeasureText("+" + std::to_string(hidden), fontSize * 0.9f, false, TextWrap::None, 0).size.width +
                           12 + kTokenGap
                     : 0;
    // The result is how many of the oldest tokens are hidden; when even the newest does not fit,
    // all are.
    if (next + more > room) return count - shown;
    used = next;
  }
  return 0;
}

}  // namespace

Response TokenField(Context& cx, std::vector<std::string>& tokens, std::span<const std::string> suggestions,
                    const TokenFieldOptions& options) {
  if (!inFrame(cx, "TokenField")) return {};
  FrameState& state = internals(cx);
  const Theme& theme = cx.ActiveTheme();
  float fontSize = fontSizeOf(theme);
  // This is the row's id. The draft and the suggesting flag are kept under it and the row's
  // previous rect anchors the list.
  Id id = cx.NextId(options.key);
  TokenFieldState& field = cx.State<TokenFieldState>(id);
  Response result;
  result.id = id;
  auto split = [&](std::string_view draft, bool ended) {
    return options.split ? options.split(draft, ended) : wholeTextOnEnter(draft, ended);
  };
  auto add = [&](const std::string& token) {
    // Empty tokens and case-fold duplicates are dropped without a change.
    if (token.empty() || holdsFolded(tokens, token)) return;
    tokens.push_back(token);
    result.changed = true;
  };

  // Tokens that do not fit give way to a "+N" chip, oldest first; the input keeps its minimum.
  Rect anchor = cx.PreviousRect(id).value_or(Rect{});
  int hidden = 0;
  // With no previous rect all tokens are shown this once and a frame is asked for, so the fit can
  // be made next frame.
  if (anchor.Empty() && !tokens.empty()) state.RequestFrame();  // the fit needs the field's width
  if (!anchor.Empty()) {
    // The room is the field's width minus both paddings, a border of 1 on each side, the input's
    // minimum and one gap: 400 wide gives 302.
    float room = anchor.width - 2 * kTokenPadding - 2 - kTokenInputMinimum - kTokenGap;
    hidden = hiddenTokens(tokens, room, fontSize);
  }

  int removeIndex = -1;
  Response input;
  Row(cx,
      {.key = options.key,
       .padding = {3, kTokenPadding},
       .margin = options.margin,
       .gap = kTokenGap,
       .borderWidth = 1,
       .borderColor = field.suggesting ? theme.accent : theme.border,
       .radius = theme.radius,
       .background = theme.surface,
       .width = options.width,
       .align = Align::Center,
       .clip = true},
      [&] {
        if (hidden > 0) {
          std::string more = "+" + std::to_string(hidden);
          std::string hiddenList;
          // The hidden tokens are listed one per line for the tooltip and the accessible name.
          for (int i = 0; i < hidden; ++i) hiddenList += (i > 0 ? "\n" : "") + tokens[i];
          Row(cx,
              {.key = "more",
               .padding = {2, 6},
               .radius = theme.radius - 2,
               .background = theme.hoverSurface,
               .align = Align::Center,
               .tooltip = hiddenList,
               .label = hiddenList},
              [&] { Text(cx, more, {.size = fontSize * 0.9f, .wrap = TextWrap::None}); });
        }
        for (int i = hidden; i < static_cast<int>(tokens.size()); ++i) {
          const std::string& token = tokens[i];
          // Each remove button names its token for assistive technology.
          std::string removeLabel = std::string(options.removeLabel) + " " + token;
          Row(cx,
              {.key = i,
               .padding = {2, 4, 2, 8},
               .gap = 2,
               .radius = theme.radius - 2,
               .background = theme.hoverSurface,
               .align = Align::Center},
              [&] {
                Text(cx, token, {.size = fontSize * 0.9f, .wrap = TextWrap::None});
                Response remove = Pressable(
                    cx,
                    [&](const Response& r) {
                      return Style{.key = "remove",
                                   .padding = {0, 4},
                                   .radius = 4,
                                   .background = r.hovered ? theme.pressedSurface : Color{},
                                   .tooltip = options.removeLabel,
                                   .label = removeLabel};
                    },
                    [&] { Text(cx, "×", {.size = fontSize, .color = theme.mutedText}); });
                // The removal waits until the row is built, so `tokens` does not change while it
                // is being walked.
                if (remove.clicked) removeIndex = i;
              });
        }
        input = TextInput(cx, field.draft,
                          {.key = "input",
                           .placeholder = options.placeholder,
                           .label = options.label,
                           .width = Grow(),
                           .minWidth = kTokenInputMinimum,
                           .height = std::ceil(fontSize * 1.6f + 6)});
      });

  // The draft has already been updated from this frame's edit by TextInput when the Backspace rule
  // below checks it.
  if (removeIndex >= 0) {
    tokens.erase(tokens.begin() + removeIndex);
    result.changed = true;
  }
  // Backspace in the empty input takes the last token back.
  if (state.TakeKey(KeyCode::Backspace, input.id) && field.draft.empty() && !tokens.empty()) {
    tokens.pop_back();
    result.changed = true;
  }
  // Typing may cut tokens out of the draft, and whatever is left becomes the draft. TextInput then
  // pushes that text to the widget next frame because it differs from lastText.
  if (input.changed) {
    field.suggesting = true;
    TokenSplit cut = split(field.draft, false);
    for (const std::string& token : cut.tokens) add(token);
    field.draft = std::move(cut.rest);
  }
  // Enter cuts with `ended` set, so the default cut turns the whole trimmed draft into a token.
  if (input.submitted) {
    TokenSplit cut = split(field.draft, true);
    for (const std::string& token : cut.tokens) add(token);
    field.draft = std::move(cut.rest);
    // The search has what the user typed: the list would only cover what it found.
    field.suggesting = false;
  }
  // Gaining the focus shows the suggestions, and losing it does not hide them here.
  if (std::optional<bool> focused = state.FocusFor(input.id)) {
    if (*focused) field.suggesting = true;
  }

  std::vector<std::string> offered;
  // Suggestions already held are left out. The rest must contain the trimmed draft, compared in
  // ASCII lower case, and an empty draft offers them all.
  std::string needle = lowerAscii(trimAscii(field.draft));
  for (const std::string& suggestion : suggestions) {
    if (holdsFolded(tokens, suggestion)) continue;
    if (!needle.empty() && lowerAscii(suggestion).find(needle) == std::string::npos) continue;
    offered.push_back(suggestion);
  }
  // Down in the input goes into the suggestions; Escape puts them away.
  bool intoList = state.TakeKey(KeyCode::Down, input.id);
  if (intoList) {
    field.suggesting = true;
    state.focusVisible = true;
  }
  // The list needs the field's previous rect and something to offer. It has no backdrop, so the
  // rest of the window stays usable while it is open.
  if (field.suggesting && !anchor.Empty() && !offered.empty()) {
    IdScope scope(cx, id);
    bool open = true;
    // popupList may set `open` false on Escape.
    std::optional<int> chosen = popupList(cx, anchor, offered, {}, Backdrop::None, open, intoList, input.id);
    // A press outside the field and its list puts the suggestions away.
    for (Point press : state.presses) {
      Id target = state.HitAt(press, Hit::kPressable | Hit::kScroll | Hit::kLayerRoot);
      bool insideField = anchor.Contains(press);
      const PreviousElement* hit = target != 0 ? state.previous.Find(target) : nullptr;
      bool insideList = hit != nullptr && hit->layer > 0;
      if (!insideField && !insideList) open = false;
    }
    // The chosen suggestion is added, and the draft is cleared so the input empties next frame.
    if (chosen) {
      add(offered[*chosen]);
      field.draft.clear();
      open = false;
    }
    field.suggesting = open;
  } else if (state.TakeKey(KeyCode::Escape, input.id)) {
    field.suggesting = false;
  }
  if (result.changed) {
    // The input's text may have been cut at a separator or cleared; the next frame shows it.
    cx.RequestFrame();
  }
  result.submitted = input.submitted;
  result.rect = anchor;
  result.hovered = input.hovered;
  return result;
}

void GridView(Context& cx, GridState& grid, const GridOptions& options, const std::function<void(int index)>& cell) {
  if (!inFrame(cx, "GridView")) return;
  FrameState& state = internals(cx);
  Style style = options.style;
  style.key = options.key.Set() ? options.key : style.key;
  // Only side padding goes to the box. Top and bottom padding are built into the bands and into
  // the content height.
  style.padding = {0, options.padding.right, 0, options.padding.left};
  style.gap = 0;
  style.clip = true;
  style.align = Align::Stretch;
  cx.OpenElement(Direction::Column, style, Interaction::Scroll);
  Node& node = state.nodes[state.open.back()];
  // Rows are keyed by row number under the grid; cells by index under a scope of their own.
  Id cellsId = HashKey(node.id, std::string_view("cells"));
  node.grid = &grid;
  node.scrollOffset = &grid.scrollOffset;
  node.scrollContent = &grid.contentHeight;
  node.scrollViewport = &grid.viewportHeight;

  // The geometry of the last layout decides what to build; a first frame assumes the window.
  std::optional<Rect> previous = cx.PreviousRect(node.id);
  float viewportWidth = previous ? previous->width : state.size.width;
  float viewportHeight = previous ? previous->height : state.size.height;
  // The first frame assumes the window's size and asks for another frame built with the real one.
  if (!previous) state.RequestFrame();
  float innerWidth = viewportWidth - options.padding.Horizontal() - style.borderWidth.Horizontal();
  float pitch = std::max(1.0f, options.minCellWidth + options.columnGap);
  // As many columns as fit at the minimum width, and at least one. An inner width of 500, a
  // minimum of 150 and a gap of 10 give floor(510 / 160) = 3.
  int columns = std::max(1, static_cast<int>(std::floor((innerWidth + options.columnGap) / pitch)));
  // A negative count is treated as no cells.
  int count = std::max(0, options.count);

  // The grid is a stack of bands: section headings and rows of cells, rowGap apart.
  struct Band {
    float top;
    int section;  // for a heading
    int first;    // index of the row's first cell
    int cells;    // 0 for a heading
  };
  std::vector<Band> bands;
  float y = options.padding.top;
  // Cuts `cells` into rows of up to `columns`: 7 cells in 3 columns give rows of 3, 3 and 1.
  auto addRows = [&](int first, int cells) {
    for (int done = 0; done < cells; done += columns) {
      bands.push_back({y, -1, first + done, std::min(columns, cells - done)});
      y += options.cellHeight + options.rowGap;
    }
  };
  if (options.sections.empty()) {
    addRows(0, count);
  } else {
    int first = 0;
    for (int section = 0; section < static_cast<int>(options.sections.size()); ++section) {
      // A section's count is clamped so that the sections never hold more than `count` cells in
      // all. A section past the end still gets its heading.
      int cells = std::clamp(options.sections[section], 0, count - first);
      // Heading bands exist only when a heading builder is given.
      if (options.heading) {
        bands.push_back({y, section, first, 0});
        y += options.headingHeight + options.rowGap;
      }
      addRows(first, cells);
      first += cells;
    }
  }
  auto bandHeight = [&](const Band& band) { return band.cells == 0 ? options.headingHeight : options.cellHeight; };
  // The trailing row gap is taken off. With padding 8 top and bottom and two rows of 100 with gap
  // 10, y ends at 228 and the content is 16 + 228 − 10 − 8 = 226.
  float contentHeight = options.padding.Vertical() + (bands.empty() ? 0 : y - options.rowGap - options.padding.top);
  float maximum = std::max(0.0f, contentHeight - viewportHeight);
  float wheel = state.WheelFor(node.id);
  if (wheel != 0) state.RequestFrame();
  // The wheel is added to the scroll bar's result, and the sum is clamped against this frame's
  // content height.
  grid.scrollOffset = std::clamp(scrollbarInput(cx, node.id, grid.scrollOffset, contentHeight) + wheel, 0.0f, maximum);
  grid.columns = columns;
  // An arrow key asked for a cell: its row scrolls into view and SettleFocus focuses it there.
  if (state.gridFocus.first == node.id) {
    int cell = state.gridFocus.second;
    if (cell >= count) {
      state.gridFocus = {0, -1};
    } else {
      auto band = std::find_if(bands.begin(), bands.end(), [&](const Band& b) {
        return b.cells > 0 && cell >= b.first && cell < b.first + b.cells;
      });
      float top = band != bands.end() ? band->top : 0;
      float bottom = top + options.cellHeight;
      if (top < grid.scrollOffset) grid.scrollOffset = top;
      if (bottom > grid.scrollOffset + viewportHeight) grid.scrollOffset = bottom - viewportHeight;
      grid.scrollOffset = std::clamp(grid.scrollOffset, 0.0f, maximum);
    }
  }

  // The first band whose bottom reaches into the view, then every band that starts inside it.
  auto firstBand = std::partition_point(
      bands.begin(), bands.end(), [&](const Band& band) { return band.top + bandHeight(band) <= grid.scrollOffset; });
  // The full height is recorded on the node because only the visible bands are built as children.
  node.contentHeightOverride = contentHeight;
  // The lead spacer stands in for every band above the view, and for the top padding.
  float lead = firstBand == bands.end() ? options.padding.top : firstBand->top;
  Spacer(cx, {.key = "lead", .height = lead});
  grid.firstVisible = firstBand == bands.end() ? 0 : firstBand->first;
  grid.visibleCount = 0;
  // Building stops at the first band that starts at or below the view's bottom.
  for (auto band = firstBand; band != bands.end() && band->top < grid.scrollOffset + viewportHeight; ++band) {
    // Only the very last band of the grid, not the last one built, goes without a gap below.
    float gap = band + 1 != bands.end() ? options.rowGap : 0;
    if (band->cells == 0) {
      Column(cx,
             {.key = static_cast<std::int64_t>(band - bands.begin()),
              .margin = {0, 0, gap, 0},
              .width = Fill(),
              .height = options.headingHeight,
              .justify = Align::End},
             [&] { options.heading(band->section); });
      continue;
    }
    Row(cx,
        {.key = static_cast<std::int64_t>(band - bands.begin()),
         .margin = {0, 0, gap, 0},
         .gap = options.columnGap,
         .width = Fill(),
         .height = options.cellHeight,
         .align = Align::Stretch},
        [&] {
          for (int column = 0; column < columns; ++column) {
            int index = band->first + column;
            if (column >= band->cells) {
              // Empty places keep a short row's cells as wide as the others.
              Spacer(cx, {.width = Grow(), .height = Grow()});
              // nodes.back() is the spacer just added.
              internals(cx).nodes.back().ignoreContentWidth = true;
              continue;
            }
            // Cells are keyed under the grid, not the row, so a cell keeps its id (and its
            // retained state) when the column count changes.
            state.scopes.push_back({HashKey(cellsId, static_cast<std::int64_t>(index)), 0, -1});
            cx.OpenElement(Direction::Column, {.width = Grow(), .height = Fill(), .align = Align::Stretch});
            state.nodes[state.open.back()].ignoreContentWidth = true;
            state.nodes[state.open.back()].gridCell = index;
            if (cell) cell(index);
            cx.CloseElement();
            cx.PopId();
            ++grid.visibleCount;
          }
        });
  }
  cx.CloseElement();
}

std::optional<int> AlertDialog(Context& cx, const AlertDialogOptions& options) {
  if (!inFrame(cx, "AlertDialog")) return std::nullopt;
  FrameState& state = internals(cx);
  // The id is claimed without building an element, so the dialog holds no place in the tree.
  Id id = state.ClaimId(options.key.Set() ? options.key : Key("alert-dialog"));
  auto [track, created] = state.dialogTracks.try_emplace(id);
  // The serial is handed out once per appearance of the dialog and stays the same for every frame
  // it is requested.
  if (created) track->second.serial = state.nextDialogSerial++;
  track->second.generation = state.generation;
  // An answer is returned once and its track dropped. A later call under the same id starts a new
  // dialog with a new serial.
  if (track->second.answer) {
    int answer = *track->second.answer;
    state.dialogTracks.erase(track);
    state.RequestFrame();
    return answer;
  }
  // Until answered, the dialog is requested again in every frame's output.
  DialogRequest& request = state.output->dialogs.emplace_back();
  request.id = id;
  request.serial = track->second.serial;
  request.title = std::string(options.title);
  request.message = std::string(options.message);
  request.buttons = options.buttons;
  // A default outside the buttons becomes -1.
  request.defaultButton = options.defaultButton >= 0 && options.defaultButton < static_cast<int>(options.buttons.size())
                              ? options.defaultButton
                              : -1;
  return std::nullopt;
}

void WebViewElement(Context& cx, const std::shared_ptr<WebView>& webView, const Style& style) {
  if (!inFrame(cx, "WebViewElement")) return;
  // On a kind mismatch nothing is attached to the leaf.
  if (HostedWidget* widget = addHosted(cx, HostedKind::WebView, style)) widget->webView = webView;
}

}  // namespace ui
