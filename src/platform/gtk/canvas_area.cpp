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

void DetachCanvasArea(GtkWidget* area) {
  reinterpret_cast<LumenoCanvasArea*>(area)->owner = nullptr;
}

}  // namespace gtkp
