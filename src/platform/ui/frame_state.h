// The toolkit's per-window machinery behind ui::Context: the element arena of the frame being
// built, the previous frame's rectangles and hitboxes, the replayed input, retained state and the
// trackers of hosted widgets and dialogs. Internal to lumeno_ui.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/ui/context.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/elements.h"
#include "platform/ui/frame_output.h"
#include "platform/ui/grid_state.h"
#include "platform/ui/id_table.h"
#include "platform/ui/input.h"
#include "platform/ui/surface.h"

namespace ui {

// A slice of FrameState::texts.
struct TextRef {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  bool Empty() const { return length == 0; }
};

struct Node {
  Id id = 0;
  int parent = -1;
  int firstChild = -1;
  int lastChild = -1;
  int next = -1;
  int depth = 0;
  int layer = 0;
  ElementKind kind = ElementKind::Box;
  Direction direction = Direction::Column;
  Interaction interaction = Interaction::None;
  Style style;
  TextRef tooltip;
  TextRef label;

  // Text.
  TextRef text;
  float fontSize = 14;
  bool bold = false;
  std::optional<Color> color;  // text colour or SVG tint colour
  TextWrap wrap = TextWrap::Ellipsis;
  TextAlign textAlign = TextAlign::Start;
  // Images.
  std::shared_ptr<SvgImage> svg;
  std::shared_ptr<Bitmap> bitmap;
  Tint tint = Tint::Auto;
  // Scrolling: the offset lives in retained state or a GridState.
  float* scrollOffset = nullptr;
  float* scrollContent = nullptr;              // written after layout
  float* scrollViewport = nullptr;             // written after layout
  bool scrollsSideways = false;                // the offset moves a row's children left, not a column's up
  std::optional<float> contentHeightOverride;  // virtualised content taller than its children
  GridState* grid = nullptr;
  // Cells of a grid share a row's width whatever their content.
  bool ignoreContentWidth = false;
  int gridCell = -1;  // a grid's cell: its index
  // Hosted widget: index into the frame's output list.
  int hosted = -1;
  // Overlay roots: where the layer goes and whether it hides hosted widgets beneath it.
  Rect overlayAnchor;
  bool overlayFullWindow = false;

  // Layout results.
  float fitWidth = 0;
  float fitHeight = 0;
  float contentHeight = 0;
  Rect rect;
  Rect clip;     // the clip in effect for this node (from its ancestors)
  Rect visible;  // rect ∩ clip
};

// A hitbox of the previous frame, in painting order.
struct Hit {
  enum Flags : std::uint8_t {
    kPressable = 1,
    kScroll = 2,
    kWindowDrag = 4,
    kTooltip = 8,
    kCursor = 16,
    kLayerRoot = 32,
  };
  Id id = 0;
  Rect visible;
  std::uint8_t flags = 0;
  int layer = 0;
  Cursor cursor = Cursor::Default;
  TextRef tooltip;  // in the hit list's own text store
};

// A focusable element of a frame, in reading order (the order the elements were built, the
// window before its popups).
struct FocusEntry {
  Id id = 0;
  int layer = 0;
  Rect rect;
  Rect visible;
  bool hosted = false;     // a native widget takes the keyboard itself
  bool pressable = false;  // Enter and Space click it
  Id scroll = 0;           // the nearest scrolling ancestor
  Id group = 0;            // the nearest arrow-key group: a container with `arrows`, or a grid
  Arrows arrows = Arrows::None;
  bool grid = false;    // the group is a grid view: arrows move by cells and rows
  bool nested = false;  // inside another focusable element of its group (a card's buttons)
  int cell = -1;        // grid cell index
  int columns = 1;      // grid columns
};

// A key of the frame's input; views take what the toolkit left.
struct KeyEntry {
  KeyPressed event;
  bool taken = false;
};

struct PreviousElement {
  Rect rect;
  Rect visible;
  int layer = 0;
};

struct StateEntry {
  void* value = nullptr;
  void (*destroy)(void*) = nullptr;
  std::type_index type = typeid(void);
  std::uint64_t generation = 0;
};

struct HostedTrack {
  HostedKind kind = HostedKind::TextInput;
  std::string lastText;  // what the backend's widget holds
  std::uint64_t generation = 0;
};

struct DialogTrack {
  std::uint64_t serial = 0;
  std::optional<int> answer;
  std::uint64_t generation = 0;
};

struct Scope {
  Id id = 0;
  int counter = 0;
  int node = -1;  // -1: a PushId scope
};

struct FrameState {
  ~FrameState();

