/*
 * Adds F11 and Escape fullscreen keys to a GTK window through a key controller that runs in the
 * capture phase. It can also report every change of the window's fullscreened property to a
 * callback.
 */
#include "shell/gtk/fullscreen_keys.h"

#include <gtk/gtk.h>

#include <memory>

namespace shell {
namespace {

gboolean onKey(GtkEventControllerKey* controller, guint key, guint, GdkModifierType, gpointer) {
  GtkWindow* window = GTK_WINDOW(gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(controller)));
  bool fullscreen = gtk_window_is_fullscreen(window);
  // F11 is always consumed, and it toggles based on the state read before the key press.
  if (key == GDK_KEY_F11) {
    if (fullscreen)
      gtk_window_unfullscreen(window);
    else
      gtk_window_fullscreen(window);
    return TRUE;
  }
  // Escape is consumed only while fullscreen; otherwise FALSE lets it reach the focused widget.
  if (key == GDK_KEY_Escape && fullscreen) {
    gtk_window_unfullscreen(window);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

void AddFullscreenKeys(gtkp::Window& window, std::function<void(bool)> changed) {
  GtkEventController* keys = gtk_event_controller_key_new();
  // The capture phase lets the window see these keys before the focused child, which may be a web
  // view, does.
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
  g_signal_connect(keys, "key-pressed", G_CALLBACK(&onKey), nullptr);
  gtk_widget_add_controller(GTK_WIDGET(window.Native()), keys);
  if (!changed) return;
  // The callback lives on the heap and is deleted by the closure's destroy notify when the handler
  // goes away with the window.
  auto* held = new std::function<void(bool)>(std::move(changed));
  g_signal_connect_data(
      window.Native(), "notify::fullscreened", G_CALLBACK(+[](GObject* object, GParamSpec*, gpointer data) {
        (*static_cast<std::function<void(bool)>*>(data))(gtk_window_is_fullscreen(GTK_WINDOW(object)));
      }),
      held, [](gpointer data, GClosure*) { delete static_cast<std::function<void(bool)>*>(data); }, GConnectFlags(0));
}

}  // namespace shell
