// Paint: walks each layer's tree in order and emits the draw list, the hitboxes the next frame
// tests input against, the element records, the hosted widgets' rectangles, the tooltip and the
// pointer shape.
#include <algorithm>

#include "platform/ui/frame_state.h"

namespace ui {
namespace {

// The drawn thumb's width; ScrollbarOf also rounds it into a pill by using half of this as its
// corner radius.
constexpr float kScrollbarWidth = 6;
constexpr float kScrollbarInset = 2;
// The strip along the right edge that takes presses: wider than the thumb, easier to hit.
constexpr float kScrollbarHitWidth = 12;

// Centres the largest box of the given height-to-width ratio inside `box`. It starts at full width
// and falls back to full height when that is too tall. Example: a 100×50 box with aspect 1 gives
// height 100 > 50, so the result is 50×50, shifted 25 right. Empty boxes come back unchanged.
Rect fitInside(Rect box, float aspect) {
  if (box.width <= 0 || box.height <= 0) return box;
  float width = box.width, height = box.width * aspect;
  if (height > box.height) {
    height = box.height;
    width = aspect > 0 ? box.height / aspect : box.width;
  }
  return {box.x + (box.width - width) / 2, box.y + (box.height - height) / 2, width, height};
}

// Only images whose source mentions currentColor take the inherited text colour as a tint; other
// images keep their own colours.
bool usesCurrentColor(const SvgImage& image) { return image.Source().find("currentColor") != std::string_view::npos; }

// What the focus order needs to know of an element's ancestors.
struct FocusScope {
  Id scroll = 0;
  Id group = 0;
  Arrows arrows = Arrows::None;
  bool grid = false;
  int columns = 1;
  int cell = -1;
  bool insideFocusable = false;
};

// Holds the frame being filled, its output and the draw list for one pass over every layer.
struct Painter {
  FrameState& state;
  FrameOutput& output;
  DrawList& list;

  // Paints a subtree in pre-order: the node's own record, hitbox and focus entry come before its
  // children's. innermost, the focus order and nameRecords all depend on that order. Children
  // receive the FocusScope `inner`; the Rect of the same name exists only inside the clip block.
  void paint(int index, Color inherited, FocusScope scope = {}) {
    Node& node = state.nodes[index];
    const Style& style = node.style;
    Color color = style.textColor.value_or(inherited);
    bool visible = !node.visible.Empty();

    *state.current.Insert(node.id).first = {node.rect, node.visible, node.layer};
    record(node, color);
    // Roots of popup layers get a hitbox even when nothing of them is visible. Their kLayerRoot
    // flag is what stops hit tests from reaching the layers beneath.
    if (visible || (node.parent == -1 && node.layer > 0)) hit(node);
    FocusScope inner = focus(node, visible, scope);

    if (visible) {
      if (style.background.a > 0) list.Add(FillRect{node.rect, style.radius, style.background});
      if (!style.borderWidth.Zero() && (style.borderColor.a > 0 || style.borderGradient)) {
        list.Add(StrokeBorder{node.rect, style.radius, style.borderWidth, style.borderColor, style.borderGradient});
      }
      // Content comes after the fill and border, so text and images paint over them.
      content(node, color);
    }
    if (node.hosted >= 0) {
      HostedWidget& widget = output.hosted[node.hosted];
      widget.rect = node.rect;
      widget.clip = node.visible;
      widget.visible = visible;
    }
    if (node.firstChild < 0) {
      if (visible) focusRing(node);
      return;
    }
    // Scroll areas always clip, so scrolled children cannot paint outside the viewport.
    bool clips = style.clip || node.scrollOffset != nullptr;
    if (clips) {
      // The clip is the box shrunk by the border widths, so children never paint over the border.
      Rect inner{node.rect.x + style.borderWidth.left, node.rect.y + style.borderWidth.top,
                 node.rect.width - style.borderWidth.Horizontal(), node.rect.height - style.borderWidth.Vertical()};
      list.Add(PushClip{inner, style.radius});
    }
    for (int child = node.firstChild; child >= 0; child = state.nodes[child].next) paint(child, color, inner);
    // The bar is drawn and its track hitbox pushed after all children. This puts the bar above the
    // content and makes reverse hit searches find it first.
    if (node.scrollOffset != nullptr) scrollbar(node);
    if (clips) list.Add(PopClip{});
    // Drawn after the clip is popped and after the children, so the ring sits on top and is not
    // cut off by this node's own clip.
    if (visible) focusRing(node);
  }