  // --- The frame being built ---
  bool inFrame = false;
  Size size;
  float scale = 1;
  std::uint64_t generation = 0;
  Theme theme;
  Theme defaultTheme;
  std::vector<Node> nodes;
  std::vector<int> roots;
  std::vector<Scope> scopes;
  std::vector<int> open;  // open container nodes
  IdTable<bool> seen;
  std::string texts;
  std::vector<std::function<void()>> deferred;
  bool frameRequested = false;
  int lastNode = -1;
  FrameOutput* output = nullptr;
  std::vector<ElementRecord> records;
  std::string recordNames;  // names of pressables made of the texts inside them

  // --- The previous frame ---
  IdTable<PreviousElement> previous;
  IdTable<PreviousElement> current;
  std::vector<Hit> previousHits;
  std::vector<Hit> currentHits;
  std::string previousHitTexts;
  std::string currentHitTexts;

  // --- Input replayed at the start of the frame ---
  Point pointer;
  bool pointerIn = false;
  bool pointerDown = false;
  Id active = 0;  // the pressable (or drag region) holding the current press
  Point pressPosition;
  MouseButton pressButton = MouseButton::Primary;
  std::uint32_t pressTime = 0;
  bool moveRequested = false;
  int topLayer = 0;  // highest layer under the pointer in the previous frame
  std::vector<Id> clicked;
  std::vector<Id> doubleClicked;
  std::vector<Point> presses;
  std::vector<std::pair<Id, float>> wheel;
  std::vector<KeyEntry> keys;
  std::vector<TextEdited> edits;
  std::vector<Id> submits;
  std::vector<TextFocusChanged> focusChanges;

  // --- Keyboard focus (focus.cpp) ---
  Id focused = 0;                       // retained: the element holding the keyboard focus
  bool focusVisible = false;            // the keyboard moved it last: the ring shows
  bool focusMoved = false;              // moved by the toolkit in this frame: the backend follows
  int focusIndex = -1;                  // its place in the order, where Tab goes on if it vanished
  std::pair<Id, int> gridFocus{0, -1};  // a grid must show this cell and focus its element
  int modalLayer = 0;                   // the highest layer with a click-catcher: Tab stays above it
  int currentModalLayer = 0;
  std::vector<FocusEntry> previousFocus;
  std::vector<FocusEntry> currentFocus;

  // --- Retained between frames ---
  std::unordered_map<std::uint64_t, StateEntry> states;
  std::unordered_map<Id, HostedTrack> hostedTracks;
  std::unordered_map<Id, DialogTrack> dialogTracks;
  std::uint64_t nextDialogSerial = 1;

  // --- Helpers used by elements ---
  std::string_view Text(TextRef ref) const { return std::string_view(texts).substr(ref.offset, ref.length); }
  TextRef Store(std::string_view text);
  // Claims the next id in the current scope (checking for duplicates) without a node.
  Id ClaimId(Key key);
  // Adds a leaf element (text, image, hosted widget) to the current parent.
  int AddLeaf(ElementKind kind, const Style& style);
  Response ResponseFor(Id id, Interaction interaction) const;
  // Innermost hit of the previous frame at `p` carrying one of `flags`; 0 for none. A popup layer
  // hides everything beneath it.
  Id HitAt(Point p, std::uint8_t flags) const;
  float WheelFor(Id id) const;
  const TextEdited* EditFor(Id id) const;
  bool SubmittedFor(Id id) const;
  std::optional<bool> FocusFor(Id id) const;
  // Takes a key press of this frame that neither the toolkit nor an element took yet; `from`
  // limits it to keys a hosted widget passed on.
  bool TakeKey(KeyCode key, std::optional<Id> from = std::nullopt);
  // Moves the keyboard focus to `id` (drawn or hosted); the backend follows.
  void RequestFocus(Id id);
  // Opens a popup layer: a root drawn over the window at `anchor` (below it, flipped above when
  // it does not fit). With fullWindow, the layer covers the whole window (a click-catcher).
  void OpenOverlay(const Style& style, Rect anchor, bool fullWindow, Interaction interaction);
  void CloseOverlay();
  Node& CurrentNode() { return nodes[lastNode]; }
  void RequestFrame() { frameRequested = true; }
};

// The phases after the view has built the tree (layout.cpp, paint.cpp).
void LayoutFrame(FrameState& state);
void PaintFrame(FrameState& state, FrameOutput& output);

// The scroll bar of a scrolling element (paint.cpp): a thumb along the right edge that shows the
// offset, and the track strip that takes presses; none when the content fits.
struct ScrollbarGeometry {
  Rect track;
  Rect thumb;
  float travel = 0;   // how far the thumb moves from top to bottom
  float maximum = 0;  // the largest offset
};
std::optional<ScrollbarGeometry> ScrollbarOf(Rect area, float content, float offset);
Id ScrollbarId(Id area);

// Keyboard focus (focus.cpp): a key replayed against the previous frame's focus order, and the
// focus settled against the order painting collected.
void ReplayKey(FrameState& state, const KeyPressed& key);
void SettleFocus(FrameState& state, FrameOutput& output);

}  // namespace ui
