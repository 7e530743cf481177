// The GObject widget type the toolkit draws into: it forwards its snapshot and its size changes
// to an owner and does nothing else.
#pragma once

#include <gtk/gtk.h>

namespace gtkp {

class CanvasAreaOwner {
 public:
  virtual void Paint(GtkSnapshot* snapshot) = 0;
  virtual void Resized() = 0;

 protected:
  ~CanvasAreaOwner() = default;
};

// A new floating area widget reporting to `owner`.
GtkWidget* NewCanvasArea(CanvasAreaOwner* owner);
// Cuts the area from its owner (the owner is going away while GTK may still hold the widget).
void DetachCanvasArea(GtkWidget* area);

}  // namespace gtkp
