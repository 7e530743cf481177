// The toolkit's elements: content leaves, scroll areas, the split pane, hosted text inputs and
// web views, selects, comboboxes, token fields, the virtualised grid and alert dialogs.
#include "platform/ui/elements.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/error_handler.h"
#include "platform/ui/frame_state.h"

namespace ui {
namespace {

struct ScrollState {
  float offset = 0;
  float content = 0;
  float viewport = 0;
};

struct SplitDrag {
  bool dragging = false;
  float startWidth = 0;
};

struct PopupState {
  bool open = false;
};

struct TokenFieldState {
  std::string draft;
  bool suggesting = false;
};

float fontSizeOf(const Theme& theme) { return theme.fontSize > 0 ? theme.fontSize : 14; }

FrameState& internals(Context& cx) { return cx.Internals(); }

bool inFrame(Context& cx, std::string_view what) {
  if (cx.InFrame()) return true;
  ReportError(std::string(what) + " built outside a frame");
  return false;
}

// Adds a hosted widget leaf and its output entry; returns the entry, or null when the id was
// used before for another kind.
HostedWidget* addHosted(Context& cx, HostedKind kind, const Style& style) {
  FrameState& state = internals(cx);
  int index = state.AddLeaf(ElementKind::Hosted, style);
  Node& node = state.nodes[index];
  auto [track, created] = state.hostedTracks.try_emplace(node.id);
  if (created) track->second.kind = kind;
  if (track->second.kind != kind) {
    ReportError("a hosted widget was asked for with another kind under the same id");
    return nullptr;
  }
  track->second.generation = state.generation;
  node.hosted = static_cast<int>(state.output->hosted.size());
  HostedWidget& widget = state.output->hosted.emplace_back();
  widget.id = node.id;
  widget.kind = kind;
  return &widget;
}

std::string lowerAscii(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

// Trims ASCII white space and the ideographic space.
std::string_view trim(std::string_view text) {
  auto isSpace = [](std::string_view rest, bool atEnd) -> std::size_t {
    static constexpr std::string_view kIdeographic = "\xe3\x80\x80";
    if (rest.empty()) return 0;
    char c = atEnd ? rest.back() : rest.front();
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') return 1;
    if (atEnd ? rest.ends_with(kIdeographic) : rest.starts_with(kIdeographic)) return kIdeographic.size();
    return 0;
  };
  while (std::size_t n = isSpace(text, false)) text.remove_prefix(n);
  while (std::size_t n = isSpace(text, true)) text.remove_suffix(n);
  return text;
}

// The face of a select or menu button: `text` and a "▾", bordered (accent while its list is
// open), hover surface while hovered. `base` gives key, padding, margin, width and label.
Response dropDownFace(Context& cx, Style base, bool open, std::string_view text, Length textWidth) {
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
        return style;
      },
      [&] {
        Text(cx, text, {.size = fontSize, .width = textWidth});
        Text(cx, "▾", {.size = fontSize, .color = theme.mutedText});
      });
}

// Whether a popup list closes on a click anywhere else (selects) or leaves the window usable
// (token field suggestions, which close on their own rules).
enum class Backdrop : std::uint8_t { ClosesOnClick, None };

// The drop-down list shared by selects, comboboxes and token fields. Returns the chosen index.
std::optional<int> popupList(Context& cx, Rect anchor, std::span<const std::string> items,
                             std::string_view current, Backdrop backdropMode, bool& open) {
  FrameState& state = internals(cx);
  const Theme& theme = cx.ActiveTheme();
  float fontSize = fontSizeOf(theme);
  std::optional<int> chosen;
  if (backdropMode == Backdrop::ClosesOnClick) {
    // A click anywhere outside the list closes it without a choice.
    state.OpenOverlay({.key = "popup-backdrop"}, {}, true, Interaction::Pressable);
    Response backdrop = state.ResponseFor(state.nodes[state.open.back()].id, Interaction::Pressable);
    state.CloseOverlay();
    if (backdrop.clicked) {
      open = false;
      state.RequestFrame();
      return std::nullopt;
    }
  }
  Style listStyle{.key = "popup-list",
                  .padding = 4,
                  .borderWidth = 1,
                  .borderColor = theme.border,
                  .radius = theme.radius,
                  .background = theme.surface,
                  .width = std::max(anchor.width, 80.0f),
                  .maxHeight = 320,
                  .align = Align::Stretch};
  state.OpenOverlay(listStyle, anchor, false, Interaction::Scroll);
  Node& list = state.nodes[state.open.back()];
  auto* scroll = &cx.State<ScrollState>(list.id);
  scroll->offset += state.WheelFor(list.id);
  list.scrollOffset = &scroll->offset;
  list.scrollContent = &scroll->content;
  list.scrollViewport = &scroll->viewport;
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    const std::string& item = items[i];
    Response response = Pressable(
        cx,
        [&](const Response& r) {
          Color background = r.hovered ? theme.hoverSurface
                             : item == current ? theme.selection
                                               : Color{};
          return Style{.key = i, .padding = {6, 8}, .radius = theme.radius - 2,
                       .background = background, .width = Fill(), .label = item};
        },
        [&] { Text(cx, item, {.size = fontSize}); });
    if (response.clicked) chosen = i;
  }
  state.CloseOverlay();
  if (state.KeyPressed(KeyCode::Escape)) open = false;
  if (chosen || !open) state.RequestFrame();
  return chosen;
}

}  // namespace

