/*
 * Turns GTK input on a window into ui::KeyChord values and hands them to one dispatch callback.
 * CaptureShortcuts puts three capture-phase controllers on the window (keys, vertical wheel, mouse
 * clicks), so the window sees input before the focused widget inside it. A handler stops the event
 * only when dispatch returns true; otherwise the event goes on to its usual target. Each signal
 * connection owns a heap copy of its callback, which the connection's destroy notify deletes.
 * ChordOf names keys by lower-casing the keyval and folding variant names through foldKeyName.
 */
#include "platform/gtk/window_shortcuts.h"

#include <algorithm>
#include <memory>
#include <string>

namespace gtkp {
namespace {

constexpr guint kBackButton = 8;
constexpr guint kForwardButton = 9;

// Lower-cases first so every comparison below needs only one spelling, e.g. "KP_Add" becomes
// "kp_add" and then "plus". Names not listed, such as "kp_enter", come back lower-cased but
// otherwise unchanged.
std::string foldKeyName(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  if (name == "iso_left_tab") return "tab";
  if (name == "kp_add" || name == "equal") return "plus";
  if (name == "kp_subtract") return "minus";
  if (name == "kp_page_down") return "page_down";
  if (name == "kp_page_up") return "page_up";
  // The length of exactly 4 admits only "kp_" plus one digit, e.g. "kp_7" gives "7"; "kp_decimal"
  // does not match.
  if (name.size() == 4 && name.starts_with("kp_") && name[3] >= '0' && name[3] <= '9') return name.substr(3);
  return name;
}

// Returning TRUE ends the key event here, so a taken shortcut never reaches the focused page or
// input.
gboolean onKeyPressed(GtkEventControllerKey*, guint keyval, guint, GdkModifierType state, gpointer data) {
  auto& dispatch = *static_cast<std::function<bool(const ui::KeyChord&)>*>(data);
  return dispatch(ChordOf(keyval, state)) ? TRUE : FALSE;
}

// Only buttons 8 and 9 become chords. The sequence is claimed only when dispatch takes the chord,
// so other presses, including the primary button, go on to the widgets underneath.
void onSideButton(GtkGestureClick* gesture, int, double, double, gpointer data) {
  auto& dispatch = *static_cast<std::function<bool(const ui::KeyChord&)>*>(data);
  guint button = gtk_gesture_single_get_current_button(GTK_GESTURE_SINGLE(gesture));
  const char* key = button == kBackButton ? "back" : button == kForwardButton ? "forward" : nullptr;
  if (key != nullptr && dispatch(ui::KeyChord{.key = key})) {
    gtk_gesture_set_state(GTK_GESTURE(gesture), GTK_EVENT_SEQUENCE_CLAIMED);
  }
}

// Both callbacks travel as one user-data block, so they share the scroll connection's lifetime and
// one destroy notify.
struct WheelZoom {
  std::function<bool(const ui::KeyChord&)> dispatch;
  std::function<bool(GtkWidget*)> zooms;
};

// The widget of `window` under the pointer, or null.
GtkWidget* widgetUnderPointer(GtkWidget* window) {
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(window));
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  double x = 0, y = 0;
  // Wheel events carry no position on X11: the pointer's is asked for instead.
  if (pointer == nullptr || surface == nullptr || !gdk_surface_get_device_position(surface, pointer, &x, &y, nullptr))
    return nullptr;
  // Surface coordinates; the window starts inside its surface's shadow.
  double surfaceX = 0, surfaceY = 0;
  // The transform is the window widget's offset inside its surface. Subtracting it turns surface
  // coordinates into the widget coordinates gtk_widget_pick expects, e.g. a pointer at (110, 60)
  // with an offset of (20, 20) picks at (90, 40).
  gtk_native_get_surface_transform(GTK_NATIVE(window), &surfaceX, &surfaceY);
  return gtk_widget_pick(window, x - surfaceX, y - surfaceY, GTK_PICK_DEFAULT);
}

// Ctrl+wheel over a page arrives as Ctrl+plus (away from the user) or Ctrl+minus; elsewhere it
// scrolls what is under the pointer.
gboolean onScroll(GtkEventControllerScroll* controller, double, double dy, gpointer data) {
  auto& wheel = *static_cast<WheelZoom*>(data);
  GdkModifierType state = gtk_event_controller_get_current_event_state(GTK_EVENT_CONTROLLER(controller));
  // A wheel without Ctrl, or a purely horizontal step, returns FALSE so it scrolls as usual.
  if ((state & GDK_CONTROL_MASK) == 0 || dy == 0) return FALSE;
  // zooms may receive null when the pointer's position cannot be read.
  if (!wheel.zooms(widgetUnderPointer(gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(controller))))) return FALSE;
  // A negative dy (wheel turned away from the user) becomes plus. When dispatch takes the chord,
  // TRUE stops the same wheel step from also scrolling the page.
  return wheel.dispatch(ui::KeyChord{.key = dy < 0 ? "plus" : "minus", .control = true}) ? TRUE : FALSE;
}

