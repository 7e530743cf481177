// The pointer position is remembered between events: the wheel and a cancelled press (the
// window manager took the pointer for a move) report where the pointer last was.
#include "platform/gtk/canvas_input.h"

#include <utility>

#include "platform/gtk/accessible_proxies.h"
#include "platform/gtk/signal.h"

namespace gtkp {

namespace {

// One scroll wheel notch in logical pixels.
constexpr float kWheelStep = 48;

ui::MouseButton buttonOf(guint button) {
  switch (button) {
    case GDK_BUTTON_MIDDLE: return ui::MouseButton::Middle;
    case GDK_BUTTON_SECONDARY: return ui::MouseButton::Secondary;
    default: return ui::MouseButton::Primary;
  }
}

}  // namespace

ui::KeyCode KeyCodeOf(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Escape: return ui::KeyCode::Escape;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter: return ui::KeyCode::Enter;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab: return ui::KeyCode::Tab;
    case GDK_KEY_Up: return ui::KeyCode::Up;
    case GDK_KEY_Down: return ui::KeyCode::Down;
    case GDK_KEY_Left: return ui::KeyCode::Left;
    case GDK_KEY_Right: return ui::KeyCode::Right;
    case GDK_KEY_space:
    case GDK_KEY_KP_Space: return ui::KeyCode::Space;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home: return ui::KeyCode::Home;
    case GDK_KEY_End:
    case GDK_KEY_KP_End: return ui::KeyCode::End;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up: return ui::KeyCode::PageUp;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down: return ui::KeyCode::PageDown;
    case GDK_KEY_BackSpace: return ui::KeyCode::Backspace;
    default: return ui::KeyCode::Other;
  }
}

CanvasInput::CanvasInput(GtkWidget* area, GtkWidget* keyTarget, InputSink sink) : area_(area), sink_(std::move(sink)) {
  GtkEventController* motion = gtk_event_controller_motion_new();
  Connect<&CanvasInput::onMotion>(motion, "motion", this);
  Connect<&CanvasInput::onEnter>(motion, "enter", this);
  Connect<&CanvasInput::onLeave>(motion, "leave", this);
  gtk_widget_add_controller(area_, motion);

  GtkGesture* click = gtk_gesture_click_new();
  gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(click), 0);
  Connect<&CanvasInput::onPressed>(click, "pressed", this);
  Connect<&CanvasInput::onReleased>(click, "released", this);
  Connect<&CanvasInput::onCancel>(click, "cancel", this);
  gtk_widget_add_controller(area_, GTK_EVENT_CONTROLLER(click));

  GtkEventController* scroll = gtk_event_controller_scroll_new(GTK_EVENT_CONTROLLER_SCROLL_BOTH_AXES);
  Connect<&CanvasInput::onScroll>(scroll, "scroll", this);
  gtk_widget_add_controller(area_, scroll);

  // On the overlay: the keys reach it from the area and from the accessible stand-ins alike.
  keys_ = gtk_event_controller_key_new();
  Connect<&CanvasInput::onKeyPressed>(keys_, "key-pressed", this);
  gtk_widget_add_controller(keyTarget, keys_);
}

CanvasInput::~CanvasInput() {
  g_signal_handlers_disconnect_by_data(keys_, this);
  // The controllers belong to the area, which may outlive us: cut their handlers.
  GListModel* controllers = gtk_widget_observe_controllers(area_);
  for (guint index = 0; index < g_list_model_get_n_items(controllers); ++index) {
    GObject* controller = G_OBJECT(g_list_model_get_item(controllers, index));
    g_signal_handlers_disconnect_by_data(controller, this);
    g_object_unref(controller);
  }
  g_object_unref(controllers);
}

void CanvasInput::onMotion(GtkEventControllerMotion*, double x, double y) {
  ui::Point position{float(x), float(y)};
  if (position == pointer_) return;
  pointer_ = position;
  sink_(ui::PointerMoved{position});
}

void CanvasInput::onEnter(GtkEventControllerMotion* controller, double x, double y) { onMotion(controller, x, y); }

void CanvasInput::onLeave(GtkEventControllerMotion*) { sink_(ui::PointerLeft{}); }

void CanvasInput::onPressed(GtkGestureClick* gesture, int count, double x, double y) {
  GdkEvent* event = gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(gesture));
  pressDevice_ = event ? gdk_event_get_device(event) : nullptr;
  std::uint32_t time = event ? gdk_event_get_time(event) : GDK_CURRENT_TIME;
  guint button = gtk_gesture_single_get_current_button(GTK_GESTURE_SINGLE(gesture));
  // A press on the drawing takes the keyboard focus away from a hosted input.
  gtk_widget_grab_focus(area_);
  pointer_ = {float(x), float(y)};
  sink_(ui::PointerPressed{pointer_, buttonOf(button), count, time});
}

void CanvasInput::onReleased(GtkGestureClick* gesture, int, double x, double y) {
  guint button = gtk_gesture_single_get_current_button(GTK_GESTURE_SINGLE(gesture));
  pointer_ = {float(x), float(y)};
  sink_(ui::PointerReleased{pointer_, buttonOf(button)});
}

void CanvasInput::onCancel(GtkGesture* gesture, GdkEventSequence*) {
  // The window manager took the pointer (a window move began): end the press where it was.
  guint button = gtk_gesture_single_get_current_button(GTK_GESTURE_SINGLE(gesture));
  sink_(ui::PointerReleased{pointer_, buttonOf(button == 0 ? 1 : button)});
}

gboolean CanvasInput::onScroll(GtkEventControllerScroll* controller, double dx, double dy) {
  bool pixels = gtk_event_controller_scroll_get_unit(controller) == GDK_SCROLL_UNIT_SURFACE;
  float step = pixels ? 1.0f : kWheelStep;
  sink_(ui::WheelScrolled{pointer_, {float(dx) * step, float(dy) * step}});
  return true;
}

gboolean CanvasInput::onKeyPressed(GtkEventControllerKey*, guint keyval, guint, GdkModifierType state) {
  ui::KeyCode key = KeyCodeOf(keyval);
  // Keys with Ctrl or Alt are shortcuts, not the toolkit's.
  if (key == ui::KeyCode::Other || (state & (GDK_CONTROL_MASK | GDK_ALT_MASK))) return false;
  // What a hosted widget left unhandled is its own (it passes on what the toolkit needs itself).
  GtkRoot* root = gtk_widget_get_root(area_);
  GtkWidget* focus = root != nullptr ? gtk_root_get_focus(root) : nullptr;
  if (focus != nullptr && focus != area_ && !IsAccessibleProxy(focus)) return false;
  bool shift = (state & GDK_SHIFT_MASK) || keyval == GDK_KEY_ISO_Left_Tab;
  sink_(ui::KeyPressed{key, shift});
  return true;
}

}  // namespace gtkp
