// System-wide keyboard shortcuts. X11: a passive key grab on the root window, so the key fires
// whichever program has the focus. Wayland offers clients no such grab; there every window of
// the application gets a shortcut controller instead, so the key works while one of them has
// the focus.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace gtkp {

class GlobalShortcuts {
 public:
  explicit GlobalShortcuts(GdkDisplay* display);
  ~GlobalShortcuts();
  GlobalShortcuts(const GlobalShortcuts&) = delete;
  GlobalShortcuts& operator=(const GlobalShortcuts&) = delete;

  // Parses a GTK accelerator ("F12", "<Control>F5") and grabs it. Fails on an unknown key or
  // when another program already holds the key.
  lumeno::Result<void> Register(std::string_view accelerator, std::function<void()> handler);
  // Wayland: adds the in-application shortcuts to a new window. Nothing to do on X11.
  void AttachTo(GtkWindow* window);
  // Releases every grab.
  void Clear();

 private:
  struct Entry {
    guint keyval = 0;
    GdkModifierType modifiers{};
    unsigned keycode = 0;
    unsigned xModifiers = 0;
    std::function<void()> handler;
  };
  using Entries = std::vector<Entry>;
  static gboolean onXevent(GdkDisplay* display, gpointer xevent, gpointer self);
  static gboolean onKeyPressed(GtkEventControllerKey* controller, guint keyval, guint keycode, GdkModifierType state,
                               gpointer entries);

  GdkDisplay* display_;
  bool x11_ = false;
  unsigned long xeventHandler_ = 0;
  // Shared with the windows' key controllers, which may outlive this object.
  std::shared_ptr<Entries> entries_ = std::make_shared<Entries>();
};

}  // namespace gtkp
