// Root-window key grabs on X11 and per-window key controllers elsewhere.
#include "platform/gtk/global_shortcuts.h"

#include <gdk/x11/gdkx.h>

namespace gtkp {
namespace {

// Caps Lock and Num Lock (Mod2 on practically every X server) must not stop the shortcut, so
// each grab is made once for every combination of them.
constexpr unsigned kLockCombinations[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
// The four modifiers a shortcut may use, in X bits and in GDK bits; masking with them drops Caps
// Lock, Num Lock and others from comparisons.
constexpr unsigned kRelevantModifiers = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;
constexpr GdkModifierType kGdkRelevantModifiers =
    GdkModifierType(GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_ALT_MASK | GDK_SUPER_MASK);

// Maps each of the four GDK modifiers to its X bit, for example Ctrl+Alt to ControlMask |
// Mod1Mask.
unsigned xModifiersOf(GdkModifierType modifiers) {
  unsigned x = 0;
  if (modifiers & GDK_SHIFT_MASK) x |= ShiftMask;
  if (modifiers & GDK_CONTROL_MASK) x |= ControlMask;
  if (modifiers & GDK_ALT_MASK) x |= Mod1Mask;
  if (modifiers & GDK_SUPER_MASK) x |= Mod4Mask;
  return x;
}

std::string describeXError(Display* display, int code) {
  char text[256] = {};
  XGetErrorText(display, code, text, sizeof text);
  return text;
}

}  // namespace

// Only an X11 display takes root grabs and listens to raw X events; on other displays shortcuts
// work through AttachTo.
GlobalShortcuts::GlobalShortcuts(GdkDisplay* display) : display_(display) {
  x11_ = display && GDK_IS_X11_DISPLAY(display);
  if (x11_) xeventHandler_ = g_signal_connect(display, "xevent", G_CALLBACK(onXevent), this);
}

GlobalShortcuts::~GlobalShortcuts() {
  Clear();
  if (xeventHandler_) g_signal_handler_disconnect(display_, xeventHandler_);
}

// Parses the accelerator, keeps only the four relevant modifiers, and on X11 grabs the key on the
// root window. The entry is added only after every step succeeds, so a failed call leaves no
// trace. Registering the same accelerator twice keeps both entries, and the first one wins.
lumeno::Result<void> GlobalShortcuts::Register(std::string_view accelerator, std::function<void()> handler) {
  std::string text(accelerator);
  Entry entry;
  if (!gtk_accelerator_parse(text.c_str(), &entry.keyval, &entry.modifiers) || entry.keyval == 0)
    return lumeno::Fail("无法识别的快捷键 \"" + text + "\"");
  entry.modifiers = GdkModifierType(entry.modifiers & kGdkRelevantModifiers);
  entry.handler = std::move(handler);

  if (x11_) {
    Display* display = gdk_x11_display_get_xdisplay(display_);
    // The lower-case keyval gives the key's keycode, so the same physical key is found whatever
    // case the parse produced.
    entry.keycode = XKeysymToKeycode(display, gdk_keyval_to_lower(entry.keyval));
    if (entry.keycode == 0) return lumeno::Fail("键盘上没有快捷键 \"" + text + "\" 的按键");
    entry.xModifiers = xModifiersOf(entry.modifiers);
    ::Window root = gdk_x11_display_get_xrootwindow(display_);

    gdk_x11_display_error_trap_push(display_);
    for (unsigned locks : kLockCombinations)
      XGrabKey(display, static_cast<int>(entry.keycode), entry.xModifiers | locks, root, False, GrabModeAsync,
               GrabModeAsync);
    // XSync makes any grab error arrive before the trap is popped; without it the error could come
    // later and go uncaught.
    XSync(display, False);
    int error = gdk_x11_display_error_trap_pop(display_);
    if (error != 0) {
      // Undo the combinations that did succeed, so no half grab is left behind.
      gdk_x11_display_error_trap_push(display_);
      for (unsigned locks : kLockCombinations)
        XUngrabKey(display, static_cast<int>(entry.keycode), entry.xModifiers | locks, root);
      gdk_x11_display_error_trap_pop_ignored(display_);
      // BadAccess means another client already holds that grab.
      if (error == BadAccess) return lumeno::Fail("快捷键 \"" + text + "\" 已被其他程序占用");
      return lumeno::Fail("注册快捷键 \"" + text + "\" 失败: " + describeXError(display, error));
    }
  }
  entries_->push_back(std::move(entry));
  return {};
}

// Matches X key presses against the grabs. Masking the state means Caps Lock or Num Lock do not
// stop a match. Returning true stops GDK from handling the event further.
gboolean GlobalShortcuts::onXevent(GdkDisplay*, gpointer data, gpointer self) {
  auto* shortcuts = static_cast<GlobalShortcuts*>(self);
  auto* event = static_cast<XEvent*>(data);
  if (event->type != KeyPress) return false;
  const XKeyEvent& key = event->xkey;
  for (const Entry& entry : *shortcuts->entries_) {
    if (key.keycode == entry.keycode && (key.state & kRelevantModifiers) == entry.xModifiers) {
      // Copied: the handler may register or clear shortcuts.
      std::function<void()> handler = entry.handler;
      handler();
      return true;
    }
  }
  return false;
}

// On X11 nothing is added, since the root grabs already catch the keys. Elsewhere a capture-phase
// controller sees the keys before the window's focused child.
void GlobalShortcuts::AttachTo(GtkWindow* window) {
  if (x11_) return;
  GtkEventController* controller = gtk_event_controller_key_new();
  gtk_event_controller_set_propagation_phase(controller, GTK_PHASE_CAPTURE);
  // A heap copy of the shared pointer keeps the entry list alive for as long as the controller's
  // handler, even past this object; the destroy notify frees it.
  auto* entries = new std::shared_ptr<Entries>(entries_);
  g_signal_connect_data(
      controller, "key-pressed", G_CALLBACK(onKeyPressed), entries,
      [](gpointer data, GClosure*) { delete static_cast<std::shared_ptr<Entries>*>(data); }, GConnectFlags(0));
  gtk_widget_add_controller(GTK_WIDGET(window), controller);
}

gboolean GlobalShortcuts::onKeyPressed(GtkEventControllerKey*, guint keyval, guint, GdkModifierType state,
                                       gpointer data) {
  const Entries& entries = **static_cast<std::shared_ptr<Entries>*>(data);
  for (const Entry& entry : entries) {
    // Both keyvals are lowered, so Ctrl+Shift+a, which reports 'A', still matches an entry stored
    // as 'a'.
    if (gdk_keyval_to_lower(keyval) == gdk_keyval_to_lower(entry.keyval) &&
        (state & kGdkRelevantModifiers) == entry.modifiers) {
      std::function<void()> handler = entry.handler;
      handler();
      return true;
    }
  }
  return false;
}

// Ungrabs every lock combination of every entry, ignoring errors, then empties the shared list,
// which the window controllers see as well.
void GlobalShortcuts::Clear() {
  if (x11_) {
    Display* display = gdk_x11_display_get_xdisplay(display_);
    ::Window root = gdk_x11_display_get_xrootwindow(display_);
    gdk_x11_display_error_trap_push(display_);
    for (const Entry& entry : *entries_)
      for (unsigned locks : kLockCombinations)
        XUngrabKey(display, static_cast<int>(entry.keycode), entry.xModifiers | locks, root);
    XSync(display, False);
    gdk_x11_display_error_trap_pop_ignored(display_);
  }
  entries_->clear();
}

}  // namespace gtkp
