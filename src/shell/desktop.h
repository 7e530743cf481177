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

#include "appstate/downloads.h"
#include "appstate/records.h"
#include "core/error.h"
#include "platform/ui/geometry.h"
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
  // Shown by the downloads button in the window's title strip (and in the windows its pages
  // open); none: no button.
  appstate::DownloadList* downloads = nullptr;
  // The window's content, drawn like any window's: it hosts the page with ui::WebViewElement.
  std::function<void(ui::Context&)> view;
};

// A new window a page asks for (target=_blank, window.open) or a mail or phone link it follows.
struct PageWindowRequest {
  std::string url;
  std::string openerUrl;
  bool userGesture = false;
};

struct WebWindow {
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ui::WebView> view;  // null when the window shows no page
};

// The content of a window related to an opener, given that window and its page, and the project
// the opener belongs to: the window draws it from its first frame on.
using RelatedWindowContent =
    std::function<std::function<void(ui::Context&)>(const WebWindow& opened, const std::string& project)>;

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
  virtual lumeno::Result<void> RegisterGlobalShortcut(std::string_view accelerator, std::function<void()> handler) = 0;
  // The system's file chooser, modal over `parent`; `done` runs later on the UI thread.
  virtual void ChooseFile(const std::shared_ptr<ui::Window>& parent, const appstate::FileChoice& choice,
                          std::function<void(std::optional<std::string>)> done) = 0;
  // F11 and Escape for `window`'s fullscreen; `changed` hears each change, a page's own
  // fullscreen request included.
  virtual void OnFullscreen(const std::shared_ptr<ui::Window>& window, std::function<void(bool)> changed) = 0;
  // Shows the list of `downloads` in a popover of `window`, pointing at `anchor` (content
  // coordinates); it follows the list's changes while open.
  virtual void ShowDownloads(const std::shared_ptr<ui::Window>& window, ui::Rect anchor,
                             appstate::DownloadList& downloads) = 0;
  // How pages' new windows are routed: the router returns true to open a window related to the
  // opener (same web process and session); otherwise it has sent the address elsewhere or
  // refused it. Such windows show `downloads` in their title strip and `content` as their page.
  virtual void SetPageWindowRouter(std::function<bool(const PageWindowRequest&)> router,
                                   appstate::DownloadList* downloads, RelatedWindowContent content) = 0;
};

}  // namespace shell