void Spacer(Context& cx, const Style& style) {
  if (!inFrame(cx, "Spacer")) return;
  internals(cx).AddLeaf(ElementKind::Box, style);
}

void BeginScrollArea(Context& cx, const Style& style) {
  if (!inFrame(cx, "ScrollArea")) return;
  Style column = style;
  column.clip = true;
  cx.OpenElement(Direction::Column, column, Interaction::Scroll);
  FrameState& state = internals(cx);
  Node& node = state.nodes[state.open.back()];
  ScrollState& scroll = cx.State<ScrollState>(node.id);
  float wheel = state.WheelFor(node.id);
  if (wheel != 0) {
    scroll.offset = std::clamp(scroll.offset + wheel, 0.0f, std::max(0.0f, scroll.content - scroll.viewport));
    state.RequestFrame();
  }
  node.scrollOffset = &scroll.offset;
  node.scrollContent = &scroll.content;
  node.scrollViewport = &scroll.viewport;
}

void EndScrollArea(Context& cx) { cx.CloseElement(); }

void Text(Context& cx, std::string_view text, const TextOptions& options) {
  if (!inFrame(cx, "Text")) return;
  FrameState& state = internals(cx);
  int index = state.AddLeaf(ElementKind::Text, {.key = options.key,
                                                 .margin = options.margin,
                                                 .width = options.width,
                                                 .minWidth = options.minWidth,
                                                 .maxWidth = options.maxWidth,
                                                 .tooltip = options.tooltip});
  Node& node = state.nodes[index];
  node.text = state.Store(text);
  node.fontSize = options.size > 0 ? options.size : fontSizeOf(cx.ActiveTheme());
  node.bold = options.bold;
  node.color = options.color;
  node.wrap = options.wrap;
  node.textAlign = options.align;
}

namespace {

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
  container.key = options.key.Set() ? options.key : style.key;
  container.align = Align::Stretch;
  container.gap = 0;
  cx.OpenElement(Direction::Row, container);
  Id containerId = cx.CurrentId();
  float total = cx.PreviousRect(containerId).value_or(Rect{0, 0, state.size.width, state.size.height}).width;
  float maximum = std::max(options.minFirst, total - options.minSecond - options.dividerWidth);
  auto clampWidth = [&](float width) { return std::clamp(width, options.minFirst, maximum); };

  Response divider = cx.PeekResponse("divider");
  SplitDrag& drag = cx.State<SplitDrag>(divider.id);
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
  float shown = clampWidth(firstWidth);

  Column(cx, {.key = "first", .width = shown, .height = Grow(), .align = Align::Stretch, .clip = true},
         [&] {
           if (first) first();
         });
  Color line = options.dividerColor.value_or(cx.ActiveTheme().border);
  divider = Pressable(cx,
                      {.key = "divider",
                       .width = options.dividerWidth,
                       .height = Grow(),
                       .justify = Align::Center,
                       .label = "divider",
                       .cursor = Cursor::ResizeHorizontal},
                      [&] { Column(cx, {.background = line, .width = 1, .height = Grow()}); });
  Column(cx, {.key = "second", .width = Grow(), .height = Grow(), .align = Align::Stretch, .clip = true},
         [&] {
           if (second) second();
         });
  cx.CloseElement();
  return divider;
}

