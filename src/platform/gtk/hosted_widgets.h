// Native widgets placed over the drawing (text inputs, web views): created when the view first
// lists an id, moved and clipped to the rectangles of the last layout, hidden when not listed,
// destroyed (a web view: handed back) when the id is released.
#pragma once

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <string>

#include "platform/gtk/canvas_input.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/ui/frame_output.h"

namespace gtkp {

class HostedWidgets {
 public:
  // Places widgets as overlay children of `overlay`; reports text edits, Enter, focus changes
  // and Escape to `sink`.
  HostedWidgets(GtkOverlay* overlay, InputSink sink);
  ~HostedWidgets();
  HostedWidgets(const HostedWidgets&) = delete;
  HostedWidgets& operator=(const HostedWidgets&) = delete;

  // Applies a frame's hosted list and releases.
  void Update(const ui::FrameOutput& output);

  // The native widget hosting a toolkit id, or null.
  GtkWidget* WidgetFor(ui::Id id) const;
  // The toolkit id of the hosted widget holding `widget` (itself or a part of it), or 0.
  ui::Id IdOf(GtkWidget* widget) const;
  bool IsWebView(ui::Id id) const;

 private:
  struct Hosted;

  Hosted* create(const ui::HostedWidget& wanted);
  void release(ui::Id id);
  void updateText(Hosted& hosted, const ui::HostedWidget& wanted);
  gboolean onGetChildPosition(GtkOverlay* overlay, GtkWidget* child, GdkRectangle* allocation);

  GtkOverlay* overlay_;
  InputSink sink_;
  std::map<ui::Id, std::unique_ptr<Hosted>> hosted_;
};

}  // namespace gtkp
