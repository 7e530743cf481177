// ui::TestHost: a Surface driven by synthetic input, with fake hosted widgets.
#include "platform/ui/test_host.h"

#include <fmt/format.h>

#include <utility>

namespace ui {
namespace {

// Steps of a synthetic drag, so views see intermediate positions.
constexpr int kDragSteps = 4;

// Copies the record's string views into owned strings, so an Element stays readable after the next
// frame replaces the views it came from.
TestHost::Element toElement(const ElementRecord& record) {
  return {record.id,
          record.kind,
          record.rect,
          record.background,
          record.borderColor,
          record.textColor,
          std::string(record.text),
          std::string(record.label),
          std::string(record.name),
          record.role,
          record.state};
}

// Names used by Dump; "?" covers a value outside the listed enumerators.
const char* kindName(ElementKind kind) {
  switch (kind) {
    case ElementKind::Box: return "box";
    case ElementKind::Text: return "text";
    case ElementKind::Svg: return "svg";
    case ElementKind::Bitmap: return "bitmap";
    case ElementKind::Hosted: return "hosted";
  }
  return "?";
}

}  // namespace

// Every misuse reported while this host lives is appended to errors_ and errorKinds_ together, so
// the two lists stay index-aligned; the handler that was installed before is kept for the
// destructor.
TestHost::TestHost(Surface::View view, Size size, bool dark) : surface_(std::move(view)), size_(size), dark_(dark) {
  previousHandler_ = SetErrorHandler([this](Misuse kind, std::string_view message) {
    errors_.emplace_back(message);
    errorKinds_.push_back(kind);
  });
}

// Puts back the handler that was installed when this host was built.
TestHost::~TestHost() { SetErrorHandler(std::move(previousHandler_)); }

void TestHost::SetSize(Size size) { size_ = size; }
void TestHost::SetDark(bool dark) { dark_ = dark; }

// Swapping out the queue before the frame means events that absorb queues (focus reports from the
// fake inputs) wait for the next frame instead of being lost or replayed. The scale is always 1
// and the theme comes from the dark flag.
const FrameOutput& TestHost::Frame() {
  std::vector<InputEvent> events;
  events.swap(queued_);
  const FrameOutput& output = surface_.Frame(size_, 1, events, Palette(dark_));
  absorb(output);
  return output;
}

// Always runs at least one frame, then continues while the frame asks for another or absorb queued
// new events; with the default limit of 10 a view that never stops asking still returns after ten
// frames.
int TestHost::Settle(int limit) {
  int frames = 0;
  do {
    Frame();
    ++frames;
  } while ((surface_.LastOutput().needsAnotherFrame || !queued_.empty()) && frames < limit);
  return frames;
}

const FrameOutput& TestHost::Output() const { return surface_.LastOutput(); }

// Mirrors what a backend does with the frame's output: it keeps each text input's text, moves the
// fake keyboard focus, forgets released widgets and collects window requests.
void TestHost::absorb(const FrameOutput& output) {
  for (const HostedWidget& widget : output.hosted) {
    if (widget.kind != HostedKind::TextInput) continue;
    // try_emplace keeps the text a test already typed; only a widget with setText overwrites it
    // with the toolkit's text.
    auto [entry, created] = inputTexts_.try_emplace(widget.id, widget.text);
    if (widget.setText) entry->second = widget.text;
  }
  // The fake widgets follow the toolkit's focus and report it back, as the backend's do.
  for (const HostedWidget& widget : output.hosted) {
    // A text input the toolkit wants focused takes the fake focus: the old holder is reported as
    // losing it, then the new one as gaining it, both in the next frame.
    if (!widget.focus || widget.kind != HostedKind::TextInput || widget.id == focusedInput_) continue;
    if (focusedInput_ != 0) queued_.push_back(TextFocusChanged{focusedInput_, false});
    focusedInput_ = widget.id;
    queued_.push_back(TextFocusChanged{widget.id, true});
  }
  // A drawn focus move inside the toolkit takes the keyboard away from the fake input.
  if (output.focus.moved && output.focus.drawn && focusedInput_ != 0) {
    queued_.push_back(TextFocusChanged{focusedInput_, false});
    focusedInput_ = 0;
  }
  // A released widget drops its held text and the fake focus, and stays listed in released_ for
  // tests.
  for (const HostedRelease& release : output.released) {
    if (release.id == focusedInput_) focusedInput_ = 0;
    inputTexts_.erase(release.id);
    released_.push_back(release);
  }
  // Requests accumulate across frames until the test clears them through WindowRequests.
  windowRequests_.insert(windowRequests_.end(), output.windowRequests.begin(), output.windowRequests.end());
}

void TestHost::MoveTo(Point position) { queued_.push_back(PointerMoved{position}); }
// PointerLeft carries no data, so the alternative is built in place.
void TestHost::Leave() { queued_.emplace_back(std::in_place_type<PointerLeft>); }
void TestHost::Press(Point position, MouseButton button, int clickCount) {
  queued_.push_back(PointerPressed{position, button, clickCount, 0});
}
void TestHost::Release(Point position, MouseButton button) { queued_.push_back(PointerReleased{position, button}); }
void TestHost::Wheel(Point position, float deltaY) { queued_.push_back(WheelScrolled{position, {0, deltaY}}); }
void TestHost::Key(KeyCode key, bool shift) { queued_.push_back(KeyPressed{key, shift}); }

// With no fake input focused the key goes to the toolkit as a plain key event; otherwise it is
// handled as the native input would.
void TestHost::PressKey(KeyCode key, bool shift) {
  if (focusedInput_ == 0) {
    Key(key, shift);
    Settle();
    return;
  }
  // operator[] creates an empty text when the input has none yet.
  std::string& held = inputTexts_[focusedInput_];
  switch (key) {
    case KeyCode::Enter: queued_.push_back(TextSubmitted{focusedInput_}); break;
    case KeyCode::Space:
      held += ' ';
      queued_.push_back(TextEdited{focusedInput_, held});
      break;
    case KeyCode::Backspace:
      // Backspace in an empty input is passed on to the toolkit, tagged with the input's id.
      if (held.empty()) {
        queued_.push_back(KeyPressed{key, shift, focusedInput_});
        break;
      }
      // Drop the last UTF-8 character: its continuation bytes, then its lead byte.
      while (!held.empty() && (static_cast<unsigned char>(held.back()) & 0xc0) == 0x80) held.pop_back();
      if (!held.empty()) held.pop_back();
      queued_.push_back(TextEdited{focusedInput_, held});
      break;
    case KeyCode::Tab:
    case KeyCode::Escape:
    case KeyCode::Up:
    case KeyCode::Down: queued_.push_back(KeyPressed{key, shift, focusedInput_}); break;
    // Nothing is queued, but the host still settles.
    default: break;  // the native input keeps it (cursor keys)
  }
  Settle();
}

// Same appending as Type, but aimed at the fake focus instead of a label.
bool TestHost::TypeIntoFocus(std::string_view text) {
  if (focusedInput_ == 0) return false;
  std::string& held = inputTexts_[focusedInput_];
  held += text;
  queued_.push_back(TextEdited{focusedInput_, held});
  Settle();
  return true;
}

// An id of 0 in the last output means nothing holds the focus.
std::optional<TestHost::Element> TestHost::Focused() const {
  Id id = Output().focus.id;
  return id != 0 ? FindById(id) : std::nullopt;
}
void TestHost::Queue(InputEvent event) { queued_.push_back(std::move(event)); }

// All three events are queued before Settle, so they are replayed in one frame in this order.
void TestHost::Click(Point position) {
  MoveTo(position);
  Press(position);
  Release(position);
  Settle();
}

// The frame between the two clicks keeps them apart; the second press carries a click count of 2.
void TestHost::DoubleClick(Point position) {
  MoveTo(position);
  Press(position, MouseButton::Primary, 1);
  Release(position);
  Frame();
  Press(position, MouseButton::Primary, 2);
  Release(position);
  Settle();
}

// Settling after the press and after each step lets the view react to each position. Example: from
// (0,0) to (100,40) moves through (25,10), (50,20), (75,30) and (100,40) before the release.
void TestHost::Drag(Point from, Point to) {
  MoveTo(from);
  Press(from);
  Settle();
  for (int step = 1; step <= kDragSteps; ++step) {
    float t = static_cast<float>(step) / kDragSteps;
    MoveTo({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    Settle();
  }
  Release(to);
  Settle();
}

// Uses Find, so a match in the highest popup layer wins over one in the window.
bool TestHost::Click(std::string_view text) {
  std::optional<Element> element = Find(text);
  if (!element) return false;
  Click(element->rect.Centre());
  return true;
}

bool TestHost::Hover(std::string_view text) {
  std::optional<Element> element = Find(text);
  if (!element) return false;
  MoveTo(element->rect.Centre());
  Settle();
  return true;
}

// Only the last frame's hosted text inputs are searched; the first whose label or placeholder
// matches is returned.
const HostedWidget* TestHost::findInput(std::string_view input) const {
  for (const HostedWidget& widget : Output().hosted) {
    if (widget.kind == HostedKind::TextInput && (widget.label == input || widget.placeholder == input)) {
      return &widget;
    }
  }
  return nullptr;
}

// Appends to the held text and reports the whole new text, as a native input's edit would.
bool TestHost::Type(std::string_view input, std::string_view text) {
  const HostedWidget* widget = findInput(input);
  if (widget == nullptr) return false;
  std::string& held = inputTexts_[widget->id];
  held += text;
  queued_.push_back(TextEdited{widget->id, held});
  Settle();
  return true;
}

// Replaces the held text and reports it as an edit.
bool TestHost::SetText(std::string_view input, std::string_view text) {
  const HostedWidget* widget = findInput(input);
  if (widget == nullptr) return false;
  inputTexts_[widget->id] = std::string(text);
  queued_.push_back(TextEdited{widget->id, std::string(text)});
  Settle();
  return true;
}

bool TestHost::Enter(std::string_view input) {
  const HostedWidget* widget = findInput(input);
  if (widget == nullptr) return false;
  queued_.push_back(TextSubmitted{widget->id});
  Settle();
  return true;
}

// Moves the fake focus directly; unfocusing clears it only if this input held it, and the change
// is reported either way.
bool TestHost::Focus(std::string_view input, bool focused) {
  const HostedWidget* widget = findInput(input);
  if (widget == nullptr) return false;
  // The user clicked into it (or out): the fake widget holds the keyboard.
  if (focused) {
    focusedInput_ = widget->id;
  } else if (focusedInput_ == widget->id) {
    focusedInput_ = 0;
  }
  queued_.push_back(TextFocusChanged{widget->id, focused});
  Settle();
  return true;
}

// nullopt both when no input matches and when absorb never recorded a text for it.
std::optional<std::string> TestHost::InputText(std::string_view input) const {
  const HostedWidget* widget = findInput(input);
  if (widget == nullptr) return std::nullopt;
  auto found = inputTexts_.find(widget->id);
  if (found == inputTexts_.end()) return std::nullopt;
  return found->second;
}

// The strict comparison keeps the first match in building order within a layer, and a match in a
// higher layer replaces it. Hosted elements match even when clipped out.
std::optional<TestHost::Element> TestHost::Find(std::string_view textOrLabel) const {
  // Popups are searched first: they are drawn over the window.
  std::optional<Element> found;
  int foundLayer = -1;
  for (const ElementRecord& record : surface_.Elements()) {
    if (record.text != textOrLabel && record.label != textOrLabel) continue;
    if (record.visible.Empty() && record.kind != ElementKind::Hosted) continue;
    if (record.layer > foundLayer) {
      found = toElement(record);
      foundLayer = record.layer;
    }
  }
  return found;
}

// No visibility or layer filter here: every match is returned in building order.
std::vector<TestHost::Element> TestHost::FindAll(std::string_view textOrLabel) const {
  std::vector<Element> found;
  for (const ElementRecord& record : surface_.Elements()) {
    if (record.text == textOrLabel || record.label == textOrLabel) found.push_back(toElement(record));
  }
  return found;
}

std::optional<TestHost::Element> TestHost::FindById(Id id) const {
  for (const ElementRecord& record : surface_.Elements()) {
    if (record.id == id) return toElement(record);
  }
  return std::nullopt;
}

// Each true comparison adds 1.
int TestHost::Count(ElementKind kind) const {
  int count = 0;
  for (const ElementRecord& record : surface_.Elements()) count += record.kind == kind;
  return count;
}

// "{:{}}" pads an empty string to depth×2 spaces. Example: a depth-2 box at 10,20 sized 64x24
// gives "    box 10,20 64x24"; {:g} drops trailing zeros.
std::string TestHost::Dump() const {
  std::string dump;
  for (const ElementRecord& record : surface_.Elements()) {
    dump += fmt::format("{:{}}{} {:g},{:g} {:g}x{:g}", "", record.depth * 2, kindName(record.kind), record.rect.x,
                        record.rect.y, record.rect.width, record.rect.height);
    if (!record.text.empty()) dump += fmt::format(" \"{}\"", record.text);
    if (!record.label.empty()) dump += fmt::format(" [{}]", record.label);
    dump += '\n';
  }
  return dump;
}

const std::vector<DialogRequest>& TestHost::Dialogs() const { return Output().dialogs; }

// Only the first request of the last frame is answered; its id and serial go with the button.
bool TestHost::AnswerDialog(int button) {
  if (Output().dialogs.empty()) return false;
  const DialogRequest& request = Output().dialogs.front();
  queued_.push_back(DialogAnswered{request.id, request.serial, button});
  Settle();
  return true;
}

bool TestHost::DismissDialog() { return AnswerDialog(kDialogDismissed); }

// Mutable, so a test can clear the requests it has checked.
std::vector<WindowRequest>& TestHost::WindowRequests() { return windowRequests_; }
const std::vector<HostedWidget>& TestHost::Hosted() const { return Output().hosted; }
const std::vector<HostedRelease>& TestHost::Released() const { return released_; }
const std::vector<std::string>& TestHost::Errors() const { return errors_; }
const std::vector<Misuse>& TestHost::ErrorKinds() const { return errorKinds_; }
Surface& TestHost::GetSurface() { return surface_; }

}  // namespace ui
