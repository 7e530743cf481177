// Paint: walks each layer's tree in order and emits the draw list, the hitboxes the next frame
// tests input against, the element records, the hosted widgets' rectangles, the tooltip and the
// pointer shape.
#include <algorithm>

#include "platform/ui/frame_state.h"

namespace ui {
namespace {

constexpr float kScrollbarWidth = 6;
constexpr float kScrollbarInset = 2;

Rect fitInside(Rect box, float aspect) {
  if (box.width <= 0 || box.height <= 0) return box;
  float width = box.width, height = box.width * aspect;
  if (height > box.height) {
    height = box.height;
    width = aspect > 0 ? box.height / aspect : box.width;
  }
  return {box.x + (box.width - width) / 2, box.y + (box.height - height) / 2, width, height};
}

bool usesCurrentColor(const SvgImage& image) {
  return image.Source().find("currentColor") != std::string_view::npos;
}

struct Painter {
  FrameState& state;
  FrameOutput& output;
  DrawList& list;

  void paint(int index, Color inherited) {
    Node& node = state.nodes[index];
    const Style& style = node.style;
    Color color = style.textColor.value_or(inherited);
    bool visible = !node.visible.Empty();

    *state.current.Insert(node.id).first = {node.rect, node.visible, node.layer};
    record(node, color);
    if (visible || (node.parent == -1 && node.layer > 0)) hit(node);

    if (visible) {
      if (style.background.a > 0) list.Add(FillRect{node.rect, style.radius, style.background});
      if (!style.borderWidth.Zero() && (style.borderColor.a > 0 || style.borderGradient)) {
        list.Add(StrokeBorder{node.rect, style.radius, style.borderWidth, style.borderColor,
                              style.borderGradient});
      }
      content(node, color);
    }
    if (node.hosted >= 0) {
      HostedWidget& widget = output.hosted[node.hosted];
      widget.rect = node.rect;
      widget.clip = node.visible;
      widget.visible = visible;
    }
    if (node.firstChild < 0) return;
    bool clips = style.clip || node.scrollOffset != nullptr;
    if (clips) {
      Rect inner{node.rect.x + style.borderWidth.left, node.rect.y + style.borderWidth.top,
                 node.rect.width - style.borderWidth.Horizontal(),
                 node.rect.height - style.borderWidth.Vertical()};
      list.Add(PushClip{inner, style.radius});
    }
    for (int child = node.firstChild; child >= 0; child = state.nodes[child].next) paint(child, color);
    if (node.scrollOffset != nullptr) scrollbar(node);
    if (clips) list.Add(PopClip{});
  }

  void content(const Node& node, Color color) {
    switch (node.kind) {
      case ElementKind::Text: {
        std::string_view text = state.Text(node.text);
        if (text.empty()) return;
        DrawText run;
        run.width = node.rect.width;
        run.height = node.contentHeight;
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
        if (node.svg && node.svg->Width() > 0) aspect = static_cast<float>(node.svg->Height() / node.svg->Width());
        if (node.bitmap && node.bitmap->Width() > 0) {
          aspect = static_cast<float>(node.bitmap->Height()) / static_cast<float>(node.bitmap->Width());
        }
        Rect box = fitInside(node.rect, aspect);
        bool rounded = !node.style.radius.Zero();
        if (rounded) list.Add(PushClip{box, node.style.radius});
        if (node.svg) {
          std::optional<Color> tint;
          if (node.tint == Tint::Auto && usesCurrentColor(*node.svg)) tint = node.color.value_or(color);
          list.Add(DrawSvg{box, node.svg, tint});
        } else {
          list.Add(DrawBitmap{box, node.bitmap});
        }
        if (rounded) list.Add(PopClip{});
        return;
      }
      case ElementKind::Box:
      case ElementKind::Hosted:
        return;
    }
  }

  void scrollbar(const Node& node) {
    float total = node.contentHeight;
    float viewport = node.rect.height;
    if (total <= viewport + 0.5f || viewport <= 0) return;
    float length = std::max(24.0f, viewport * viewport / total);
    float travel = viewport - length - 2 * kScrollbarInset;
    float offset = *node.scrollOffset / (total - viewport);
    Rect thumb{node.rect.Right() - kScrollbarWidth - kScrollbarInset,
               node.rect.y + kScrollbarInset + travel * offset, kScrollbarWidth, length};
    list.Add(FillRect{thumb, Corners(kScrollbarWidth / 2), state.theme.scrollbar});
  }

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
      entry.tooltip = {static_cast<std::uint32_t>(state.currentHitTexts.size()),
                       static_cast<std::uint32_t>(text.size())};
      state.currentHitTexts.append(text);
    }
    state.currentHits.push_back(entry);
  }

  void record(const Node& node, Color color) {
    ElementRecord& entry = state.records.emplace_back();
    entry.id = node.id;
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
    entry.text = state.Text(node.text);
    entry.tooltip = state.Text(node.tooltip);
    entry.label = node.label.Empty() ? entry.tooltip : state.Text(node.label);
    if (node.hosted >= 0) {
      const HostedWidget& widget = output.hosted[node.hosted];
      entry.text = widget.text;
      entry.label = widget.label.empty() ? std::string_view(widget.placeholder) : std::string_view(widget.label);
    }
  }
};

const Hit* innermost(const std::vector<Hit>& hits, Point p, std::uint8_t flags) {
  for (auto hit = hits.rbegin(); hit != hits.rend(); ++hit) {
    if (!hit->visible.Contains(p)) continue;
    if (hit->flags & flags) return &*hit;
    if ((hit->flags & Hit::kLayerRoot) && hit->layer > 0) return nullptr;
  }
  return nullptr;
}

}  // namespace

void PaintFrame(FrameState& state, FrameOutput& output) {
  Painter painter{state, output, output.drawList};
  for (int root : state.roots) painter.paint(root, state.theme.text);

  // A popup list hides the native widgets it overlaps: they would otherwise draw over it.
  for (int root : state.roots) {
    const Node& layer = state.nodes[root];
    if (layer.layer == 0 || layer.overlayFullWindow) continue;
    for (int index = 0; index < static_cast<int>(state.nodes.size()); ++index) {
      const Node& node = state.nodes[index];
      if (node.hosted < 0 || node.layer >= layer.layer) continue;
      if (!Intersect(node.visible, layer.rect).Empty()) output.hosted[node.hosted].visible = false;
    }
  }

  if (state.pointerIn) {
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
