// Key presses of a window seen before its focused widget: a capture-phase key controller and a
// click gesture for the mouse's side buttons, translated into ui::KeyChord.
#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "platform/ui/handles.h"

namespace gtkp {

// The chord of a key event: its name in lower case, keypad and shifted variants folded onto the
// main keys ("kp_add" and "equal" → "plus", "iso_left_tab" → "tab", "kp_1" → "1").
ui::KeyChord ChordOf(guint keyval, GdkModifierType state);

// Calls `dispatch` for every key press in `window`, for its side-button presses ("back",
// "forward") and for Ctrl+wheel (as Ctrl+plus or Ctrl+minus) where `zooms` says yes of the widget
// under the pointer (a page); what it takes (returns true) goes no further.
void CaptureShortcuts(GtkWindow* window, std::function<bool(const ui::KeyChord&)> dispatch,
                      std::function<bool(GtkWidget* under)> zooms);

}  // namespace gtkp
