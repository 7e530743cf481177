// A bare GtkWidget subclass: the snapshot vfunc paints, and size_allocate asks for a frame only
// when the size really changed (GTK allocates again on every relayout of the window).
#include "platform/gtk/canvas_area.h"

namespace gtkp {

struct LumenoCanvasArea {
  GtkWidget parent;
  CanvasAreaOwner* owner;
  int lastWidth;
  int lastHeight;
};
struct LumenoCanvasAreaClass {
  GtkWidgetClass parent;
};

G_DEFINE_TYPE(LumenoCanvasArea, lumeno_canvas_area, GTK_TYPE_WIDGET)

static void lumeno_canvas_area_snapshot(GtkWidget* widget, GtkSnapshot* snapshot) {
  auto* area = reinterpret_cast<LumenoCanvasArea*>(widget);
  if (area->owner) area->owner->Paint(snapshot);
}

static void lumeno_canvas_area_size_allocate(GtkWidget* widget, int width, int height, int) {
  auto* area = reinterpret_cast<LumenoCanvasArea*>(widget);
  if (width == area->lastWidth && height == area->lastHeight) return;
  area->lastWidth = width;
  area->lastHeight = height;
  if (area->owner) area->owner->Resized();
}

static void lumeno_canvas_area_class_init(LumenoCanvasAreaClass* klass) {
  auto* widgetClass = GTK_WIDGET_CLASS(klass);
  widgetClass->snapshot = lumeno_canvas_area_snapshot;
  widgetClass->size_allocate = lumeno_canvas_area_size_allocate;
}

static void lumeno_canvas_area_init(LumenoCanvasArea* area) {
  area->owner = nullptr;
  area->lastWidth = -1;
  area->lastHeight = -1;
}

GtkWidget* NewCanvasArea(CanvasAreaOwner* owner) {
  auto* area = static_cast<LumenoCanvasArea*>(g_object_new(lumeno_canvas_area_get_type(), nullptr));
  area->owner = owner;
  return GTK_WIDGET(area);
}

void DetachCanvasArea(GtkWidget* area) { reinterpret_cast<LumenoCanvasArea*>(area)->owner = nullptr; }

// The overlay is a GtkOverlay subclass registered at run time (GTK keeps its instance structure
// private): only the focus vfunc differs.
namespace {

constexpr const char* kOverlayOwner = "lumeno-canvas-owner";
gboolean (*overlayParentFocus)(GtkWidget*, GtkDirectionType) = nullptr;

gboolean canvasOverlayFocus(GtkWidget* widget, GtkDirectionType direction) {
  auto* owner = static_cast<CanvasAreaOwner*>(g_object_get_data(G_OBJECT(widget), kOverlayOwner));
  if (owner == nullptr) return overlayParentFocus(widget, direction);
  if (direction == GTK_DIR_TAB_FORWARD || direction == GTK_DIR_TAB_BACKWARD) {
    owner->TabRequested(direction == GTK_DIR_TAB_BACKWARD);
    return true;
  }
  // Arrow moves between native widgets would skip the toolkit's order: the focus stays.
  return false;
}

void canvasOverlayClassInit(gpointer klass, gpointer) {
  auto* widgetClass = GTK_WIDGET_CLASS(klass);
  overlayParentFocus = widgetClass->focus;
  widgetClass->focus = canvasOverlayFocus;
}

GType canvasOverlayType() {
  static GType type = [] {
    GTypeQuery query;
    g_type_query(GTK_TYPE_OVERLAY, &query);
    return g_type_register_static_simple(GTK_TYPE_OVERLAY, "LumenoCanvasOverlay", query.class_size,
                                         canvasOverlayClassInit, query.instance_size, nullptr, GTypeFlags(0));
  }();
  return type;
}

}  // namespace

GtkWidget* NewCanvasOverlay(CanvasAreaOwner* owner) {
  GtkWidget* overlay = GTK_WIDGET(g_object_new(canvasOverlayType(), nullptr));
  g_object_set_data(G_OBJECT(overlay), kOverlayOwner, owner);
  return overlay;
}

void DetachCanvasOverlay(GtkWidget* overlay) { g_object_set_data(G_OBJECT(overlay), kOverlayOwner, nullptr); }

}  // namespace gtkp
