// A desktop without a display for shell tests: windows remember what was asked of them, web
// views remember their options, and every platform request is recorded.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/desktop.h"
#include "support/fake_web_view.h"
#include "support/fake_window.h"

namespace shelltest {

// A desktop window: the shared fake plus the options it was created with.
class FakeWindow : public testsupport::FakeWindow {
 public:
  // The window sits at options.position when one is given, else at (100, 100), with the options'
  // width and height. For example, no position with 900×600 gives the bounds {100, 100, 900, 600}.
  explicit FakeWindow(shell::WindowOptions options)
      : testsupport::FakeWindow(ui::Bounds{options.position ? options.position->first : 100,
                                           options.position ? options.position->second : 100, options.width,
                                           options.height}),
        options(std::move(options)) {}

  shell::WindowOptions options;
};

class FakeWebView : public testsupport::FakeWebView {
 public:
  // this->options is needed because the parameter of the same name has already been moved from.
  // currentURL starts at the requested URL, so tests see where the view was pointed.
  explicit FakeWebView(ui::WebViewOptions options) : options(std::move(options)) { currentURL = this->options.url; }
  ui::WebViewOptions options;
};

// ShellTest also sets this object as store.webEngine, so windows and views from both interfaces
// land in the same vectors, in creation order.
class FakeDesktop : public shell::Desktop, public ui::WebEngine {
 public:
  std::shared_ptr<ui::Window> CreateWindow(const shell::WindowOptions& options) override {
    auto window = std::make_shared<FakeWindow>(options);
    windows.push_back(window);
    return window;
  }
  // Only the title, size and view are copied, so the window has no position and takes the default
  // corner.
  lumeno::Result<shell::WebWindow> CreateWebWindow(const shell::WebWindowOptions& options) override {
    shell::WindowOptions windowOptions;
    windowOptions.title = options.title;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.view = options.view;
    auto window = std::make_shared<FakeWindow>(windowOptions);
    auto view = std::make_shared<FakeWebView>(options.web);
    windows.push_back(window);
    webViews.push_back(view);
    return shell::WebWindow{window, view};
  }
  void OnPageTitle(const shell::WebWindow&, std::function<bool(const std::string&)> listener) override {
    titleListeners.push_back(std::move(listener));
  }
  void ShowMessage(const std::shared_ptr<ui::Window>&, const std::string& title, const std::string& message) override {
    // Each message is recorded as "title|message".
    messages.push_back(title + "|" + message);
  }
  // Every question is recorded, and the same preset answer is returned whatever was asked.
  int AskBeforeStart(const shell::Question& question) override {
    questions.push_back(question);
    return answer;
  }
  // The function runs at once on the caller's thread, so work posted to the UI has finished when
  // the call returns.
  void RunOnUI(std::function<void()> fn) override { fn(); }
  void Quit() override { ++quits; }
  void Relaunch() override { ++relaunches; }
  std::string Version() const override { return "0.1.5"; }
  void SetColorScheme(std::string_view scheme) override { schemes.emplace_back(scheme); }
  // With shortcutFails set, registration fails with "BadAccess" and any earlier handler is kept.
  lumeno::Result<void> RegisterGlobalShortcut(std::string_view, std::function<void()> handler) override {
    if (shortcutFails) return lumeno::Fail("BadAccess");
    shortcut = std::move(handler);
    return {};
  }
  void OnFullscreen(const std::shared_ptr<ui::Window>&, std::function<void(bool)> changed) override {
    fullscreenChanged = std::move(changed);
  }
  // Only the window and anchor are kept; the list is not touched.
  void ShowDownloads(const std::shared_ptr<ui::Window>& window, ui::Rect anchor, appstate::DownloadList&) override {
    downloadPopovers.push_back({window, anchor});
  }
  void SetPageWindowRouter(std::function<bool(const shell::PageWindowRequest&)> router, appstate::DownloadList*,
                           shell::RelatedWindowContent content) override {
    pageWindowRouter = std::move(router);
    relatedWindowContent = std::move(content);
  }

  // With webViewFails set, creation fails, which lets tests reach the shell's error path. Views
  // made here join the same webViews as those from CreateWebWindow.
  lumeno::Result<std::shared_ptr<ui::WebView>> CreateWebView(ui::Window&, const ui::WebViewOptions& options) override {
    if (webViewFails) return lumeno::Fail("web process did not start");
    auto view = std::make_shared<FakeWebView>(options);
    webViews.push_back(view);
    return std::shared_ptr<ui::WebView>(view);
  }

  // The chooser answers synchronously with chosenFile, which is an empty optional unless a test
  // sets it.
  void ChooseFile(const std::shared_ptr<ui::Window>&, const appstate::FileChoice& choice,
                  std::function<void(std::optional<std::string>)> done) override {
    chooserTitles.push_back(choice.title);
    done(chosenFile);
  }

  // at() throws on an index past the end instead of reading beyond the vector.
  FakeWindow& Window(std::size_t index) { return *windows.at(index); }

  std::vector<std::shared_ptr<FakeWindow>> windows;
  std::vector<std::shared_ptr<FakeWebView>> webViews;
  std::vector<std::function<bool(const std::string&)>> titleListeners;
  std::vector<std::string> messages;
  std::vector<std::string> schemes;
  std::vector<std::string> chooserTitles;
  std::optional<std::string> chosenFile;  // what the file chooser answers
  std::function<void()> shortcut;
  std::function<bool(const shell::PageWindowRequest&)> pageWindowRouter;
  shell::RelatedWindowContent relatedWindowContent;
  std::vector<std::pair<std::shared_ptr<ui::Window>, ui::Rect>> downloadPopovers;
  std::function<void(bool)> fullscreenChanged;
  int quits = 0;
  std::vector<shell::Question> questions;  // asked before start
  int answer = 0;                          // what AskBeforeStart answers
  int relaunches = 0;
  bool shortcutFails = false;
  bool webViewFails = false;
};

}  // namespace shelltest
