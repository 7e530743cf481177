// ui::TestHost: runs a view headless at a chosen window size with synthetic input, fakes the
// hosted widgets and lets a test find what a user would see.
//   ui::TestHost host(view, {800, 600});
//   host.Click("新增");
//   EXPECT_EQ(host.Find("保存")->rect.width, 64);
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/error_handler.h"
#include "platform/ui/surface.h"

namespace ui {

class TestHost {
 public:
  // What a test reads of an element.
  struct Element {
    Id id = 0;
    ElementKind kind = ElementKind::Box;
    Rect rect;
    Color background;
    Color borderColor;
    Color textColor;
    std::string text;
    std::string label;
    std::string name;        // the accessible name (label, or a button's caption)
    Role role = Role::None;  // as exposed to assistive technology
    AccessibleState state;
  };

  explicit TestHost(Surface::View view, Size size = {1200, 800}, bool dark = false);
  ~TestHost();

  void SetSize(Size size);
  void SetDark(bool dark);

  // Runs one frame with the events queued since the last one.
  const FrameOutput& Frame();
  // Runs frames until one does not ask for another (at most `limit`); returns how many ran.
  int Settle(int limit = 10);
  const FrameOutput& Output() const;

  // Queue pointer and key events (run them with Frame or Settle).
  void MoveTo(Point position);
  void Leave();
  void Press(Point position, MouseButton button = MouseButton::Primary, int clickCount = 1);
  void Release(Point position, MouseButton button = MouseButton::Primary);
  void Wheel(Point position, float deltaY);
  void Key(KeyCode key, bool shift = false);
  void Queue(InputEvent event);

  // Move, press and release at `position`, then settle.
  void Click(Point position);
  void DoubleClick(Point position);
  // Press at `from`, move to `to` in a few steps and release there, settling after each step.
  void Drag(Point from, Point to);
  // Click the centre of the first element whose text or label is `text`; false when none.
  bool Click(std::string_view text);
  // Move the pointer over the centre of that element and settle.
  bool Hover(std::string_view text);

  // The keyboard, as a user meets it: the key goes where the focus is. A focused text input
  // takes Enter (submitted), Space and Backspace (editing; Backspace in an empty input is passed
  // on) and passes Tab, Escape, Up and Down on; anything else reaches the toolkit. Settles.
  void PressKey(KeyCode key, bool shift = false);
  // Types into the focused text input; false when no text input has the focus.
  bool TypeIntoFocus(std::string_view text);
  // The element holding the keyboard focus in the last frame.
  std::optional<Element> Focused() const;

  // Hosted text inputs, found by accessible label or placeholder.
  // Type appends to the input's text (as a user would) and reports the edit; SetText replaces
  // it; Enter submits. Each settles. False when no such input is in the last frame.
  bool Type(std::string_view input, std::string_view text);
  bool SetText(std::string_view input, std::string_view text);
  bool Enter(std::string_view input);
  bool Focus(std::string_view input, bool focused = true);
  // The text the fake widget holds (what the backend shows), or nullopt.
  std::optional<std::string> InputText(std::string_view input) const;

  // Elements of the last frame.
  std::optional<Element> Find(std::string_view textOrLabel) const;
  std::vector<Element> FindAll(std::string_view textOrLabel) const;
  std::optional<Element> FindById(Id id) const;
  int Count(ElementKind kind) const;
  // One line per element: indentation by depth, kind, rectangle, text/label.
  std::string Dump() const;

  // Dialogs: the requests of the last frame; answering queues the answer and settles.
  const std::vector<DialogRequest>& Dialogs() const;
  bool AnswerDialog(int button);
  bool DismissDialog();

  // Window requests of every frame so far; cleared by the test.
  std::vector<WindowRequest>& WindowRequests();
  // Hosted widgets of the last frame.
  const std::vector<HostedWidget>& Hosted() const;
  // Ids released so far (destroyed widgets).
  const std::vector<HostedRelease>& Released() const;

  // Misuse reported through the error handler while this host lives.
  const std::vector<std::string>& Errors() const;
  // Their kinds, in the same order.
  const std::vector<Misuse>& ErrorKinds() const;

  Surface& GetSurface();

 private:
  const HostedWidget* findInput(std::string_view input) const;
  void absorb(const FrameOutput& output);

  Surface surface_;
  Size size_;
  bool dark_ = false;
  std::vector<InputEvent> queued_;
  std::map<Id, std::string> inputTexts_;
  Id focusedInput_ = 0;  // the fake text input holding the keyboard focus
  std::vector<WindowRequest> windowRequests_;
  std::vector<HostedRelease> released_;
  std::vector<std::string> errors_;
  std::vector<Misuse> errorKinds_;
  ErrorHandler previousHandler_;
};

}  // namespace ui
