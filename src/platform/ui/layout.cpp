// Layout: flexbox-like sizing of the frame's element tree. Widths first (fit bottom-up, then
// distribute top-down), then heights (text wraps to its width), then positions and clips.
#include <algorithm>
#include <cmath>

#include "platform/ui/frame_state.h"
#include "platform/ui/text_layout.h"

namespace ui {
namespace {

using Kind = Length::Kind;

// Worked through: value 40 with a minimum of 50 and a maximum of 30 gives min(40, 30) = 30, then
// max(50, 30) = 50.
float clampTo(float value, float low, float high) {
  // A lower bound above the upper one wins, like CSS.
  return std::max(low, std::min(value, high));
}

float clampWidth(const Node& node, float width) { return clampTo(width, node.style.minWidth, node.style.maxWidth); }

float clampHeight(const Node& node, float height) {
  return clampTo(height, node.style.minHeight, node.style.maxHeight);
}

// place clamps the offset and writes it back through this pointer, so the owner sees the corrected
// value.
bool isScroll(const Node& node) { return node.scrollOffset != nullptr; }

// Children form a singly linked list of indices into state.nodes that ends at a negative index.
template <class Visit>
void eachChild(FrameState& state, const Node& node, Visit&& visit) {
  for (int child = node.firstChild; child >= 0; child = state.nodes[child].next) visit(state.nodes[child]);
}

int childCount(FrameState& state, const Node& node) {
  int count = 0;
  for (int child = node.firstChild; child >= 0; child = state.nodes[child].next) ++count;
  return count;
}

// Height over width, so width × aspect gives a height; it is 1 when there is no image or a side is
// zero, which keeps divisions by it finite.
float imageAspect(const Node& node) {
  double width = node.svg ? node.svg->Width() : node.bitmap ? node.bitmap->Width() : 0;
  double height = node.svg ? node.svg->Height() : node.bitmap ? node.bitmap->Height() : 0;
  return width > 0 && height > 0 ? static_cast<float>(height / width) : 1.0f;
}

Size intrinsicImageSize(const Node& node) {
  if (node.svg) return {static_cast<float>(node.svg->Width()), static_cast<float>(node.svg->Height())};
  if (node.bitmap) return {static_cast<float>(node.bitmap->Width()), static_cast<float>(node.bitmap->Height())};
  return {};
}

// --- Widths --------------------------------------------------------------------------------------

void fitWidths(FrameState& state, Node& node) {
  // Bottom-up: children are measured first, because a box's content width is the sum (row) or the
  // widest (column) of their fit widths plus margins.
  eachChild(state, node, [&](Node& child) { fitWidths(state, child); });
  float content = 0;
  switch (node.kind) {
    case ElementKind::Text:
      // Text is measured without wrapping, so its fit width is its one-line width, rounded up to a
      // whole pixel.
      content = std::ceil(MeasureText(state.Text(node.text), node.fontSize, node.bold, TextWrap::None, 0).size.width);
      break;
    case ElementKind::Svg:
    case ElementKind::Bitmap:
      // A fixed height sets the width by the image's proportions: a 16×32 SVG at height 24 has
      // aspect 2, so its width is 24 / 2 = 12.
      content = node.style.height.kind == Kind::Fixed ? node.style.height.value / imageAspect(node)
                                                      : intrinsicImageSize(node).width;
      break;
    case ElementKind::Hosted: break;
    case ElementKind::Box: {
      int count = 0;
      eachChild(state, node, [&](Node& child) {
        float outer = child.fitWidth + child.style.margin.Horizontal();
        content = node.direction == Direction::Row ? content + outer : std::max(content, outer);
        ++count;
      });
      // Gaps sit only between children: three children in a row with gap 8 add 16.
      if (node.direction == Direction::Row && count > 1) content += node.style.gap * (count - 1);
      content += node.style.padding.Horizontal() + node.style.borderWidth.Horizontal();
      break;
    }
  }
  // Even with its content ignored, a node keeps its fixed width and its minimum through the clamp
  // below.
  if (node.ignoreContentWidth) content = 0;
  float width = node.style.width.kind == Kind::Fixed ? node.style.width.value : content;
  // An explicit width overrides the fixed width and the min/max clamp alike.
  node.fitWidth = node.style.explicitWidth ? *node.style.explicitWidth : clampWidth(node, width);
}

// A child's starting size along the main axis: its fit size, a fixed size, or a fraction of the
// parent's content size (Percent 0.5 of 300 is 150), then clamped. Grow children start from their
// fit size and receive free space later in distribute.
float mainBase(const Node& child, float content, bool horizontal) {
  const Length& length = horizontal ? child.style.width : child.style.height;
  float fit = horizontal ? child.fitWidth : child.fitHeight;
  float base = fit;
  if (length.kind == Kind::Fixed) base = length.value;
  if (length.kind == Kind::Percent) base = content * length.value;
  base = horizontal ? clampWidth(child, base) : clampHeight(child, base);
  if (horizontal && child.style.explicitWidth) base = *child.style.explicitWidth;
  return base;
}

// Across the main axis a child may fill the content size less its own margins; Grow takes all of
// it, Auto takes all of it only under Align::Stretch and otherwise its fit size capped at that
// room.
float crossSize(const Node& child, float content, Align align, bool horizontal) {
  const Length& length = horizontal ? child.style.width : child.style.height;
  float available =
      std::max(0.0f, content - (horizontal ? child.style.margin.Horizontal() : child.style.margin.Vertical()));
  float fit = horizontal ? child.fitWidth : child.fitHeight;
  float size = 0;
  switch (length.kind) {
    case Kind::Fixed: size = length.value; break;
    case Kind::Percent: size = content * length.value; break;
    case Kind::Grow: size = available; break;
    case Kind::Auto: size = align == Align::Stretch ? available : std::min(fit, available); break;
  }
  size = horizontal ? clampWidth(child, size) : clampHeight(child, size);
  if (horizontal && child.style.explicitWidth) size = *child.style.explicitWidth;
  return size;
}

// Sizes the children of `node` along one axis, given the node's own size on that axis.
void distribute(FrameState& state, Node& node, bool horizontal) {
  // Reads the node's own size on this axis, so node.rect must already hold it when this is called.
  float own = horizontal ? node.rect.width : node.rect.height;
  float content = own - (horizontal ? node.style.padding.Horizontal() + node.style.borderWidth.Horizontal()
                                    : node.style.padding.Vertical() + node.style.borderWidth.Vertical());
  content = std::max(0.0f, content);
  // The main axis is the one the children follow: widths in a row, heights in a column.
  bool mainAxis = (node.direction == Direction::Row) == horizontal;
  auto sizeOf = [&](Node& child) -> float& { return horizontal ? child.rect.width : child.rect.height; };
  if (!mainAxis) {
    eachChild(state, node,
              [&](Node& child) { sizeOf(child) = crossSize(child, content, node.style.align, horizontal); });
    return;
  }
  int count = 0;
  float used = 0, growTotal = 0;
  // First pass: each child gets its base size, and the space taken (margins included) and the grow
  // weights are totalled.
  eachChild(state, node, [&](Node& child) {
    sizeOf(child) = mainBase(child, content, horizontal);
    used += sizeOf(child) + (horizontal ? child.style.margin.Horizontal() : child.style.margin.Vertical());
    const Length& length = horizontal ? child.style.width : child.style.height;
    if (length.kind == Kind::Grow && !(horizontal && child.style.explicitWidth)) growTotal += length.value;
    ++count;
  });
  if (count > 1) used += node.style.gap * (count - 1);
  float free = content - used;
  auto grows = [&](const Node& child) {
    const Length& length = horizontal ? child.style.width : child.style.height;
    return length.kind == Kind::Grow && !(horizontal && child.style.explicitWidth);
  };
  // Example: content 300, two Grow children of weight 1 starting at 0, the first with maxWidth
  // 100. Both want 150; the first is clamped to 100 and drops out, free falls to 50, and the next
  // round gives the second 200.
  if (free > 0 && growTotal > 0) {
    // Space a growing child cannot take (its maximum) goes to the others, as in a flexbox.
    std::vector<Node*> open;
    eachChild(state, node, [&](Node& child) {
      if (grows(child)) open.push_back(&child);
    });
    // Each round shares what is left, by weight, among children not yet clamped; the 0.01
    // tolerances stop float rounding from counting a child as clamped or leaving a sliver to
    // share.
    while (free > 0.01f && !open.empty()) {
      float share = 0;
      for (Node* child : open) share += (horizontal ? child->style.width : child->style.height).value;
      if (share <= 0) break;
      float given = 0;
      std::vector<Node*> still;
      for (Node* child : open) {
        float wanted = sizeOf(*child) + free * (horizontal ? child->style.width : child->style.height).value / share;
        float grown = horizontal ? clampWidth(*child, wanted) : clampHeight(*child, wanted);
        given += grown - sizeOf(*child);
        sizeOf(*child) = grown;
        if (grown >= wanted - 0.01f) still.push_back(child);
      }
      // Ends when no child reached its limit this round, so all free space was placed, or when
      // nothing more could be given.
      if (still.size() == open.size() || given <= 0) break;
      free -= given;
      open = std::move(still);
    }
  } else if (free < 0 && !(isScroll(node) && horizontal == node.scrollsSideways)) {
    // Too little room: growing children give way first, then content-sized ones, each down to
    // its minimum; fixed sizes never do.
    auto minimum = [&](const Node& child) { return horizontal ? child.style.minWidth : child.style.minHeight; };
    // Not done along the axis a scroll node scrolls, where overflow is scrolled instead. Growing
    // children give up room first and Auto ones only if that was not enough; within a pass each
    // loses the same fraction of its room above its minimum: free -60 with rooms 100 and 50 gives
    // ratio 0.4, taking 40 and 20.
    for (bool growing : {true, false}) {
      float capacity = 0;
      auto shrinkable = [&](const Node& child) {
        const Length& length = horizontal ? child.style.width : child.style.height;
        return growing ? grows(child) : length.kind == Kind::Auto;
      };
      eachChild(state, node, [&](Node& child) {
        if (shrinkable(child)) capacity += std::max(0.0f, sizeOf(child) - minimum(child));
      });
      if (capacity <= 0) continue;
      // Capped at 1 so no child goes below its minimum; whatever is still missing after both
      // passes overflows.
      float ratio = std::min(1.0f, -free / capacity);
      eachChild(state, node, [&](Node& child) {
        if (!shrinkable(child)) return;
        float taken = std::max(0.0f, sizeOf(child) - minimum(child)) * ratio;
        sizeOf(child) -= taken;
        free += taken;
      });
      if (free >= 0) break;
    }
  }
}

// Top-down: a node's width is settled before its children share it, so the root's width must be
// set before the first call.
void resolveWidths(FrameState& state, Node& node) {
  distribute(state, node, true);
  eachChild(state, node, [&](Node& child) { resolveWidths(state, child); });
}

// --- Heights -------------------------------------------------------------------------------------

void fitHeights(FrameState& state, Node& node) {
  // Heights are fitted after widths are resolved because wrapped text needs its final rect.width
  // to count its lines.
  eachChild(state, node, [&](Node& child) { fitHeights(state, child); });
  float content = 0;
  switch (node.kind) {
    case ElementKind::Text: {
      bool wraps = node.wrap == TextWrap::Wrap;
      content = std::ceil(MeasureText(state.Text(node.text), node.fontSize, node.bold,
                                      wraps ? TextWrap::Wrap : TextWrap::None, wraps ? node.rect.width : 0)
                              .size.height);
      break;
    }
    case ElementKind::Svg:
    case ElementKind::Bitmap:
      // An image whose width is not Auto keeps its proportions: rect.width 48 with aspect 0.5
      // gives height 24.
      content =
          node.style.width.kind == Kind::Auto ? intrinsicImageSize(node).height : node.rect.width * imageAspect(node);
      break;
    case ElementKind::Hosted: break;
    case ElementKind::Box: {
      int count = 0;
      eachChild(state, node, [&](Node& child) {
        float outer = child.fitHeight + child.style.margin.Vertical();
        content = node.direction == Direction::Column ? content + outer : std::max(content, outer);
        ++count;
      });
      if (node.direction == Direction::Column && count > 1) content += node.style.gap * (count - 1);
      // The override replaces the children's total, but padding and border are still added to it.
      if (node.contentHeightOverride) content = *node.contentHeightOverride;
      content += node.style.padding.Vertical() + node.style.borderWidth.Vertical();
      break;
    }
  }
  // Keeps the full content height even when fitHeight below is smaller; place uses it as a
  // vertical scroll area's range.
  node.contentHeight = content;
  // A scroll area that takes its height from its parent shows its content in whatever height it
  // gets: that content must not push the ancestors (a tall grid would otherwise squeeze the rows
  // above it to nothing). Content-sized scroll lists (popups) keep their content height.
  bool sizedByParent = node.style.height.kind == Kind::Grow || node.style.height.kind == Kind::Percent;
  float natural = node.kind == ElementKind::Box && isScroll(node) && !node.scrollsSideways && sizedByParent
                      ? node.style.padding.Vertical() + node.style.borderWidth.Vertical()
                      : content;
  float height = node.style.height.kind == Kind::Fixed ? node.style.height.value : natural;
  node.fitHeight = clampHeight(node, height);
}

// Like resolveWidths: the node's height must be set before its children are sized within it.
void resolveHeights(FrameState& state, Node& node) {
  distribute(state, node, false);
  eachChild(state, node, [&](Node& child) { resolveHeights(state, child); });
}

// --- Positions -----------------------------------------------------------------------------------

void place(FrameState& state, Node& node, float x, float y, Rect clip) {
  // Sizes come from the earlier passes; this pass only sets positions, clips and visibility,
  // parents before children.
  node.rect.x = x;
  node.rect.y = y;
  node.clip = clip;
  // The part of the node inside its clip, zero-sized when it is clipped or scrolled out of view.
  node.visible = Intersect(node.rect, clip);
  const Style& style = node.style;
  Rect inner{x + style.borderWidth.left, y + style.borderWidth.top,
             std::max(0.0f, node.rect.width - style.borderWidth.Horizontal()),
             std::max(0.0f, node.rect.height - style.borderWidth.Vertical())};
  // Only clipping boxes and scroll areas narrow the clip of their descendants, to the box inside
  // their border; other nodes pass on the clip they got.
  Rect childClip = style.clip || isScroll(node) ? Intersect(clip, inner) : clip;
  float contentX = inner.x + style.padding.left;
  float contentY = inner.y + style.padding.top;
  float contentWidth = std::max(0.0f, inner.width - style.padding.Horizontal());
  float contentHeight = std::max(0.0f, inner.height - style.padding.Vertical());

  if (isScroll(node) && !node.scrollsSideways) {
    float total = node.contentHeight;
    // Example: content 1000 tall in an area 400 tall allows offsets 0 to 600, so a stored offset
    // of 700 is pulled back to 600.
    float maximum = std::max(0.0f, total - node.rect.height);
    *node.scrollOffset = clampTo(*node.scrollOffset, 0, maximum);
    if (node.scrollContent) *node.scrollContent = total;
    if (node.scrollViewport) *node.scrollViewport = node.rect.height;
    // Moving the content's start up by the offset shifts every child; childClip hides what moves
    // outside the area.
    contentY -= *node.scrollOffset;
  }

  bool row = node.direction == Direction::Row;
  int count = childCount(state, node);
  float used = 0;
  eachChild(state, node, [&](Node& child) {
    used +=
        row ? child.rect.width + child.style.margin.Horizontal() : child.rect.height + child.style.margin.Vertical();
  });
  if (count > 1) used += style.gap * (count - 1);
  // Room left along the main axis; negative when the children overflow.
  float free = (row ? contentWidth : contentHeight) - used;
  float cursor = 0;
  // For a sideways scroll the range is the row's total width minus the visible content width, and
  // free is zeroed so justify never moves scrolled content.
  if (isScroll(node) && node.scrollsSideways) {
    *node.scrollOffset = clampTo(*node.scrollOffset, 0, std::max(0.0f, used - contentWidth));
    if (node.scrollContent) *node.scrollContent = used;
    if (node.scrollViewport) *node.scrollViewport = contentWidth;
    cursor = -*node.scrollOffset;
    free = 0;
  }
  // Justify acts only when room is left; overflowing children always start at the content edge.
  if (free > 0 && style.justify == Align::Center) cursor = free / 2;
  if (free > 0 && style.justify == Align::End) cursor = free;

  eachChild(state, node, [&](Node& child) {
    const Edges& margin = child.style.margin;
    float childX, childY;
    if (row) {
      childX = contentX + cursor + margin.left;
      // Room left across the axis after the child's size and margins; any alignment other than
      // Center or End puts the child at the start edge.
      float room = contentHeight - child.rect.height - margin.Vertical();
      float offset = style.align == Align::Center ? room / 2 : style.align == Align::End ? room : 0;
      childY = contentY + margin.top + offset;
      cursor += child.rect.width + margin.Horizontal() + style.gap;
    } else {
      childY = contentY + cursor + margin.top;
      float room = contentWidth - child.rect.width - margin.Horizontal();
      float offset = style.align == Align::Center ? room / 2 : style.align == Align::End ? room : 0;
      childX = contentX + margin.left + offset;
      cursor += child.rect.height + margin.Vertical() + style.gap;
    }
    place(state, child, childX, childY, childClip);
  });

  if (node.grid != nullptr) {
    GridState& grid = *node.grid;
    if (grid.viewportWidth != node.rect.width || grid.viewportHeight != node.rect.height) {
      // The visible rows and the column count were worked out from the old size.
      state.RequestFrame();
    }
    // The box size is kept so the next layout can tell that it changed.
    grid.viewportWidth = node.rect.width;
    grid.viewportHeight = node.rect.height;
  }
}

// Lays out one root: widths (fit, then the root's own, then distributed), then heights, then
// positions. Layer 0 is the window and fills it; other roots are overlays that fill the window
// with overlayFullWindow and otherwise take a Percent of its width or their fit size capped at the
// window.
void layoutRoot(FrameState& state, Node& root) {
  Size window = state.size;
  fitWidths(state, root);
  bool isWindow = root.layer == 0;
  if (isWindow || root.overlayFullWindow) {
    root.rect.width = window.width;
  } else {
    root.rect.width = root.style.width.kind == Kind::Percent ? window.width * root.style.width.value
                                                             : std::min(root.fitWidth, window.width);
  }
  resolveWidths(state, root);
  fitHeights(state, root);
  if (isWindow || root.overlayFullWindow) {
    root.rect.height = window.height;
  } else {
    root.rect.height = std::min(root.fitHeight, window.height);
  }
  resolveHeights(state, root);

  Point origin{0, 0};
  if (!isWindow && !root.overlayFullWindow) {
    const Rect& anchor = root.overlayAnchor;
    // An anchored overlay starts at the anchor's left edge, moved left so it does not pass the
    // window's right edge, but never past 0.
    origin.x = std::max(0.0f, std::min(anchor.x, window.width - root.rect.width));
    // Placed 2 pixels below the anchor; if that overflows, 2 pixels above; failing both, as low as
    // it fits. Example: window 600 tall, anchor at y 500 and 20 tall, overlay 150 tall: 522 + 150
    // overflows, so it goes to 500 - 2 - 150 = 348.
    origin.y = anchor.Bottom() + 2;
    if (origin.y + root.rect.height > window.height) {
      float above = anchor.y - 2 - root.rect.height;
      origin.y = above >= 0 ? above : std::max(0.0f, window.height - root.rect.height);
    }
  }
  place(state, root, origin.x, origin.y, Rect{0, 0, window.width, window.height});
}

}  // namespace

// Each root is laid out on its own against the window size, in the order of state.roots.
void LayoutFrame(FrameState& state) {
  for (int root : state.roots) layoutRoot(state, state.nodes[root]);
}

}  // namespace ui
