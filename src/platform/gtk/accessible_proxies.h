// Stand-ins for drawn elements in the accessibility tree. GTK 4.8 gives a widget no way to expose
// accessible children of its own, so every element a person can read or operate gets a small
// widget over the drawing: its role, name and states set from the frame's element records, placed
// at the element's rectangle, taking no pointer input and drawing nothing. Interactive ones take
// the keyboard focus (the toolkit's focus is mirrored onto them) and offer "click".
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <span>
#include <unordered_map>

#include "platform/gtk/canvas_input.h"
#include "platform/ui/surface.h"

namespace gtkp {

// Whether `widget` is one of the stand-ins.
bool IsAccessibleProxy(GtkWidget* widget);

class AccessibleProxies {
 public:
  // Places the stand-ins as overlay children of `overlay`; `fallback` (the drawing) takes the
  // keyboard focus when a focused stand-in goes away. Activations and focus moves made by
  // assistive technology go to `sink`.
  AccessibleProxies(GtkOverlay* overlay, GtkWidget* fallback, InputSink sink);
  ~AccessibleProxies();
  AccessibleProxies(const AccessibleProxies&) = delete;
  AccessibleProxies& operator=(const AccessibleProxies&) = delete;

  // Brings the stand-ins in step with a frame: created, updated and removed by element id, kept
  // in reading order.
  void Update(std::span<const ui::ElementRecord> elements);

  // The stand-in of a drawn element, or null.
  GtkWidget* ProxyFor(ui::Id id) const;

  // Called by a stand-in (from GTK): assistive technology activated it, or it took the focus.
  void Activated(ui::Id id);
  void Focused(ui::Id id);

 private:
  struct Proxy;

  GtkWidget* create(const ui::ElementRecord& element);
  void remove(ui::Id id);
  gboolean onGetChildPosition(GtkOverlay* overlay, GtkWidget* child, GdkRectangle* allocation);

  GtkOverlay* overlay_;
  GtkWidget* fallback_;
  InputSink sink_;
  std::unordered_map<ui::Id, std::unique_ptr<Proxy>> proxies_;
  std::uint64_t generation_ = 0;
};

}  // namespace gtkp
