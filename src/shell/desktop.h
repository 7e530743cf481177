// What the shell needs from the desktop platform: windows from options, the application's life
// cycle, the colour scheme, the global shortcut and the web engine's data store. The GTK layer
// implements it; tests implement a fake.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appstate/records.h"
#include "core/error.h"
#include "platform/ui/handles.h"

namespace ui {
class Context;
}

namespace shell {

struct WindowOptions {
  std::string title;
  int width = 800;
  int height = 600;
  // Position of the window's top-left corner; none = centred (on the parent when there is one,
  // else on the screen).
  std::optional<std::pair<int, int>> position;
  std::shared_ptr<ui::Window> parent;
  bool modal = false;
  bool hiddenTitleBar = false;  // no system title bar; content covers the window
  bool resizable = true;
  std::string stateKey;  // remembers position, size and maximised state across runs
  std::function<void(ui::Context&)> view;
};

struct WebWindowOptions {
  std::string title;
  int width = 1200;
  int height = 800;
  ui::WebViewOptions web;
};

struct WebWindow {
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ui::WebView> view;  // null when the window shows no page
};

// A question asked before the main loop runs, when no window exists yet.
struct Question {
  std::string title;
  std::string message;
  std::vector<std::string> buttons;
  int defaultButton = 0;  // Enter
  int cancelButton = 0;   // the answer when the dialog is closed or Escape is pressed
};

class Desktop {
 public:
  virtual ~Desktop() = default;

  virtual std::shared_ptr<ui::Window> CreateWindow(const WindowOptions& options) = 0;
  virtual lumeno::Result<WebWindow> CreateWebWindow(const WebWindowOptions& options) = 0;
  // The page-title listener of a web window: returning true keeps the window's own title.
  virtual void OnPageTitle(const WebWindow& window, std::function<bool(const std::string&)> listener) = 0;
  // A modal message over `parent` with one "确定" button; does not wait.
  virtual void ShowMessage(const std::shared_ptr<ui::Window>& parent, const std::string& title,
                           const std::string& message) = 0;

  // Shows `question` and waits for the answer: the chosen button's index.
  virtual int AskBeforeStart(const Question& question) = 0;

  // Queues `fn` to run on the UI thread after the current frame; callable from any thread.
  virtual void RunOnUI(std::function<void()> fn) = 0;
  virtual void Quit() = 0;
  virtual void Relaunch() = 0;
  virtual std::string Version() const = 0;
  // "system", "light" or "dark" ("" = "system"), applied at once to every window.
  virtual void SetColorScheme(std::string_view scheme) = 0;
  virtual lumeno::Result<void> RegisterGlobalShortcut(std::string_view accelerator,
                                                      std::function<void()> handler) = 0;
  // The system's file chooser, modal over `parent`; `done` runs later on the UI thread.
  virtual void ChooseFile(const std::shared_ptr<ui::Window>& parent, const appstate::FileChoice& choice,
                          std::function<void(std::optional<std::string>)> done) = 0;
};

}  // namespace shell