  // Adds the element to the focus order when it can take the focus, and returns what its
  // children inherit.
  FocusScope focus(const Node& node, bool visible, FocusScope scope) {
    // Tracks the highest layer whose root is a full-window overlay; 0 means no such layer this
    // frame.
    if (node.parent == -1 && node.layer > 0 && node.overlayFullWindow) {
      state.currentModalLayer = std::max(state.currentModalLayer, node.layer);
    }
    bool pressable = node.interaction == Interaction::Pressable && !node.style.noFocus;
    // Hidden elements never enter the focus order. Hosted widgets are focusable even when they are
    // not pressable.
    bool focusable = visible && (pressable || node.hosted >= 0);
    // A grid cell index passes down to descendants, so a focusable nested inside a cell reports
    // that cell.
    if (node.gridCell >= 0) scope.cell = node.gridCell;
    if (focusable) {
      state.currentFocus.push_back({.id = node.id,
                                    .layer = node.layer,
                                    .rect = node.rect,
                                    .visible = node.visible,
                                    .hosted = node.hosted >= 0,
                                    .pressable = pressable,
                                    .scroll = scope.scroll,
                                    .group = scope.group,
                                    .arrows = scope.arrows,
                                    .grid = scope.grid,
                                    .nested = scope.insideFocusable,
                                    .cell = scope.cell,
                                    .columns = scope.columns});
      // Focusables found below this one are marked nested.
      scope.insideFocusable = true;
    }
    if (node.scrollOffset != nullptr) scope.scroll = node.id;
    // A container with arrow keys or a grid starts a new arrow group. Clearing insideFocusable
    // makes the group's own items top-level within it, even if the group sits inside a focusable.
    if (node.style.arrows != Arrows::None || node.grid != nullptr) {
      scope.group = node.id;
      scope.arrows = node.style.arrows;
      scope.grid = node.grid != nullptr;
      // Clamped to at least one column.
      scope.columns = node.grid != nullptr ? std::max(1, node.grid->columns) : 1;
      scope.insideFocusable = false;
    }
    return scope;
  }

  // The keyboard's focus ring, in the theme's focus colour, only after keyboard use (hosted
  // widgets draw their own).
  void focusRing(const Node& node) {
    if (!state.focusVisible || node.id != state.focused || node.hosted >= 0) return;
    const Theme& theme = state.theme;
    // Falls back to 2 pixels when the theme gives no width.
    float width = theme.focusRingWidth > 0 ? theme.focusRingWidth : 2;
    Corners radius = node.style.radius;
    list.Add(StrokeBorder{node.rect, radius, Edges(width), theme.focus, std::nullopt});
  }

