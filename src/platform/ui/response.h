// What an interactive element reports to the view that built it.
//
// Hit testing uses the rectangles of the PREVIOUS frame's layout: an element can only be hovered
// or pressed from its second frame on. The input events that arrived since the last frame are
// replayed in order at the start of a frame, against those rectangles:
//
//   event (since last frame)             | in the frame built next
//   -------------------------------------+---------------------------------------------------
//   pointer over the element             | hovered (every frame while it stays there; also
//                                        |   while over a child; not under a popup layer)
//   press on it (innermost pressable)    | pressed (every frame until the release)
//   release on it, after a press on it   | clicked (that frame only; pressed is false again)
//   release elsewhere                    | nothing: the press is cancelled
//   second press of a double-click on it | doubleClicked (that frame only; the release after it
//                                        |   also reports clicked)
//   value edited by the user             | changed (that frame only; the bound value already
//                                        |   holds the new value)
//   Enter in a text input                | submitted (that frame only)
//   Enter or Space while it is focused   | clicked (that frame only), like a press and release
//   keyboard focus on it (Tab, arrows,   | focused (every frame while it keeps the focus; the
//     a press, assistive technology)     |   toolkit draws the ring after keyboard use)
//
// Only the innermost pressable element under the pointer takes a press: a button inside a
// clickable card clicks the button, never the card. Press and release may arrive in one batch:
// the frame then reports clicked without ever reporting pressed.
#pragma once

#include "platform/ui/geometry.h"
#include "platform/ui/id.h"

namespace ui {

struct Response {
  Id id = 0;
  bool hovered = false;
  bool pressed = false;
  bool clicked = false;
  bool doubleClicked = false;
  bool changed = false;
  bool submitted = false;
  bool focused = false;
  Rect rect;  // the element's rectangle in the previous frame (empty in its first frame)
};

}  // namespace ui
