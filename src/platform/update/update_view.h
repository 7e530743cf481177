// What the update window shows: one view at a time, described by the update cycle and drawn by
// the window. The cycle builds views; the window renders them and reports the user's answers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace update {

enum class ViewKind { Checking, Available, Downloading, Installing, Ready, Error, Unavailable };

enum class Progress { Hidden, Indeterminate, Fraction };

struct ViewButton {
  std::string action;      // "cancel", "skip", "later", "install", "relaunch", "ok"
  std::string label;       // "Cancel", "Skip This Version", …
  bool isDefault = false;  // Enter; drawn in the accent colour
  bool isCancel = false;   // Escape
  bool aside = false;      // placed at the left end of the row
  bool enabled = true;
};

struct View {
  ViewKind kind = ViewKind::Checking;
  std::string title;
  std::string message;  // may be empty
  std::string detail;   // may be empty; the error text in the error view
  Progress progress = Progress::Hidden;
  double fraction = 0;        // 0..1 when progress is Fraction
  std::string notesMarkdown;  // release notes; empty = no notes panel
  bool showCheckbox = false;  // "Automatically download and install updates in the future"
  bool checkboxChecked = false;
  std::vector<ViewButton> buttons;
};

struct Answer {
  std::uint64_t viewSerial = 0;  // the serial of the view the answer belongs to
  std::string action;            // a button's action, or "close" when the window was closed
  bool checkboxChecked = false;
};

// The update window. Every method may be called from any thread; the implementation does its
// GTK work on the UI thread. Answers arrive through the callback given at creation, at most one
// per view serial (the window disables its buttons after the first).
class UpdateWindow {
 public:
  virtual ~UpdateWindow() = default;
  // Shows the view (creating the window hidden first, then showing it when ready). Replacing
  // the view of an open window keeps the window. `serial` increases with every new view.
  virtual void Show(const View& view, std::uint64_t serial) = 0;
  // Updates only the progress part of the current view (fraction and message), cheaply.
  virtual void UpdateProgress(double fraction, const std::string& message) = 0;
  virtual void Close() = 0;
};

using AnswerCallback = std::function<void(const Answer&)>;

}  // namespace update