  void content(const Node& node, Color color) {
    switch (node.kind) {
      case ElementKind::Text: {
        std::string_view text = state.Text(node.text);
        if (text.empty()) return;
        DrawText run;
        run.width = node.rect.width;
        run.height = node.contentHeight;
        // Centres the text's measured height vertically in the node; the offset is clamped at 0 so
        // taller text starts at the top.
        run.origin = {node.rect.x, node.rect.y + std::max(0.0f, (node.rect.height - run.height) / 2)};
        run.fontSize = node.fontSize;
        run.bold = node.bold;
        run.color = node.color.value_or(color);
        run.wrap = node.wrap;
        run.align = node.textAlign;
        list.AddText(run, text);
        return;
      }
      case ElementKind::Svg:
      case ElementKind::Bitmap: {
        float aspect = 1;
        // A bitmap's aspect, when present, takes the place of the SVG's; both fall back to 1
        // (square) when the width is 0.
        if (node.svg && node.svg->Width() > 0) aspect = static_cast<float>(node.svg->Height() / node.svg->Width());
        if (node.bitmap && node.bitmap->Width() > 0) {
          aspect = static_cast<float>(node.bitmap->Height()) / static_cast<float>(node.bitmap->Width());
        }
        Rect box = fitInside(node.rect, aspect);
        bool rounded = !node.style.radius.Zero();
        // Rounded images are clipped to the fitted box, not to the node's full rect.
        if (rounded) list.Add(PushClip{box, node.style.radius});
        if (node.svg) {
          std::optional<Color> tint;
          // An explicit colour on the node wins over the inherited one.
          if (node.tint == Tint::Auto && usesCurrentColor(*node.svg)) tint = node.color.value_or(color);
          list.Add(DrawSvg{box, node.svg, tint});
        } else {
          list.Add(DrawBitmap{box, node.bitmap});
        }
        if (rounded) list.Add(PopClip{});
        return;
      }
      case ElementKind::Box:
      case ElementKind::Hosted: return;
    }
  }

  void scrollbar(const Node& node) {
    if (node.scrollsSideways) return;  // sideways rows show no bar: their content is their cue
    // No bar when the content fits. The thumb and track come from ScrollbarOf, which the press
    // handling can also call, so both use the same geometry.
    std::optional<ScrollbarGeometry> bar = ScrollbarOf(node.rect, node.contentHeight, *node.scrollOffset);
    if (!bar) return;
    list.Add(FillRect{bar->thumb, Corners(kScrollbarWidth / 2), state.theme.scrollbar});
    // The track takes presses (drag the thumb, page with the rest), above the content.
    Hit track;
    // A hashed id of its own keeps track presses apart from presses on the scroll area itself.
    track.id = ScrollbarId(node.id);
    track.visible = Intersect(bar->track, node.visible);
    track.flags = Hit::kPressable;
    track.layer = node.layer;
    if (!track.visible.Empty()) state.currentHits.push_back(track);
  }

  // Pushes one hitbox carrying every input role the node has. Nodes with no role get none, except
  // layer roots, which are always flagged.
  void hit(const Node& node) {
    std::uint8_t flags = 0;
    if (node.interaction == Interaction::Pressable) flags |= Hit::kPressable;
    if (node.interaction == Interaction::Scroll) flags |= Hit::kScroll;
    if (node.style.windowDrag) flags |= Hit::kWindowDrag;
    if (!node.tooltip.Empty()) flags |= Hit::kTooltip;
    if (node.style.cursor != Cursor::Default) flags |= Hit::kCursor;
    if (node.parent == -1) flags |= Hit::kLayerRoot;
    if (flags == 0) return;
    Hit entry;
    entry.id = node.id;
    entry.visible = node.visible;
    entry.flags = flags;
    entry.layer = node.layer;
    entry.cursor = node.style.cursor;
    if (!node.tooltip.Empty()) {
      std::string_view text = state.Text(node.tooltip);
      // The tooltip is stored as an offset and length into one shared string per frame. This
      // avoids a separate allocation for each hit.
      entry.tooltip = {static_cast<std::uint32_t>(state.currentHitTexts.size()),
                       static_cast<std::uint32_t>(text.size())};
      state.currentHitTexts.append(text);
    }
    state.currentHits.push_back(entry);
  }