Response TextInput(Context& cx, std::string& text, const TextInputOptions& options) {
  if (!inFrame(cx, "TextInput")) return {};
  FrameState& state = internals(cx);
  float fontSize = fontSizeOf(cx.ActiveTheme());
  Style style{.key = options.key,
              .margin = options.margin,
              .width = options.width,
              .height = options.height > 0 ? options.height : std::ceil(fontSize * 1.6f + 10),
              .minWidth = options.minWidth,
              .label = options.label};
  Id id = cx.NextId(options.key);
  bool isNew = !state.hostedTracks.contains(id);
  HostedWidget* widget = addHosted(cx, HostedKind::TextInput, style);
  Response response = state.ResponseFor(id, Interaction::None);
  if (widget == nullptr) return response;
  HostedTrack& track = state.hostedTracks[id];
  if (const TextEdited* edit = state.EditFor(id)) {
    if (edit->text != text) {
      text = edit->text;
      response.changed = true;
      state.RequestFrame();
    }
    track.lastText = edit->text;
  }
  if (isNew || text != track.lastText) {
    widget->setText = true;
    track.lastText = text;
  }
  response.submitted = state.SubmittedFor(id);
  widget->text = text;
  widget->placeholder = std::string(options.placeholder);
  widget->label = std::string(options.label);
  widget->focus = isNew && options.focus;
  widget->fontSize = fontSize;
  return response;
}