// Destroy notify for the two std::function copies, run when their signal connection goes away.
void deleteDispatch(gpointer data, GClosure*) { delete static_cast<std::function<bool(const ui::KeyChord&)>*>(data); }

}  // namespace

// The keyval is lowered before naming, so Shift+A gives key "a" with shift set rather than "A". A
// keyval without a name gives an empty key.
ui::KeyChord ChordOf(guint keyval, GdkModifierType state) {
  const char* name = gdk_keyval_name(gdk_keyval_to_lower(keyval));
  return ui::KeyChord{.key = foldKeyName(name != nullptr ? name : ""),
                      .control = (state & GDK_CONTROL_MASK) != 0,
                      .shift = (state & GDK_SHIFT_MASK) != 0,
                      .alt = (state & GDK_ALT_MASK) != 0};
}

// dispatch is copied into the key and wheel handlers and moved only into the last one, the button
// handler. The move therefore has to stay after both copies.
void CaptureShortcuts(GtkWindow* window, std::function<bool(const ui::KeyChord&)> dispatch,
                      std::function<bool(GtkWidget* under)> zooms) {
  // Capture phase: the window sees a key before a focused page or input does.
  GtkEventController* keys = gtk_event_controller_key_new();
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
  g_signal_connect_data(keys, "key-pressed", G_CALLBACK(onKeyPressed),
                        new std::function<bool(const ui::KeyChord&)>(dispatch), deleteDispatch, GConnectFlags(0));
  gtk_widget_add_controller(GTK_WIDGET(window), keys);

  // With the discrete flag, scroll events come as whole wheel steps rather than smooth deltas.
  GtkEventController* wheel = gtk_event_controller_scroll_new(
      GtkEventControllerScrollFlags(GTK_EVENT_CONTROLLER_SCROLL_VERTICAL | GTK_EVENT_CONTROLLER_SCROLL_DISCRETE));
  gtk_event_controller_set_propagation_phase(wheel, GTK_PHASE_CAPTURE);
  g_signal_connect_data(
      wheel, "scroll", G_CALLBACK(onScroll), new WheelZoom{dispatch, std::move(zooms)},
      [](gpointer data, GClosure*) { delete static_cast<WheelZoom*>(data); }, GConnectFlags(0));
  gtk_widget_add_controller(GTK_WIDGET(window), wheel);

  GtkGesture* buttons = gtk_gesture_click_new();
  // Button 0 makes the gesture see every button, so onSideButton can choose buttons 8 and 9
  // itself.
  gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(buttons), 0);  // every button; others pass
  gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(buttons), GTK_PHASE_CAPTURE);
  g_signal_connect_data(buttons, "pressed", G_CALLBACK(onSideButton),
                        new std::function<bool(const ui::KeyChord&)>(std::move(dispatch)), deleteDispatch,
                        GConnectFlags(0));
  gtk_widget_add_controller(GTK_WIDGET(window), GTK_EVENT_CONTROLLER(buttons));
}

}  // namespace gtkp
