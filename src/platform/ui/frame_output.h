// What a frame hands back to the backend besides the draw list: hosted native widgets, dialog
// and window requests, the pointer shape and the tooltip.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/draw_list.h"
#include "platform/ui/geometry.h"
#include "platform/ui/handles.h"
#include "platform/ui/id.h"
#include "platform/ui/input.h"
#include "platform/ui/style.h"

namespace ui {

// Hosted widgets are native widgets the backend places over the drawing area.
//
// Protocol, per frame:
//  - every widget built in the frame is listed in FrameOutput::hosted with its rectangle;
//    the backend creates a widget for an id it has not seen, and positions every listed one;
//  - a listed widget with visible == false (scrolled out, covered by a popup) is hidden;
//  - a widget of a previous frame that is not listed is hidden, and one listed in
//    FrameOutput::released is destroyed (its id expired);
//  - an id keeps its kind for life; a view asking for another kind under the same id is an error.
// Text inputs: the backend reports the user's edits as TextEdited{id, full text}, Enter as
// TextSubmitted{id} and focus changes as TextFocusChanged; it sets the widget's text to `text`
// only when `setText` is true (on creation and when the bound string changed in code).
enum class HostedKind : std::uint8_t { TextInput, WebView };

struct HostedWidget {
  Id id = 0;
  HostedKind kind = HostedKind::TextInput;
  Rect rect;  // where the widget goes, logical pixels
  Rect clip;  // the visible part of rect (the backend may clip or hide when it differs)
  bool visible = true;
  // Text input.
  std::string text;         // the text the widget should hold
  bool setText = false;     // true: replace the widget's text with `text`
  std::string placeholder;  // shown while empty
  std::string label;        // accessible name
  bool focus = false;       // true once, when the toolkit moves the keyboard focus to it
  float fontSize = 14;
  // Web view.
  std::shared_ptr<WebView> webView;
};

struct HostedRelease {
  Id id = 0;
  HostedKind kind = HostedKind::TextInput;
};

inline constexpr int kDialogDismissed = -1;

// A modal alert dialog the backend shows natively over the window. Listed in every frame while
// the view asks for it. The backend shows a dialog for each (id, serial) it has not shown yet,
// answers with DialogAnswered{id, serial, button or kDialogDismissed}, and closes a dialog whose
// (id, serial) is no longer listed.
struct DialogRequest {
  Id id = 0;
  std::uint64_t serial = 0;
  std::string title;
  std::string message;
  std::vector<std::string> buttons;
  int defaultButton = -1;  // index into buttons, or -1 for none
};

// Window operations a view asked for with the pointer.
struct WindowRequest {
  enum class Kind : std::uint8_t {
    BeginMove,       // start an interactive move (press-drag on a window-drag region)
    ToggleMaximise,  // double-click on a window-drag region
  };
  Kind kind = Kind::BeginMove;
  Point position;  // where the press happened
  MouseButton button = MouseButton::Primary;
  std::uint32_t time = 0;  // the press event's timestamp
};

struct Tooltip {
  std::string text;
  Rect anchor;  // the hovered element's rectangle
};

// Where the keyboard focus is. The toolkit decides the order (Tab, arrows); the backend follows:
// when `moved`, it gives the native keyboard focus to the hosted widget (HostedWidget::focus is
// set too) or, for a drawn element, to the drawing area or the element's stand-in.
struct FocusOutput {
  Id id = 0;             // the focused element, drawn or hosted; 0: none
  bool drawn = false;    // the focused element is drawn by the toolkit (not a hosted widget)
  bool visible = false;  // the keyboard moved it: the toolkit draws the ring
  bool moved = false;    // the toolkit moved it in this frame
};

struct FrameOutput {
  DrawList drawList;
  std::vector<HostedWidget> hosted;
  std::vector<HostedRelease> released;
  std::vector<DialogRequest> dialogs;
  std::vector<WindowRequest> windowRequests;
  Cursor cursor = Cursor::Default;
  std::optional<Tooltip> tooltip;
  FocusOutput focus;
  // Build another frame soon (after this one is shown) even without new input: state changed
  // during this frame that the next one must show.
  bool needsAnotherFrame = false;
};

}  // namespace ui
