// ui::Context: what a view function builds a frame with. A window's view is a function
// `void(ui::Context&)` called for every frame; it opens and closes elements (elements.h) that
// form the frame's element tree. A frame runs its phases in this order:
//   input replay (against the previous frame's rectangles) → build (the view) → layout →
//   hitboxes → paint (draw list) → hosted widgets → deferred handlers (cx.Defer).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <typeinfo>

#include "platform/ui/geometry.h"
#include "platform/ui/id.h"
#include "platform/ui/input.h"
#include "platform/ui/response.h"
#include "platform/ui/style.h"
#include "platform/ui/theme.h"

namespace ui {

class Surface;
struct FrameState;

enum class Direction : std::uint8_t { Row, Column };

// What kind of interaction a container takes part in.
enum class Interaction : std::uint8_t {
  None,       // plain box: only hovered is reported
  Pressable,  // takes presses and clicks (innermost pressable wins)
  Scroll,     // takes wheel events (innermost scroll area wins)
};

class Context {
 public:
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  ~Context();

  // --- The frame ---------------------------------------------------------------------------
  bool InFrame() const;
  Size WindowSize() const;
  float Scale() const;
  // Counts frames; the first frame is 1.
  std::uint64_t Generation() const;

  // The frame's theme: starts as the platform's default theme (light or dark) and may be
  // replaced by the view (UseLibraryTheme, theme::ApplyTheme). Null outside a frame.
  Theme* CurrentTheme();
  // The current theme, or the light palette outside a frame.
  const Theme& ActiveTheme() const;
  const Theme& DefaultTheme() const;
  void SetTheme(const Theme& theme);

  // Runs `handler` once the frame is built (after layout and paint), in call order. State it
  // changes is shown by a follow-up frame, which is requested automatically.
  void Defer(std::function<void()> handler);
  // Asks for another frame after this one even without new input.
  void RequestFrame();

  // --- Keyboard ----------------------------------------------------------------------------
  // Takes a key pressed since the last frame that the toolkit and the elements built so far
  // left alone (Escape after popups closed, say); true once per press.
  bool TakeKey(KeyCode key);
  // Gives `id` (an element of this frame or the next) the keyboard focus.
  void RequestFocus(Id id);
  // Whether the keyboard moved the focus last (focus rings show), not the pointer.
  bool FocusVisible() const;

  // --- Ids ---------------------------------------------------------------------------------
  // The id children opened now would descend from (the innermost element or PushId scope).
  Id CurrentId() const;
  // The id the next element opened here would get, with `key` or by position.
  Id NextId(Key key = {}) const;
  // A scope for ids without an element, e.g. one per record in a loop: PushId(cx, record.ID).
  void PushId(Key key);
  void PopId();

  // --- Elements (low level; elements.h wraps these) ----------------------------------------
  // Opens a container; children opened until CloseElement belong to it. Returns its response
  // (hovered for plain boxes; pressed/clicked/doubleClicked for pressables).
  Response OpenElement(Direction direction, const Style& style, Interaction interaction = Interaction::None);
  void CloseElement();
  // The response the next element opened here would get (so its style can depend on it).
  Response PeekResponse(Key key = {}) const;
  // Rectangle of an element in the previous frame's layout.
  std::optional<Rect> PreviousRect(Id id) const;
  // The id of the element opened or added last.
  Id LastId() const;

  // --- Pointer -----------------------------------------------------------------------------
  Point PointerPosition() const;
  bool PointerInWindow() const;
  bool PointerDown() const;

  // --- Retained state ----------------------------------------------------------------------
  // Per-(id, type) scraps that survive between frames while a frame touches them; a frame that
  // does not touch one drops it at its end. Only UI scraps belong here, never the product's data.
  template <class T>
  T& State(Id id) {
    return *static_cast<T*>(stateSlot(
        id, typeid(T), []() -> void* { return new T(); }, [](void* value) { delete static_cast<T*>(value); }));
  }

  // The toolkit's own per-frame machinery (elements and components use it).
  FrameState& Internals() { return *state_; }
  const FrameState& Internals() const { return *state_; }

 private:
  friend class Surface;
  Context();
  void* stateSlot(Id id, const std::type_info& type, void* (*make)(), void (*destroy)(void*));

  std::unique_ptr<FrameState> state_;
};

// RAII id scope: `ui::IdScope scope(cx, project.ID);`
class IdScope {
 public:
  IdScope(Context& cx, Key key) : cx_(cx) { cx_.PushId(key); }
  ~IdScope() { cx_.PopId(); }
  IdScope(const IdScope&) = delete;
  IdScope& operator=(const IdScope&) = delete;

 private:
  Context& cx_;
};

inline void PushId(Context& cx, Key key) { cx.PushId(key); }
inline void PopId(Context& cx) { cx.PopId(); }

}  // namespace ui
