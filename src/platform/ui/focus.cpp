// Keyboard focus: the toolkit keeps the focus itself, by id like hover, and decides where Tab,
// the arrow keys and the scroll keys take it, against the focus order the previous frame's
// painting collected (drawn pressables and hosted widgets in reading order). The backend only
// follows (FrameOutput::focus).
#include <algorithm>

#include "platform/ui/frame_state.h"

namespace ui {
namespace {

// Space kept between a focused element and the edge of the area scrolled to show it.
constexpr float kRevealMargin = 8;
// Home and End scroll by more than any content is tall; the areas clamp.
constexpr float kToTheEnd = 1e9f;
// A page is this share of the visible height, so a line of context stays.
constexpr float kPageShare = 0.9f;

int indexOf(const std::vector<FocusEntry>& order, Id id) {
  if (id == 0) return -1;
  for (int index = 0; index < static_cast<int>(order.size()); ++index) {
    if (order[index].id == id) return index;
  }
  return -1;
}

// Scrolls the focused element's nearest scroll area so the element shows whole.
void reveal(FrameState& state, const FocusEntry& entry) {
  if (entry.scroll == 0) return;
  const PreviousElement* area = state.previous.Find(entry.scroll);
  if (area == nullptr) return;
  const Rect& view = area->rect;
  float delta = 0;
  if (entry.rect.y < view.y) {
    delta = entry.rect.y - view.y - kRevealMargin;
  } else if (entry.rect.Bottom() > view.Bottom()) {
    delta = std::min(entry.rect.Bottom() - view.Bottom() + kRevealMargin, entry.rect.y - view.y);
  }
  if (delta != 0) state.wheel.emplace_back(entry.scroll, delta);
}

void focusOn(FrameState& state, const FocusEntry& entry) {
  state.RequestFocus(entry.id);
  state.focusMoved = true;
  state.focusVisible = true;
  reveal(state, entry);
}

// Tab and Shift+Tab: the next or previous element in reading order, wrapping around. While a
// popup with a click-catcher is open, the focus stays in it.
void moveInOrder(FrameState& state, int current, bool backwards) {
  const std::vector<FocusEntry>& order = state.previousFocus;
  auto candidate = [&](int index) { return state.modalLayer == 0 || order[index].layer > state.modalLayer; };
  int count = static_cast<int>(order.size());
  if (count == 0) return;
  int start;
  if (current >= 0) {
    start = backwards ? current - 1 : current + 1;
  } else if (state.focusIndex >= 0) {
    // The focused element went away (scrolled out, closed): go on from where it was.
    start = backwards ? std::min(state.focusIndex, count) - 1 : std::min(state.focusIndex, count - 1);
  } else {
    start = backwards ? count - 1 : 0;
  }
  for (int step = 0; step < count; ++step) {
    int index = ((start + (backwards ? -step : step)) % count + count) % count;
    if (candidate(index) && index != current) {
      focusOn(state, order[index]);
      return;
    }
  }
}

// Arrow keys inside a list, a strip or a grid move among the group's own elements (not the
// buttons nested in them). A grid moves by cells and rows and may have to build the target row
// first, so it gets a request that GridView and SettleFocus carry out.
bool moveByArrow(FrameState& state, int current, KeyCode key) {
  const std::vector<FocusEntry>& order = state.previousFocus;
  const FocusEntry& entry = order[current];
  if (entry.group == 0) return false;
  if (entry.grid) {
    int step = key == KeyCode::Left    ? -1
               : key == KeyCode::Right ? 1
               : key == KeyCode::Up    ? -entry.columns
                                       : entry.columns;
    int target = entry.cell + step;
    if (target >= 0) {
      state.gridFocus = {entry.group, target};
      state.focusVisible = true;
      state.RequestFrame();
    }
    return true;
  }
  bool vertical = entry.arrows == Arrows::Vertical;
  bool forward;
  if (vertical && (key == KeyCode::Up || key == KeyCode::Down)) {
    forward = key == KeyCode::Down;
  } else if (!vertical && (key == KeyCode::Left || key == KeyCode::Right)) {
    forward = key == KeyCode::Right;
  } else {
    return false;
  }
  // The group member holding the focus: the element itself, or the one it is nested in.
  int member = current;
  while (member > 0 && order[member].nested && order[member - 1].group == entry.group) --member;
  for (int index = member + (forward ? 1 : -1); index >= 0 && index < static_cast<int>(order.size());
       index += forward ? 1 : -1) {
    if (order[index].group == entry.group && !order[index].nested) {
      focusOn(state, order[index]);
      break;
    }
  }
  return true;
}

// Home, End, PageUp and PageDown scroll the area holding the focus, else the one under the
// pointer, else the largest one of the window.
bool scrollByKey(FrameState& state, int current, KeyCode key) {
  Id target = current >= 0 ? state.previousFocus[current].scroll : 0;
  if (target == 0 && state.pointerIn) target = state.HitAt(state.pointer, Hit::kScroll);
  if (target == 0) {
    float largest = 0;
    for (const Hit& hit : state.previousHits) {
      float area = hit.visible.width * hit.visible.height;
      if ((hit.flags & Hit::kScroll) && hit.layer == 0 && area > largest) {
        largest = area;
        target = hit.id;
      }
    }
  }
  const PreviousElement* area = target != 0 ? state.previous.Find(target) : nullptr;
  if (area == nullptr) return false;
  float page = std::max(1.0f, area->rect.height * kPageShare);
  float delta = key == KeyCode::Home     ? -kToTheEnd
                : key == KeyCode::End    ? kToTheEnd
                : key == KeyCode::PageUp ? -page
                                         : page;
  state.wheel.emplace_back(target, delta);
  return true;
}

}  // namespace

void ReplayKey(FrameState& state, const KeyPressed& key) {
  KeyEntry& entry = state.keys.emplace_back(KeyEntry{key, false});
  // A key a hosted widget passed on comes from the focused widget.
  if (key.from != 0) state.focused = key.from;
  int current = indexOf(state.previousFocus, state.focused);
  switch (key.key) {
    case KeyCode::Tab:
      entry.taken = true;
      moveInOrder(state, current, key.shift);
      return;
    case KeyCode::Enter:
    case KeyCode::Space:
      if (key.from == 0 && current >= 0 && state.previousFocus[current].pressable) {
        state.clicked.push_back(state.previousFocus[current].id);
        entry.taken = true;
      }
      return;
    case KeyCode::Up:
    case KeyCode::Down:
    case KeyCode::Left:
    case KeyCode::Right:
      if (key.from == 0 && current >= 0) entry.taken = moveByArrow(state, current, key.key);
      return;
    case KeyCode::Home:
    case KeyCode::End:
    case KeyCode::PageUp:
    case KeyCode::PageDown:
      if (key.from == 0) entry.taken = scrollByKey(state, current, key.key);
      return;
    default: return;
  }
}

void SettleFocus(FrameState& state, FrameOutput& output) {
  std::vector<FocusEntry>& order = state.currentFocus;
  if (state.gridFocus.first != 0) {
    for (const FocusEntry& entry : order) {
      if (entry.group == state.gridFocus.first && entry.cell == state.gridFocus.second && !entry.nested) {
        state.RequestFocus(entry.id);
        state.focusMoved = true;
        // The ring goes round it in the next frame: this one is painted already.
        state.RequestFrame();
        break;
      }
    }
    state.gridFocus = {0, -1};
  }
  int index = indexOf(order, state.focused);
  if (index >= 0) state.focusIndex = index;
  state.modalLayer = state.currentModalLayer;
  output.focus.id = state.focused;
  output.focus.drawn = index >= 0 && !order[index].hosted;
  output.focus.visible = state.focusVisible;
  output.focus.moved = state.focusMoved;
  if (state.focusMoved && index >= 0 && order[index].hosted) {
    for (HostedWidget& widget : output.hosted) {
      if (widget.id == state.focused) widget.focus = true;
    }
  }
  std::swap(state.previousFocus, state.currentFocus);
}

}  // namespace ui