  void record(const Node& node, Color color) {
    ElementRecord& entry = state.records.emplace_back();
    entry.id = node.id;
    // Roots report parent id 0.
    entry.parent = node.parent >= 0 ? state.nodes[node.parent].id : 0;
    entry.kind = node.kind;
    entry.depth = node.depth;
    entry.layer = node.layer;
    entry.rect = node.rect;
    entry.visible = node.visible;
    entry.background = node.style.background;
    entry.borderColor = node.style.borderColor;
    entry.borderWidth = node.style.borderWidth;
    entry.textColor = node.color.value_or(color);
    entry.pressable = node.interaction == Interaction::Pressable;
    entry.focusable = entry.pressable && !node.style.noFocus;
    entry.role = node.style.role;
    entry.state = node.style.state;
    entry.text = state.Text(node.text);
    entry.tooltip = state.Text(node.tooltip);
    // An element without a label falls back to its tooltip as its accessible label.
    entry.label = node.label.Empty() ? entry.tooltip : state.Text(node.label);
    if (node.hosted >= 0) {
      const HostedWidget& widget = output.hosted[node.hosted];
      entry.text = widget.text;
      // For hosted widgets, the widget's own text and label replace the node's; the placeholder
      // stands in for an empty label.
      entry.label = widget.label.empty() ? std::string_view(widget.placeholder) : std::string_view(widget.label);
    }
  }
};

// Searches from the last-pushed hitbox, which is the topmost and innermost. It returns the first
// one under `p` that has any of `flags`. The search gives up at the root of a popup layer (layer >
// 0) covering `p`, so elements beneath a popup never match. Layer 0's root does not stop it.
const Hit* innermost(const std::vector<Hit>& hits, Point p, std::uint8_t flags) {
  for (auto hit = hits.rbegin(); hit != hits.rend(); ++hit) {
    if (!hit->visible.Contains(p)) continue;
    if (hit->flags & flags) return &*hit;
    if ((hit->flags & Hit::kLayerRoot) && hit->layer > 0) return nullptr;
  }
  return nullptr;
}

// The role assistive technology reads for a record; `insidePressable`: its texts and images are
// read as the pressable's name, not on their own.
Role exposedRole(const ElementRecord& record, bool insidePressable) {
  // Nothing hidden is exposed.
  if (record.visible.Empty()) return Role::None;
  if (record.pressable) {
    if (record.role != Role::Auto) return record.role;
    // A pressable that Tab skips (noFocus) is hidden unless it sets a role explicitly.
    return record.focusable ? Role::Button : Role::None;
  }
  // Texts and images inside a pressable are left unexposed because they become its name.
  if (insidePressable) return Role::None;
  switch (record.kind) {
    case ElementKind::Text:
      if (record.text.empty()) return Role::None;
      return record.role == Role::Auto ? Role::Text : record.role;
    case ElementKind::Svg:
    case ElementKind::Bitmap: return record.label.empty() ? Role::None : Role::Image;
    case ElementKind::Box: return record.role == Role::Auto ? Role::None : record.role;
    case ElementKind::Hosted: return Role::None;  // native widgets speak for themselves
  }
  return Role::None;
}

// Names the records: a pressable without a label is named by the texts inside it (not those of
// the buttons nested in it), as a button is named by its caption. Resolves the roles as well.
void nameRecords(FrameState& state) {
  std::vector<ElementRecord>& records = state.records;
  std::string& names = state.recordNames;
  names.clear();
  std::vector<std::pair<std::size_t, std::size_t>> spans(records.size(), {0, 0});
  std::vector<int> pressableDepths;  // the pressables the current record sits in
  for (std::size_t index = 0; index < records.size(); ++index) {
    ElementRecord& record = records[index];
    // Drops pressables whose subtree has ended: a record at the same or a shallower depth is no
    // longer inside them.
    while (!pressableDepths.empty() && pressableDepths.back() >= record.depth) {
      pressableDepths.pop_back();
    }
    record.role = exposedRole(record, !pressableDepths.empty());
    if (record.pressable) pressableDepths.push_back(record.depth);
    // A label takes priority over the element's own text.
    record.name = !record.label.empty() ? record.label : record.text;
    if (!record.pressable || !record.name.empty()) continue;
    std::size_t start = names.size();
    int nested = -1;  // depth of a pressable inside it: its texts name that one, not this
    // Descendants are the records right after this one that are deeper and on the same layer.
    for (std::size_t inner = index + 1;
         inner < records.size() && records[inner].depth > record.depth && records[inner].layer == record.layer;
         ++inner) {
      // Skips everything below a nested pressable. Example: A(depth 1) > text "Save"(2), B(2) >
      // text "x"(3), text "now"(2). "x" is skipped because 3 > 2, "now" resets nested to -1, and A
      // is named "Save now".
      if (nested >= 0 && records[inner].depth > nested) continue;
      nested = records[inner].pressable ? records[inner].depth : -1;
      if (records[inner].kind != ElementKind::Text || records[inner].text.empty()) continue;
      if (names.size() > start) names += ' ';
      names += records[inner].text;
    }
    // A zero-length span means no text was found, and the empty name set above stays.
    spans[index] = {start, names.size() - start};
  }
  // Views into the names only now: appending may have moved them.
  for (std::size_t index = 0; index < records.size(); ++index) {
    if (spans[index].second > 0) {
      records[index].name = std::string_view(names).substr(spans[index].first, spans[index].second);
    }
  }
}

}  // namespace

Id ScrollbarId(Id area) { return HashKey(area, std::string_view("scrollbar")); }

// Example: viewport 200, content 800. length = max(24, 200·200/800) = 50, travel = 200 − 50 − 4 =
// 146, maximum = 600. Offset 300 gives fraction 0.5, so the thumb top is at y + 2 + 73.
std::optional<ScrollbarGeometry> ScrollbarOf(Rect area, float content, float offset) {
  float viewport = area.height;
  // Half a pixel of overflow is tolerated, so rounding does not produce a bar.
  if (content <= viewport + 0.5f || viewport <= 0) return std::nullopt;
  ScrollbarGeometry bar;
  float length = std::max(24.0f, viewport * viewport / content);
  // At least 1, so a thumb of the 24-pixel minimum in a short viewport still has some travel.
  bar.travel = std::max(1.0f, viewport - length - 2 * kScrollbarInset);
  bar.maximum = content - viewport;
  // Clamped, so overscrolled offsets keep the thumb inside the track.
  float fraction = std::clamp(offset / bar.maximum, 0.0f, 1.0f);
  bar.thumb = {area.Right() - kScrollbarWidth - kScrollbarInset, area.y + kScrollbarInset + bar.travel * fraction,
               kScrollbarWidth, length};
  // The track spans the full height and is wider than the thumb.
  bar.track = {area.Right() - kScrollbarHitWidth, area.y, kScrollbarHitWidth, viewport};
  return bar;
}

void PaintFrame(FrameState& state, FrameOutput& output) {
  Painter painter{state, output, output.drawList};
  // Roots are painted in order, so later layers' draws and hitboxes lie above earlier ones.
  for (int root : state.roots) painter.paint(root, state.theme.text);
  // Must run after painting, since it reads the complete record list.
  nameRecords(state);

  // A popup list hides the native widgets it overlaps: they would otherwise draw over it.
  for (int root : state.roots) {
    const Node& layer = state.nodes[root];
    // Only popups count here: layer 0 and full-window overlays are skipped.
    if (layer.layer == 0 || layer.overlayFullWindow) continue;
    for (int index = 0; index < static_cast<int>(state.nodes.size()); ++index) {
      const Node& node = state.nodes[index];
      // Only widgets on lower layers are hidden; widgets inside the popup or above it stay.
      if (node.hosted < 0 || node.layer >= layer.layer) continue;
      if (!Intersect(node.visible, layer.rect).Empty()) output.hosted[node.hosted].visible = false;
    }
  }

  if (state.pointerIn) {
    // Tooltip and cursor use this frame's hitboxes, so they match what was just drawn.
    if (const Hit* tip = innermost(state.currentHits, state.pointer, Hit::kTooltip)) {
      output.tooltip = Tooltip{state.currentHitTexts.substr(tip->tooltip.offset, tip->tooltip.length),
                               state.current.Find(tip->id)->rect};
    }
    if (const Hit* shaped = innermost(state.currentHits, state.pointer, Hit::kCursor)) {
      output.cursor = shaped->cursor;
    }
  }
}

}  // namespace ui
