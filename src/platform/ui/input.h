// Input events a backend hands to Surface::Frame: everything that happened since the last frame,
// in order. Positions are logical pixels relative to the window's top-left corner.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "platform/ui/geometry.h"
#include "platform/ui/id.h"

namespace ui {

enum class MouseButton : std::uint8_t { Primary = 1, Middle = 2, Secondary = 3 };

// The pointer moved (or entered the window).
struct PointerMoved {
  Point position;
};

// The pointer left the window: nothing is hovered any more.
struct PointerLeft {};

// A button went down. `clickCount` is 2 for the second press of a double-click (the backend's
// own double-click detection decides). `time` is the event's timestamp, echoed back in a
// WindowRequest so the backend can start a window move with it.
struct PointerPressed {
  Point position;
  MouseButton button = MouseButton::Primary;
  int clickCount = 1;
  std::uint32_t time = 0;
};

struct PointerReleased {
  Point position;
  MouseButton button = MouseButton::Primary;
};

// Wheel or touchpad scroll over `position`; `delta.y` > 0 scrolls the content up (shows what is
// below). Logical pixels: a backend multiplies discrete wheel steps by its line height.
struct WheelScrolled {
  Point position;
  Point delta;
};

enum class KeyCode : std::uint8_t {
  Other,
  Escape,
  Enter,
  Space,
  Tab,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Backspace
};

// A key pressed while the drawing area (or an element's accessible stand-in) has the keyboard
// focus, or one a hosted widget passes on: a text input passes Tab, Escape, Up, Down and
// Backspace while it is empty; a web view passes the Tab that leaves it.
struct KeyPressed {
  KeyCode key = KeyCode::Other;
  bool shift = false;
  Id from = 0;  // the hosted widget that passed it on; 0: the drawing area
};

// The platform moved the keyboard focus to a drawn element's stand-in (an assistive
// technology, or a click the backend routed there).
struct ElementFocused {
  Id id = 0;
};

// An assistive technology asked an element for its default action: it is clicked.
struct ElementActivated {
  Id id = 0;
};

// A hosted text input's text changed by the user (typing, paste, IME commit): the full new text.
struct TextEdited {
  Id id = 0;
  std::string text;
};

// Enter pressed in a hosted text input.
struct TextSubmitted {
  Id id = 0;
};

// A hosted widget (text input or web view) gained or lost the keyboard focus.
struct TextFocusChanged {
  Id id = 0;
  bool focused = false;
};

// The user answered the alert dialog shown for request (id, serial): the index of the chosen
// button, or kDialogDismissed when it was closed without choosing.
struct DialogAnswered {
  Id id = 0;
  std::uint64_t serial = 0;
  int button = -1;
};

using InputEvent =
    std::variant<PointerMoved, PointerLeft, PointerPressed, PointerReleased, WheelScrolled, KeyPressed, ElementFocused,
                 ElementActivated, TextEdited, TextSubmitted, TextFocusChanged, DialogAnswered>;

}  // namespace ui
