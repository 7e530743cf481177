// Each draw command maps onto one or a few snapshot nodes; rounded shapes are normalised as CSS
// does and gradients follow CSS linear-gradient geometry, so the toolkit's styles look the
// same here as in the browser pages beside them.
#include "platform/gtk/paint_snapshot.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/ui/text_layout.h"

namespace gtkp {

namespace {

// Channels arrive as 0–255 bytes and GDK wants 0–1 floats, so alpha 128 becomes about 0.502; the
// colour is not premultiplied here.
GdkRGBA rgba(ui::Color color) { return {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f}; }

graphene_rect_t graphene(const ui::Rect& rect) { return GRAPHENE_RECT_INIT(rect.x, rect.y, rect.width, rect.height); }

// Each corner gets a circular radius, with the same horizontal and vertical size, taken from the
// one value per corner in `radius`.
GskRoundedRect rounded(const ui::Rect& rect, const ui::Corners& radius) {
  GskRoundedRect shape;
  graphene_rect_t bounds = graphene(rect);
  graphene_size_t topLeft = GRAPHENE_SIZE_INIT(radius.topLeft, radius.topLeft);
  graphene_size_t topRight = GRAPHENE_SIZE_INIT(radius.topRight, radius.topRight);
  graphene_size_t bottomRight = GRAPHENE_SIZE_INIT(radius.bottomRight, radius.bottomRight);
  graphene_size_t bottomLeft = GRAPHENE_SIZE_INIT(radius.bottomLeft, radius.bottomLeft);
  gsk_rounded_rect_init(&shape, &bounds, &topLeft, &topRight, &bottomRight, &bottomLeft);
  // Radii larger than the box are scaled down as CSS does.
  gsk_rounded_rect_normalize(&shape);
  return shape;
}

// The gradient line of a CSS linear-gradient(angle) over `box`.
void gradientLine(const ui::Rect& box, float angle, graphene_point_t* start, graphene_point_t* end) {
  // CSS angles start pointing up and turn clockwise, so in y-down coordinates the direction is
  // (sin, −cos), and half the CSS gradient length is (|w·sin| + |h·cos|) / 2. For example, a
  // 100×50 box at 90° gives dx 1, dy about 0 and half 50, so the line runs from the left edge to
  // the right edge.
  double radians = angle * G_PI / 180.0;
  double dx = std::sin(radians), dy = -std::cos(radians);
  double half = (std::abs(box.width * dx) + std::abs(box.height * dy)) / 2;
  ui::Point centre = box.Centre();
  *start = GRAPHENE_POINT_INIT(float(centre.x - dx * half), float(centre.y - dy * half));
  *end = GRAPHENE_POINT_INIT(float(centre.x + dx * half), float(centre.y + dy * half));
}

void fillRect(GtkSnapshot* snapshot, const ui::FillRect& fill) {
  // A fully transparent colour or an empty rectangle adds no node at all.
  if (fill.color.a == 0 || fill.rect.Empty()) return;
  GdkRGBA color = rgba(fill.color);
  graphene_rect_t bounds = graphene(fill.rect);
  // A square-cornered fill needs no clip; otherwise the colour is clipped to the rounded shape,
  // and that push must be matched by the pop below.
  if (fill.radius.Zero()) {
    gtk_snapshot_append_color(snapshot, &color, &bounds);
    return;
  }
  GskRoundedRect shape = rounded(fill.rect, fill.radius);
  gtk_snapshot_push_rounded_clip(snapshot, &shape);
  gtk_snapshot_append_color(snapshot, &color, &bounds);
  gtk_snapshot_pop(snapshot);
}

void strokeBorder(GtkSnapshot* snapshot, const ui::StrokeBorder& border) {
  // With an empty box or all four widths zero, nothing is drawn.
  if (border.rect.Empty() || border.widths.Zero()) return;
  GskRoundedRect shape = rounded(border.rect, border.radius);
  const ui::Edges& widths = border.widths;
  // For a solid border, one colour serves all four sides, and the widths are listed in the order
  // top, right, bottom, left that gtk_snapshot_append_border takes.
  if (!border.gradient) {
    if (border.color.a == 0) return;
    float sides[4] = {widths.top, widths.right, widths.bottom, widths.left};
    GdkRGBA color = rgba(border.color);
    GdkRGBA colors[4] = {color, color, color, color};
    gtk_snapshot_append_border(snapshot, &shape, sides, colors);
    return;
  }
  // A gradient border: the gradient spans the whole box and shows through each side's strip.
  const ui::LinearGradient& gradient = *border.gradient;
  std::vector<GskColorStop> stops;
  float last = 0;
  // Stop positions are forced to be non-decreasing and to lie in [0, 1]. For example, 0.2, 0.1,
  // 1.4 become 0.2, 0.2, 1.0.
  for (int index = 0; index < gradient.count; ++index) {
    last = std::clamp(std::max(last, gradient.stops[index].position), 0.0f, 1.0f);
    stops.push_back({last, rgba(gradient.stops[index].color)});
  }
  // With fewer than two stops there is no gradient to draw, so the border is dropped.
  if (stops.size() < 2) return;
  graphene_point_t start, end;
  gradientLine(border.rect, gradient.angle, &start, &end);
  graphene_rect_t bounds = graphene(border.rect);
  const ui::Rect& box = border.rect;
  // These are the four side bands in box coordinates; the outer rounded clip trims their corners
  // to the border's shape.
  ui::Rect strips[4] = {
      {box.x, box.y, box.width, widths.top},
      {box.Right() - widths.right, box.y, widths.right, box.height},
      {box.x, box.Bottom() - widths.bottom, box.width, widths.bottom},
      {box.x, box.y, widths.left, box.height},
  };
  // The rounded clip is pushed first so that every strip's corners follow the radius; the single
  // pop after the loop matches it.
  gtk_snapshot_push_rounded_clip(snapshot, &shape);
  for (const ui::Rect& strip : strips) {
    // A side of zero width gives an empty strip, which is skipped, so each pushed clip is popped
    // within the same iteration.
    if (strip.Empty()) continue;
    graphene_rect_t clip = graphene(strip);
    gtk_snapshot_push_clip(snapshot, &clip);
    gtk_snapshot_append_linear_gradient(snapshot, &bounds, &start, &end, stops.data(), stops.size());
    gtk_snapshot_pop(snapshot);
  }
  gtk_snapshot_pop(snapshot);
}

// The one shared layout is refilled with this run's text and attributes. save/translate/restore
// places it at the run's origin without shifting later commands.
void drawText(GtkSnapshot* snapshot, const ui::DrawList& list, const ui::DrawText& run, PangoLayout* layout) {
  if (run.color.a == 0) return;
  ui::ConfigureLayout(layout, run, list.Text(run));
  GdkRGBA color = rgba(run.color);
  gtk_snapshot_save(snapshot);
  graphene_point_t origin = GRAPHENE_POINT_INIT(run.origin.x, run.origin.y);
  gtk_snapshot_translate(snapshot, &origin);
  gtk_snapshot_append_layout(snapshot, layout, &color);
  gtk_snapshot_restore(snapshot);
}

void drawSvg(GtkSnapshot* snapshot, const ui::DrawSvg& svg, float scale, TextureCache& textures) {
  if (svg.rect.Empty()) return;
  // The texture is sized in device pixels and rounded up so it never falls short of the area. For
  // example, 10.2 logical pixels at scale 1.5 give 15.3, which becomes 16.
  int width = int(std::ceil(svg.rect.width * scale));
  int height = int(std::ceil(svg.rect.height * scale));
  std::optional<ui::Color> tint = svg.tint;
  GdkTexture* texture = textures.Svg(svg.image, width, height, tint);
  if (!texture) return;
  graphene_rect_t bounds = graphene(svg.rect);
  // Only the tint's r, g and b go into the SVG render, so its alpha is applied here as an opacity
  // node around the texture.
  bool fade = tint && tint->a < 255;
  if (fade) gtk_snapshot_push_opacity(snapshot, tint->a / 255.0);
  gtk_snapshot_append_texture(snapshot, texture, &bounds);
  if (fade) gtk_snapshot_pop(snapshot);
}

// Every PushClip pushes exactly one node, rectangular or rounded, so one pop always matches it.
void pushClip(GtkSnapshot* snapshot, const ui::PushClip& clip) {
  if (clip.radius.Zero()) {
    graphene_rect_t bounds = graphene(clip.rect);
    gtk_snapshot_push_clip(snapshot, &bounds);
    return;
  }
  GskRoundedRect shape = rounded(clip.rect, clip.radius);
  gtk_snapshot_push_rounded_clip(snapshot, &shape);
}

}  // namespace

// Commands are painted in list order, and kinds not matched below are skipped. openClips counts
// only the clips pushed here, so no pop ever reaches a node the caller pushed.
void PaintDrawList(GtkSnapshot* snapshot, const ui::DrawList& list, float scale, const PaintResources& resources) {
  int openClips = 0;
  for (const ui::DrawCommand& command : list.Commands()) {
    if (const auto* fill = std::get_if<ui::FillRect>(&command)) {
      fillRect(snapshot, *fill);
    } else if (const auto* border = std::get_if<ui::StrokeBorder>(&command)) {
      strokeBorder(snapshot, *border);
    } else if (const auto* run = std::get_if<ui::DrawText>(&command)) {
      drawText(snapshot, list, *run, resources.layout);
    } else if (const auto* svg = std::get_if<ui::DrawSvg>(&command)) {
      drawSvg(snapshot, *svg, scale, resources.textures);
    } else if (const auto* bitmap = std::get_if<ui::DrawBitmap>(&command)) {
      // The bitmap texture is stretched to the logical rectangle; a missing texture or an empty
      // rectangle skips the command.
      GdkTexture* texture = resources.textures.Bitmap(bitmap->bitmap);
      if (!texture || bitmap->rect.Empty()) continue;
      graphene_rect_t bounds = graphene(bitmap->rect);
      gtk_snapshot_append_texture(snapshot, texture, &bounds);
    } else if (const auto* clip = std::get_if<ui::PushClip>(&command)) {
      pushClip(snapshot, *clip);
      ++openClips;
    } else if (std::holds_alternative<ui::PopClip>(command)) {
      if (openClips == 0) continue;  // unbalanced: ignore rather than break the snapshot
      gtk_snapshot_pop(snapshot);
      --openClips;
    }
  }
  while (openClips-- > 0) gtk_snapshot_pop(snapshot);
}

// The context is built once, on the first call, as a function-local static and is never freed;
// every caller shares the same one.
PangoContext* TextContext() {
  // Measured by the toolkit on the default cairo font map without glyph rounding.
  static PangoContext* context = [] {
    PangoContext* made = pango_font_map_create_context(pango_cairo_font_map_get_default());
    pango_context_set_round_glyph_positions(made, false);
    return made;
  }();
  return context;
}

}  // namespace gtkp