Response Select(Context& cx, std::string& value, std::span<const std::string> options,
                const SelectOptions& selectOptions) {
  if (!inFrame(cx, "Select")) return {};
  Id id = cx.NextId(selectOptions.key);
  PopupState& popup = cx.State<PopupState>(id);
  Response response = dropDownFace(cx,
                                   {.key = selectOptions.key, .padding = {4, 8}, .margin = selectOptions.margin,
                                    .width = selectOptions.width, .label = selectOptions.label},
                                   popup.open, value, Grow());
  if (response.clicked) popup.open = !popup.open;
  if (popup.open && !response.rect.Empty()) {
    IdScope scope(cx, id);
    std::optional<int> chosen = popupList(cx, response.rect, options, value, Backdrop::ClosesOnClick, popup.open);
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
  Response response = dropDownFace(
      cx, {.key = options.key, .padding = {4, 10}, .margin = options.margin, .label = label}, popup.open,
      label, Length());
  if (response.clicked) popup.open = !popup.open;
  std::optional<int> chosen;
  if (popup.open && !response.rect.Empty()) {
    IdScope scope(cx, id);
    // Menu entries are actions: none is shown as the current one.
    chosen = popupList(cx, response.rect, items, {}, Backdrop::ClosesOnClick, popup.open);
    if (chosen) {
      popup.open = false;
      cx.RequestFrame();
    }
  }
  return chosen;
}

Response Combobox(Context& cx, std::string& text, std::span<const std::string> choices,
                  const TextInputOptions& options) {
  if (!inFrame(cx, "Combobox")) return {};
  const Theme& theme = cx.ActiveTheme();
  Id id = cx.NextId(options.key);
  PopupState& popup = cx.State<PopupState>(id);
  Response result;
  Response button;
  Row(cx,
      {.key = options.key, .margin = options.margin, .gap = 4, .width = options.width,
       .minWidth = options.minWidth, .align = Align::Center},
      [&] {
        TextInputOptions input = options;
        input.key = "input";
        input.margin = {};
        input.width = Grow();
        input.minWidth = 0;
        result = TextInput(cx, text, input);
        button = Pressable(
            cx,
            [&](const Response& r) {
              return Style{.key = "toggle", .padding = {4, 8}, .borderWidth = 1,
                           .borderColor = theme.border, .radius = theme.radius,
                           .background = r.hovered ? theme.hoverSurface : theme.surface,
                           .label = "展开选项"};
            },
            [&] { Text(cx, "▾", {.color = theme.mutedText}); });
      });
  if (button.clicked) popup.open = !popup.open;
  Rect anchor = cx.PreviousRect(id).value_or(Rect{});
  if (popup.open && !anchor.Empty()) {
    IdScope scope(cx, id);
    if (std::optional<int> chosen = popupList(cx, anchor, choices, text, Backdrop::ClosesOnClick, popup.open)) {
      popup.open = false;
      if (text != choices[*chosen]) {
        text = choices[*chosen];
        result.changed = true;
        cx.RequestFrame();
      }
    }
  }
  result.rect = anchor;
  return result;
}

Response TokenField(Context& cx, std::vector<std::string>& tokens,
                    std::span<const std::string> suggestions, const TokenFieldOptions& options) {
  if (!inFrame(cx, "TokenField")) return {};
  FrameState& state = internals(cx);
  const Theme& theme = cx.ActiveTheme();
  float fontSize = fontSizeOf(theme);
  Id id = cx.NextId(options.key);
  TokenFieldState& field = cx.State<TokenFieldState>(id);
  Response result;
  result.id = id;

  auto add = [&](std::string_view raw) {
    std::string_view token = trim(raw);
    if (token.empty()) return;
    if (std::find(tokens.begin(), tokens.end(), token) != tokens.end()) return;
    tokens.emplace_back(token);
    result.changed = true;
  };

  int removeIndex = -1;
  Response input;
  Row(cx,
      {.key = options.key, .padding = {3, 6}, .margin = options.margin, .gap = 4, .borderWidth = 1,
       .borderColor = field.suggesting ? theme.accent : theme.border, .radius = theme.radius,
       .background = theme.surface, .width = options.width, .align = Align::Center, .clip = true},
      [&] {
        for (int i = 0; i < static_cast<int>(tokens.size()); ++i) {
          const std::string& token = tokens[i];
          std::string removeLabel = "移除 " + token;
          Row(cx,
              {.key = i, .padding = {2, 4, 2, 8}, .gap = 2, .radius = theme.radius - 2,
               .background = theme.hoverSurface, .align = Align::Center},
              [&] {
                Text(cx, token, {.size = fontSize * 0.9f});
                Response remove = Pressable(
                    cx,
                    [&](const Response& r) {
                      return Style{.key = "remove", .padding = {0, 4}, .radius = 4,
                                   .background = r.hovered ? theme.pressedSurface : Color{},
                                   .tooltip = "移除", .label = removeLabel};
                    },
                    [&] { Text(cx, "×", {.size = fontSize, .color = theme.mutedText}); });
                if (remove.clicked) removeIndex = i;
              });
        }
        input = TextInput(cx, field.draft,
                          {.key = "input", .placeholder = options.placeholder, .label = options.label,
                           .width = Grow(), .minWidth = 80, .height = std::ceil(fontSize * 1.6f + 6)});
      });

  if (removeIndex >= 0) {
    tokens.erase(tokens.begin() + removeIndex);
    result.changed = true;
  }
  if (input.changed) {
    field.suggesting = true;
    // A comma (ASCII or full-width) ends a token; what follows it stays in the input.
    std::string draft = field.draft;
    std::size_t start = 0;
    for (std::size_t i = 0; i < draft.size();) {
      std::size_t width = draft.compare(i, 3, "，") == 0 ? 3 : draft[i] == ',' ? 1 : 0;
      if (width == 0) {
        ++i;
        continue;
      }
      add(std::string_view(draft).substr(start, i - start));
      i += width;
      start = i;
    }
    if (start > 0) field.draft = draft.substr(start);
  }
  if (input.submitted) {
    add(field.draft);
    field.draft.clear();
    // The search has what the user typed: the list would only cover what it found.
    field.suggesting = false;
  }
  if (std::optional<bool> focused = state.FocusFor(input.id)) {
    if (*focused) field.suggesting = true;
  }
  if (state.KeyPressed(KeyCode::Escape)) field.suggesting = false;

  Rect anchor = cx.PreviousRect(id).value_or(Rect{});
  std::vector<std::string> offered;
  std::string needle = lowerAscii(trim(field.draft));
  for (const std::string& suggestion : suggestions) {
    if (std::find(tokens.begin(), tokens.end(), suggestion) != tokens.end()) continue;
    if (!needle.empty() && lowerAscii(suggestion).find(needle) == std::string::npos) continue;
    offered.push_back(suggestion);
  }
  if (field.suggesting && !anchor.Empty() && !offered.empty()) {
    IdScope scope(cx, id);
    bool open = true;
    std::optional<int> chosen = popupList(cx, anchor, offered, {}, Backdrop::None, open);
    // A press outside the field and its list puts the suggestions away.
    for (Point press : state.presses) {
      Id target = state.HitAt(press, Hit::kPressable | Hit::kScroll | Hit::kLayerRoot);
      bool insideField = anchor.Contains(press);
      const PreviousElement* hit = target != 0 ? state.previous.Find(target) : nullptr;
      bool insideList = hit != nullptr && hit->layer > 0;
      if (!insideField && !insideList) open = false;
    }
    if (chosen) {
      add(offered[*chosen]);
      field.draft.clear();
      open = false;
    }
    field.suggesting = open;
  }
  if (result.changed) {
    // The input's text may have been cut at a comma or cleared; the next frame shows it.
    cx.RequestFrame();
  }
  result.submitted = input.submitted;
  result.rect = anchor;
  result.hovered = input.hovered;
  return result;
}

void GridView(Context& cx, GridState& grid, const GridOptions& options,
              const std::function<void(int index)>& cell) {
  if (!inFrame(cx, "GridView")) return;
  FrameState& state = internals(cx);
  Style style = options.style;
  style.key = options.key.Set() ? options.key : style.key;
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
  if (!previous) state.RequestFrame();
  float innerWidth = viewportWidth - options.padding.Horizontal() - style.borderWidth.Horizontal();
  float pitch = std::max(1.0f, options.minCellWidth + options.columnGap);
  int columns = std::max(1, static_cast<int>(std::floor((innerWidth + options.columnGap) / pitch)));
  int count = std::max(0, options.count);

  // The grid is a stack of bands: section headings and rows of cells, rowGap apart.
  struct Band {
    float top;
    int section;    // for a heading
    int first;      // index of the row's first cell
    int cells;      // 0 for a heading
  };
  std::vector<Band> bands;
  float y = options.padding.top;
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
      int cells = std::clamp(options.sections[section], 0, count - first);
      if (options.heading) {
        bands.push_back({y, section, first, 0});
        y += options.headingHeight + options.rowGap;
      }
      addRows(first, cells);
      first += cells;
    }
  }
  auto bandHeight = [&](const Band& band) { return band.cells == 0 ? options.headingHeight : options.cellHeight; };
  float contentHeight = options.padding.Vertical() +
                        (bands.empty() ? 0 : y - options.rowGap - options.padding.top);
  float maximum = std::max(0.0f, contentHeight - viewportHeight);
  float wheel = state.WheelFor(node.id);
  if (wheel != 0) state.RequestFrame();
  grid.scrollOffset = std::clamp(grid.scrollOffset + wheel, 0.0f, maximum);
  grid.columns = columns;

  // The first band whose bottom reaches into the view, then every band that starts inside it.
  auto firstBand = std::partition_point(bands.begin(), bands.end(), [&](const Band& band) {
    return band.top + bandHeight(band) <= grid.scrollOffset;
  });
  node.contentHeightOverride = contentHeight;
  float lead = firstBand == bands.end() ? options.padding.top : firstBand->top;
  Spacer(cx, {.key = "lead", .height = lead});
  grid.firstVisible = firstBand == bands.end() ? 0 : firstBand->first;
  grid.visibleCount = 0;
  for (auto band = firstBand; band != bands.end() && band->top < grid.scrollOffset + viewportHeight; ++band) {
    float gap = band + 1 != bands.end() ? options.rowGap : 0;
    if (band->cells == 0) {
      Column(cx,
             {.key = static_cast<std::int64_t>(band - bands.begin()), .margin = {0, 0, gap, 0},
              .width = Fill(), .height = options.headingHeight, .justify = Align::End},
             [&] { options.heading(band->section); });
      continue;
    }
    Row(cx,
        {.key = static_cast<std::int64_t>(band - bands.begin()), .margin = {0, 0, gap, 0},
         .gap = options.columnGap, .width = Fill(), .height = options.cellHeight, .align = Align::Stretch},
        [&] {
          for (int column = 0; column < columns; ++column) {
            int index = band->first + column;
            if (column >= band->cells) {
              // Empty places keep a short row's cells as wide as the others.
              Spacer(cx, {.width = Grow(), .height = Grow()});
              internals(cx).nodes.back().ignoreContentWidth = true;
              continue;
            }
            // Cells are keyed under the grid, not the row, so a cell keeps its id (and its
            // retained state) when the column count changes.
            state.scopes.push_back({HashKey(cellsId, static_cast<std::int64_t>(index)), 0, -1});
            cx.OpenElement(Direction::Column, {.width = Grow(), .height = Fill(), .align = Align::Stretch});
            state.nodes[state.open.back()].ignoreContentWidth = true;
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
  Id id = state.ClaimId(options.key.Set() ? options.key : Key("alert-dialog"));
  auto [track, created] = state.dialogTracks.try_emplace(id);
  if (created) track->second.serial = state.nextDialogSerial++;
  track->second.generation = state.generation;
  if (track->second.answer) {
    int answer = *track->second.answer;
    state.dialogTracks.erase(track);
    state.RequestFrame();
    return answer;
  }
  DialogRequest& request = state.output->dialogs.emplace_back();
  request.id = id;
  request.serial = track->second.serial;
  request.title = std::string(options.title);
  request.message = std::string(options.message);
  request.buttons = options.buttons;
  request.defaultButton =
      options.defaultButton >= 0 && options.defaultButton < static_cast<int>(options.buttons.size())
          ? options.defaultButton
          : -1;
  return std::nullopt;
}

void WebViewElement(Context& cx, const std::shared_ptr<WebView>& webView, const Style& style) {
  if (!inFrame(cx, "WebViewElement")) return;
  if (HostedWidget* widget = addHosted(cx, HostedKind::WebView, style)) widget->webView = webView;
}

}  // namespace ui
