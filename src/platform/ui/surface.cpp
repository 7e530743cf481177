// ui::Surface: one frame from input replay to deferred handlers.
#include "platform/ui/surface.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "platform/ui/error_handler.h"
#include "platform/ui/frame_state.h"

namespace ui {
namespace {

// Pointer travel (logical pixels) before a press on a window-drag region becomes a move.
constexpr float kDragThreshold = 4;

// Searches the hitboxes from the topmost down and returns the first one under `p` with any of
// `flags`. The search stops at a popup layer's root (layer > 0) that covers `p`.
const Hit* hitAt(const std::vector<Hit>& hits, Point p, std::uint8_t flags) {
  for (auto hit = hits.rbegin(); hit != hits.rend(); ++hit) {
    if (!hit->visible.Contains(p)) continue;
    if (hit->flags & flags) return &*hit;
    if ((hit->flags & Hit::kLayerRoot) && hit->layer > 0) return nullptr;
  }
  return nullptr;
}

// Clears only per-frame data. The active press, pointer, focus, previous hitboxes and persistent
// states are kept across frames.
void resetFrame(FrameState& state, FrameOutput& output) {
  state.nodes.clear();
  state.roots.clear();
  state.scopes.clear();
  state.open.clear();
  state.seen.Clear();
  state.texts.clear();
  state.deferred.clear();
  state.frameRequested = false;
  state.lastNode = -1;
  state.records.clear();
  state.clicked.clear();
  state.doubleClicked.clear();
  state.presses.clear();
  state.wheel.clear();
  state.keys.clear();
  state.focusMoved = false;
  state.currentFocus.clear();
  state.currentModalLayer = 0;
  state.edits.clear();
  state.submits.clear();
  state.focusChanges.clear();
  output.drawList.Clear();
  output.hosted.clear();
  output.released.clear();
  output.dialogs.clear();
  output.windowRequests.clear();
  output.cursor = Cursor::Default;
  output.tooltip.reset();
  output.focus = {};
  output.needsAnotherFrame = false;
}

// Replays the events against the previous frame's hitboxes.
void replay(FrameState& state, FrameOutput& output, std::span<const InputEvent> events) {
  // A press can outlive its frame, so whether the held element is a pure window-drag region is
  // recomputed from the previous hitboxes.
  bool activeIsDrag = false;
  if (state.active != 0) {
    const Hit* activeHit = nullptr;
    for (const Hit& hit : state.previousHits) {
      if (hit.id == state.active) activeHit = &hit;
    }
    activeIsDrag =
        activeHit != nullptr && (activeHit->flags & Hit::kWindowDrag) && !(activeHit->flags & Hit::kPressable);
  }
  for (const InputEvent& event : events) {
    if (const auto* moved = std::get_if<PointerMoved>(&event)) {
      state.pointer = moved->position;
      state.pointerIn = true;
      // A press on a drag region becomes a window move once the pointer has travelled more than
      // kDragThreshold from the press point. It is requested only once per press, since
      // moveRequested is set.
      if (activeIsDrag && state.pointerDown && !state.moveRequested &&
          std::hypot(state.pointer.x - state.pressPosition.x, state.pointer.y - state.pressPosition.y) >
              kDragThreshold) {
        output.windowRequests.push_back(
            {WindowRequest::Kind::BeginMove, state.pressPosition, state.pressButton, state.pressTime});
        state.moveRequested = true;
      }
    } else if (std::holds_alternative<PointerLeft>(event)) {
      state.pointerIn = false;
    } else if (const auto* pressed = std::get_if<PointerPressed>(&event)) {
      state.pointer = pressed->position;
      state.pointerIn = true;
      // Presses of every button are recorded, but only the primary button goes on to start an
      // active press.
      state.presses.push_back(pressed->position);
      if (pressed->button != MouseButton::Primary) continue;
      state.pointerDown = true;
      state.pressPosition = pressed->position;
      state.pressButton = pressed->button;
      state.pressTime = pressed->time;
      state.moveRequested = false;
      // The innermost pressable or drag region under the pointer becomes the active element; 0
      // when there is none.
      const Hit* target = hitAt(state.previousHits, pressed->position, Hit::kPressable | Hit::kWindowDrag);
      state.active = target != nullptr ? target->id : 0;
      // The pointer hides the focus ring; a pressed focusable element takes the focus, as GTK's
      // buttons do, so the keyboard goes on from there.
      state.focusVisible = false;
      if (target != nullptr && (target->flags & Hit::kPressable)) {
        for (const FocusEntry& entry : state.previousFocus) {
          // Hosted widgets are left out: they handle their own focus.
          if (entry.id == target->id && !entry.hosted) state.RequestFocus(entry.id);
        }
      }
      activeIsDrag = target != nullptr && (target->flags & Hit::kWindowDrag) && !(target->flags & Hit::kPressable);
      if (target != nullptr && pressed->clickCount >= 2) {
        state.doubleClicked.push_back(target->id);
        // A double-click on a pure drag region toggles maximise and cancels the press, so the
        // release that follows does not also act on it.
        if (activeIsDrag) {
          output.windowRequests.push_back(
              {WindowRequest::Kind::ToggleMaximise, pressed->position, pressed->button, pressed->time});
          state.active = 0;
          activeIsDrag = false;
        }
      }
    } else if (const auto* released = std::get_if<PointerReleased>(&event)) {
      state.pointer = released->position;
      if (released->button != MouseButton::Primary) continue;
      state.pointerDown = false;
      const Hit* target = hitAt(state.previousHits, released->position, Hit::kPressable | Hit::kWindowDrag);
      // A click needs the release over the same pressable that took the press. A release anywhere
      // else only cancels.
      if (state.active != 0 && target != nullptr && target->id == state.active && (target->flags & Hit::kPressable)) {
        state.clicked.push_back(state.active);
      }
      state.active = 0;
      activeIsDrag = false;
    } else if (const auto* wheel = std::get_if<WheelScrolled>(&event)) {
      state.pointer = wheel->position;
      state.pointerIn = true;
      if (const Hit* target = hitAt(state.previousHits, wheel->position, Hit::kScroll)) {
        state.wheel.emplace_back(target->id, wheel->delta.y);
      }
    } else if (const auto* key = std::get_if<KeyPressed>(&event)) {
      ReplayKey(state, *key);
    } else if (const auto* focused = std::get_if<ElementFocused>(&event)) {
      state.focused = focused->id;
    } else if (const auto* activated = std::get_if<ElementActivated>(&event)) {
      state.clicked.push_back(activated->id);
    } else if (const auto* edit = std::get_if<TextEdited>(&event)) {
      state.edits.push_back(*edit);
    } else if (const auto* submit = std::get_if<TextSubmitted>(&event)) {
      state.submits.push_back(submit->id);
    } else if (const auto* focus = std::get_if<TextFocusChanged>(&event)) {
      state.focusChanges.push_back(*focus);
      if (focus->focused) {
        state.focused = focus->id;
      } else if (state.focused == focus->id) {
        state.focused = 0;
      }
    } else if (const auto* answer = std::get_if<DialogAnswered>(&event)) {
      auto track = state.dialogTracks.find(answer->id);
      // An answer to a dialog the view no longer asks for, or to an older showing, is stale.
      if (track != state.dialogTracks.end() && track->second.serial == answer->serial) {
        track->second.answer = answer->button;
      }
    }
  }
  // Views react to these while they build, after parts of the frame are already built: the
  // next frame shows the whole result.
  if (!state.clicked.empty() || !state.doubleClicked.empty() || !state.edits.empty() || !state.submits.empty() ||
      !state.wheel.empty() || !state.presses.empty() || !state.keys.empty() || !state.focusChanges.empty()) {
    state.frameRequested = true;
  }
  for (const InputEvent& event : events) {
    // A dialog answer also asks for another frame, so the view can read the answer.
    if (std::holds_alternative<DialogAnswered>(event)) state.frameRequested = true;
  }
  // topLayer is the highest layer whose root hitbox covers the pointer; it stays 0 when the
  // pointer is outside.
  state.topLayer = 0;
  if (state.pointerIn) {
    for (const Hit& hit : state.previousHits) {
      if ((hit.flags & Hit::kLayerRoot) && hit.visible.Contains(state.pointer)) {
        state.topLayer = std::max(state.topLayer, hit.layer);
      }
    }
  }
}

// The root is always node 0 and fills the window size. Views open their elements under it.
void openRoot(FrameState& state) {
  Node& root = state.nodes.emplace_back();
  root.id = kRootId;
  root.direction = Direction::Column;
  root.style.width = state.size.width;
  root.style.height = state.size.height;
  state.roots.push_back(0);
  state.open.push_back(0);
  state.scopes.push_back({kRootId, 0, 0});
  state.seen.Insert(kRootId);
}

void closeAll(FrameState& state) {
  // Left-open elements are reported in preference to unbalanced PushId; either way both stacks are
  // emptied.
  if (state.open.size() > 1) {
    ReportError(Misuse::Unbalanced,
                fmt::format("{} element(s) left open at the end of the view", state.open.size() - 1));
  } else if (state.scopes.size() > 1) {
    ReportError(Misuse::Unbalanced, "PushId without a matching PopId at the end of the view");
  }
  state.open.clear();
  state.scopes.clear();
}

// Drops everything not touched during this frame's build, since touched entries carry the current
// generation. Expired states are destroyed, expired hosted widgets are reported in
// output.released, and expired dialog tracks are dropped.
void expire(FrameState& state, FrameOutput& output) {
  for (auto entry = state.states.begin(); entry != state.states.end();) {
    if (entry->second.generation != state.generation) {
      entry->second.destroy(entry->second.value);
      entry = state.states.erase(entry);
    } else {
      ++entry;
    }
  }
  for (auto track = state.hostedTracks.begin(); track != state.hostedTracks.end();) {
    if (track->second.generation != state.generation) {
      output.released.push_back({track->first, track->second.kind});
      track = state.hostedTracks.erase(track);
    } else {
      ++track;
    }
  }
  for (auto track = state.dialogTracks.begin(); track != state.dialogTracks.end();) {
    if (track->second.generation != state.generation) {
      track = state.dialogTracks.erase(track);
    } else {
      ++track;
    }
  }
}

}  // namespace

Surface::Surface(View view) : context_(new Context()), view_(std::move(view)) {
  context_->Internals().output = new FrameOutput();
}

Surface::~Surface() { delete context_->Internals().output; }

void Surface::SetView(View view) { view_ = std::move(view); }

const FrameOutput& Surface::Frame(Size size, float scale, std::span<const InputEvent> events,
                                  const Theme& defaultTheme) {
  FrameState& state = context_->Internals();
  FrameOutput& output = *state.output;
  // A nested call leaves the frame in progress untouched and returns the output as it currently
  // stands.
  if (state.inFrame) {
    ReportError(Misuse::NestedFrame, "Surface::Frame called while a frame is being built");
    return output;
  }
  resetFrame(state, output);
  // The generation must advance before the view runs, so everything the view touches is stamped
  // new and expire can tell it apart.
  ++state.generation;
  state.size = size;
  // Falls back to 1 when the scale is zero or negative.
  state.scale = scale > 0 ? scale : 1;
  state.defaultTheme = defaultTheme;
  state.theme = defaultTheme;
  // Input is replayed before the view builds, so the view sees this frame's clicks and edits.
  replay(state, output, events);

  state.inFrame = true;
  openRoot(state);
  if (view_) view_(*context_);
  closeAll(state);

  LayoutFrame(state);
  PaintFrame(state, output);
  SettleFocus(state, output);
  // The hitboxes, rects and hit texts just painted become "previous", which the next frame's
  // replay tests input against.
  std::swap(state.previous, state.current);
  state.current.Clear();
  std::swap(state.previousHits, state.currentHits);
  state.currentHits.clear();
  std::swap(state.previousHitTexts, state.currentHitTexts);
  state.currentHitTexts.clear();
  expire(state, output);
  state.inFrame = false;

  // Handlers run once the frame is built; what they change shows in the next frame.
  std::vector<std::function<void()>> deferred;
  // Swapped out before running, so each handler runs once per frame.
  deferred.swap(state.deferred);
  for (auto& handler : deferred) handler();
  // Another frame is requested after input, so the view's reactions show, and after handlers,
  // since their changes show only then.
  output.needsAnotherFrame = state.frameRequested || !deferred.empty();
  return output;
}

const FrameOutput& Surface::LastOutput() const { return *context_->Internals().output; }

std::span<const ElementRecord> Surface::Elements() const { return context_->Internals().records; }

Context& Surface::GetContext() { return *context_; }

}  // namespace ui
