// The GObject widget types of a canvas: the area the toolkit draws into forwards its snapshot and
// its size changes to an owner; the overlay holding it (and the hosted widgets and accessible
// stand-ins) hands GTK's own Tab moves to the owner, whose toolkit decides where the focus goes.
#pragma once

#include <gtk/gtk.h>

namespace gtkp {

class CanvasAreaOwner {
 public:
  virtual void Paint(GtkSnapshot* snapshot) = 0;
  virtual void Resized() = 0;
  // GTK wants to move the keyboard focus along the Tab order from inside the overlay (a hosted
  // widget let Tab through, or a web view's page tabbed past its last element).
  virtual void TabRequested(bool backwards) = 0;

 protected:
  ~CanvasAreaOwner() = default;
};

// A new floating area widget reporting to `owner`.
GtkWidget* NewCanvasArea(CanvasAreaOwner* owner);
// A new floating GtkOverlay whose Tab moves go to `owner`.
GtkWidget* NewCanvasOverlay(CanvasAreaOwner* owner);
// Cuts the area or the overlay from its owner (the owner is going away while GTK may still hold
// the widget).
void DetachCanvasArea(GtkWidget* area);
void DetachCanvasOverlay(GtkWidget* overlay);

}  // namespace gtkp
