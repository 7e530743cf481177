// ui::Context and the element-building helpers of FrameState: ids, the element arena, responses
// from the previous frame's hitboxes, and retained state.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/ui/error_handler.h"
#include "platform/ui/frame_state.h"

namespace ui {
namespace {

// The element id is combined with the type's hash so that one id can hold several retained values
// of different types. Different types can still hash alike, so stateSlot compares the stored
// type_index as well.
std::uint64_t stateKey(Id id, const std::type_info& type) {
  return HashKey(id, static_cast<std::int64_t>(type.hash_code()));
}

}  // namespace

// Each retained value is a raw pointer made by the `make` function given to stateSlot. It is freed
// through the matching `destroy` function recorded next to it.
FrameState::~FrameState() {
  for (auto& [key, entry] : states) entry.destroy(entry.value);
}

// The text goes into the frame's one shared buffer, and the result is an offset and a length
// rather than a view, so it stays valid when the buffer grows. For example, with 10 bytes already
// stored, storing "abc" gives {10, 3}.
TextRef FrameState::Store(std::string_view text) {
  TextRef ref{static_cast<std::uint32_t>(texts.size()), static_cast<std::uint32_t>(text.size())};
  texts.append(text);
  return ref;
}

// With no scope open there is nothing to hash under, so the id is 0. The counter advances for
// keyed and unkeyed elements alike, so a keyed element still shifts the positional ids of its
// later unkeyed siblings.
Id FrameState::ClaimId(Key key) {
  if (scopes.empty()) return 0;
  Scope& scope = scopes.back();
  Id id = key.Set() ? key.Under(scope.id) : HashKey(scope.id, static_cast<std::int64_t>(scope.counter));
  ++scope.counter;
  // Insert's second member is false when the id was already claimed in this frame.
  if (!seen.Insert(id).second) {
    ReportError(Misuse::DuplicateId,
                fmt::format("duplicate element id {:016x} in one frame (keys in a loop must be unique)", id));
    // Keep the frame going with an id of its own so retained state is not shared by accident.
    id = HashKey(id, static_cast<std::int64_t>(nodes.size()) + 1);
    seen.Insert(id);
  }
  return id;
}

// Appends a node to the frame's arena and links it as the last child of the innermost open
// element, giving it the parent's depth plus one and the parent's layer. Callers get an index, not
// a reference, because later additions may reallocate `nodes`.
int FrameState::AddLeaf(ElementKind kind, const Style& style) {
  Id id = ClaimId(style.key);
  int index = static_cast<int>(nodes.size());
  Node& node = nodes.emplace_back();
  node.id = id;
  node.kind = kind;
  node.style = style;
  node.tooltip = Store(style.tooltip);
  node.label = Store(style.label);
  // With nothing open the node gets parent -1 and is linked under nothing.
  int parent = open.empty() ? -1 : open.back();
  node.parent = parent;
  if (parent >= 0) {
    Node& parentNode = nodes[parent];
    node.depth = parentNode.depth + 1;
    node.layer = parentNode.layer;
    // Appending at the tail through lastChild keeps the children in build order without walking
    // the sibling chain.
    if (parentNode.lastChild >= 0) {
      nodes[parentNode.lastChild].next = index;
    } else {
      parentNode.firstChild = index;
    }
    parentNode.lastChild = index;
  }
  // This is what Context::LastId reports.
  lastNode = index;
  return index;
}

// The rect and hovered come from the previous frame's record, so an element seen for the first
// time has an empty rect and is never hovered. Hovered also needs the pointer inside the window
// and inside the element's visible (clipped) rect. The element's layer must be at least topLayer,
// so elements under an open popup layer do not light up.
Response FrameState::ResponseFor(Id id, Interaction interaction) const {
  Response response;
  response.id = id;
  if (const PreviousElement* found = previous.Find(id)) {
    response.rect = found->rect;
    response.hovered = pointerIn && found->visible.Contains(pointer) && found->layer >= topLayer;
  }
  // Only pressables report presses and clicks. Pressed means this id took the press and the
  // pointer is still down, and clicked and doubleClicked come from the ids gathered during input
  // replay.
  if (interaction == Interaction::Pressable) {
    response.pressed = active == id && pointerDown;
    response.clicked = std::find(clicked.begin(), clicked.end(), id) != clicked.end();
    response.doubleClicked = std::find(doubleClicked.begin(), doubleClicked.end(), id) != doubleClicked.end();
  }
  // Id 0 is the "no element" id, so it never reports focus even when nothing is focused.
  response.focused = id != 0 && focused == id;
  return response;
}

// Hits are walked from last to first, that is, from the topmost painted to the lowest. The first
// hit under `p` with a wanted flag wins. A popup layer's root (layer above 0) under `p` that does
// not match stops the search with 0, so a point inside a popup never reaches the layers beneath
// it.
Id FrameState::HitAt(Point p, std::uint8_t flags) const {
  for (auto hit = previousHits.rbegin(); hit != previousHits.rend(); ++hit) {
    if (!hit->visible.Contains(p)) continue;
    if (hit->flags & flags) return hit->id;
    if ((hit->flags & Hit::kLayerRoot) && hit->layer > 0) return 0;
  }
  return 0;
}

// Sums every wheel delta aimed at this id since the last frame, and gives 0 when there is none.
float FrameState::WheelFor(Id id) const {
  float total = 0;
  for (const auto& [target, delta] : wheel) {
    if (target == id) total += delta;
  }
  return total;
}

// The last matching edit wins, so several edits in one batch leave the newest text. The pointer
// points into `edits` and is null when this id had no edit.
const TextEdited* FrameState::EditFor(Id id) const {
  const TextEdited* last = nullptr;
  for (const TextEdited& edit : edits) {
    if (edit.id == id) last = &edit;
  }
  return last;
}

bool FrameState::SubmittedFor(Id id) const { return std::find(submits.begin(), submits.end(), id) != submits.end(); }

// Returns the last focus change for this id, or nullopt when its focus did not change.
std::optional<bool> FrameState::FocusFor(Id id) const {
  std::optional<bool> focused;
  for (const TextFocusChanged& change : focusChanges) {
    if (change.id == id) focused = change.focused;
  }
  return focused;
}

// Takes the first press of `key` that nobody took yet. With `from`, only presses that came from
// that element count. A press is taken at most once.
bool FrameState::TakeKey(KeyCode key, std::optional<Id> from) {
  for (KeyEntry& entry : keys) {
    if (entry.taken || entry.event.key != key) continue;
    if (from && entry.event.from != *from) continue;
    entry.taken = true;
    return true;
  }
  return false;
}

// Only a real change marks the focus as moved and asks for a frame to show it.
void FrameState::RequestFocus(Id id) {
  if (focused == id) return;
  focused = id;
  focusMoved = true;
  RequestFrame();
}

// Opens a new root on a layer of its own, numbered by how many roots exist before it, so later
// popups sit above earlier ones. It is pushed on both the open stack and the scope stack with its
// node index, which CloseOverlay uses to find its scope again.
void FrameState::OpenOverlay(const Style& style, Rect anchor, bool fullWindow, Interaction interaction) {
  Id id = ClaimId(style.key);
  int index = static_cast<int>(nodes.size());
  Node& node = nodes.emplace_back();
  node.id = id;
  node.kind = ElementKind::Box;
  node.direction = Direction::Column;
  node.interaction = interaction;
  node.style = style;
  node.tooltip = Store(style.tooltip);
  node.label = Store(style.label);
  node.layer = static_cast<int>(roots.size());
  node.overlayAnchor = anchor;
  node.overlayFullWindow = fullWindow;
  roots.push_back(index);
  open.push_back(index);
  scopes.push_back({id, 0, index});
  lastNode = index;
}

// Only a root (parent -1) may be closed here. If an element inside the popup is still open, the
// error is reported and nothing is closed.
void FrameState::CloseOverlay() {
  if (open.empty() || nodes[open.back()].parent != -1) {
    ReportError(Misuse::Unbalanced, "popup layer closed while an element inside it is still open");
    return;
  }
  // Any PushId scopes left open inside the popup are dropped along with the popup's own scope.
  int index = open.back();
  open.pop_back();
  while (!scopes.empty() && scopes.back().node != index) scopes.pop_back();
  if (!scopes.empty()) scopes.pop_back();
}

// --- Context -----------------------------------------------------------------------------------

Context::Context() : state_(std::make_unique<FrameState>()) {}
Context::~Context() = default;

bool Context::InFrame() const { return state_->inFrame; }
Size Context::WindowSize() const { return state_->size; }
float Context::Scale() const { return state_->scale; }
std::uint64_t Context::Generation() const { return state_->generation; }

// Null outside a frame, so nothing can change a theme that no frame uses.
Theme* Context::CurrentTheme() { return state_->inFrame ? &state_->theme : nullptr; }

// Outside a frame a light palette is built once and shared.
const Theme& Context::ActiveTheme() const {
  static const Theme light = LightPalette();
  return state_->inFrame ? state_->theme : light;
}

const Theme& Context::DefaultTheme() const { return state_->defaultTheme; }

// Ignored outside a frame.
void Context::SetTheme(const Theme& theme) {
  if (state_->inFrame) state_->theme = theme;
}

// Empty handlers are not queued.
void Context::Defer(std::function<void()> handler) {
  if (handler) state_->deferred.push_back(std::move(handler));
}

void Context::RequestFrame() { state_->frameRequested = true; }

bool Context::TakeKey(KeyCode key) { return state_->TakeKey(key); }

void Context::RequestFocus(Id id) { state_->RequestFocus(id); }

bool Context::FocusVisible() const { return state_->focusVisible; }

// kRootId stands for the root before any scope exists.
Id Context::CurrentId() const { return state_->scopes.empty() ? kRootId : state_->scopes.back().id; }

// Uses the same hashing as ClaimId but neither advances the counter nor records the id. The result
// matches the next element only if that element is opened here with the same key, and, when
// unkeyed, only if nothing claims a positional id first.
Id Context::NextId(Key key) const {
  if (state_->scopes.empty()) return 0;
  const Scope& scope = state_->scopes.back();
  return key.Set() ? key.Under(scope.id) : HashKey(scope.id, static_cast<std::int64_t>(scope.counter));
}

// An unkeyed PushId always hashes with 0, so two unkeyed PushIds in the same scope give the same
// id. The scope's node is -1, which marks it as an id-only scope that PopId may pop and
// CloseElement may not.
void Context::PushId(Key key) {
  if (!state_->inFrame) {
    ReportError(Misuse::OutsideFrame, "PushId outside a frame");
    return;
  }
  Id id = key.Set() ? key.Under(CurrentId()) : HashKey(CurrentId(), static_cast<std::int64_t>(0));
  state_->scopes.push_back({id, 0, -1});
}

// Refuses to pop the last remaining scope, or a scope that belongs to an open element.
void Context::PopId() {
  if (state_->scopes.size() <= 1 || state_->scopes.back().node != -1) {
    ReportError(Misuse::Unbalanced, "PopId without a matching PushId");
    return;
  }
  state_->scopes.pop_back();
}

// Elements need an open parent, at least the frame's root. Otherwise the error is reported and an
// empty response is returned.
Response Context::OpenElement(Direction direction, const Style& style, Interaction interaction) {
  FrameState& state = *state_;
  if (!state.inFrame || state.open.empty()) {
    ReportError(Misuse::OutsideFrame, "element opened outside a frame");
    return {};
  }
  int index = state.AddLeaf(ElementKind::Box, style);
  Node& node = state.nodes[index];
  node.direction = direction;
  node.interaction = interaction;
  state.open.push_back(index);
  state.scopes.push_back({node.id, 0, index});
  // A window-drag box with no interaction of its own is asked for as a pressable, so it reports
  // presses the drag can follow.
  return state.ResponseFor(node.id,
                           style.windowDrag && interaction == Interaction::None ? Interaction::Pressable : interaction);
}

void Context::CloseElement() {
  FrameState& state = *state_;
  // The root (and popup roots) are closed by the toolkit itself.
  if (state.open.empty() || state.nodes[state.open.back()].parent == -1) {
    // Roots are closed by the toolkit, so refusing here keeps a surplus CloseElement from closing
    // the frame's root or a popup's root.
    ReportError(Misuse::Unbalanced, "CloseElement without a matching open element");
    return;
  }
  int index = state.open.back();
  state.open.pop_back();
  // PushId scopes left open inside the element are reported and dropped, so the parent's id scope
  // is the innermost one again.
  if (state.scopes.back().node != index) {
    ReportError(Misuse::Unbalanced, "PushId without a matching PopId inside an element");
    while (!state.scopes.empty() && state.scopes.back().node != index) state.scopes.pop_back();
  }
  if (!state.scopes.empty()) state.scopes.pop_back();
  // After closing, LastId reports the container itself rather than its last child.
  state.lastNode = index;
}

// Always peeks as a pressable, so the pressed and clicked fields are filled even when the element
// turns out to be a plain box.
Response Context::PeekResponse(Key key) const { return state_->ResponseFor(NextId(key), Interaction::Pressable); }

std::optional<Rect> Context::PreviousRect(Id id) const {
  const PreviousElement* found = state_->previous.Find(id);
  // An element that was not laid out in the previous frame has no rect.
  if (found == nullptr) return std::nullopt;
  return found->rect;
}

// Gives 0 before any element of the frame.
Id Context::LastId() const { return state_->lastNode >= 0 ? state_->nodes[state_->lastNode].id : 0; }

Point Context::PointerPosition() const { return state_->pointer; }
bool Context::PointerInWindow() const { return state_->pointerIn; }
bool Context::PointerDown() const { return state_->pointerDown; }

// Returns the value kept for (id, type) and refreshes its generation so that it survives this
// frame. A new value is made when none is kept. When the key is taken by another type because of a
// hash clash, the old value is destroyed and replaced.
void* Context::stateSlot(Id id, const std::type_info& type, void* (*make)(), void (*destroy)(void*)) {
  FrameState& state = *state_;
  std::uint64_t key = stateKey(id, type);
  auto found = state.states.find(key);
  if (found != state.states.end() && found->second.type == std::type_index(type)) {
    found->second.generation = state.generation;
    return found->second.value;
  }
  if (found != state.states.end()) {
    found->second.destroy(found->second.value);
    state.states.erase(found);
  }
  StateEntry entry;
  entry.value = make();
  entry.destroy = destroy;
  entry.type = std::type_index(type);
  entry.generation = state.generation;
  // The entry is stored by value in the map, and the value pointer it holds is the one returned.
  state.states.emplace(key, entry);
  return entry.value;
}

}  // namespace ui
