// The application object: the one record the shell keeps between frames, the main window's view
// functions, the window services offered to pages, and the start-up steps around them.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appstate/downloads.h"
#include "appstate/icons.h"
#include "appstate/records.h"
#include "appstate/store.h"
#include "appstate/view_state.h"
#include "core/resources.h"
#include "platform/ui/id.h"
#include "platform/ui/response.h"
#include "shell/desktop.h"

namespace ui {
class Context;
}

namespace shell {

class app : public appstate::Platform {
 public:
  explicit app(Desktop& desktop);

  std::shared_ptr<ui::Window> win;
  appstate::IconSet icons;
  appstate::Store store;
  std::vector<appstate::MenuGroup> menuGroups;
  std::map<std::string, WebWindow> webWindows;
  // Windows pages opened related to their openers, by their page area's key, while open.
  std::map<std::string, WebWindow> relatedWindows;
  int relatedWindowsOpened = 0;
  WebWindow focusedWebWin;  // window null when none
  appstate::ModalWindows modals;
  appstate::DownloadList downloads;  // this run's downloads, for the downloads button
  bool windowFullscreen = false;     // the main window fills the screen (F11 or a page's request)
  int webRefreshPhase = 0;
  float tabAccentFrac = 0.5f;
  // Failures the user was told of in the main window, oldest first, until dismissed.
  std::vector<std::string> notices;
  // The close button found the configuration unsaved: "设置尚未保存" is asked until answered.
  bool askingToClose = false;

  Desktop& desktop;

  // Start-up steps (each logs and ends the process as the failure table says).
  lumeno::Result<void> loadMenu(const lumeno::Bundle& svgBundle);
  lumeno::Result<void> buildIcons(const lumeno::Bundle& svgBundle);
  lumeno::Result<void> buildPNG(const lumeno::Bundle& pngBundle);
  // Steps 1–9 of start-up before the loop: defaults, menu, icons, configuration, colour scheme.
  void Start(const lumeno::Bundle& svgBundle, const lumeno::Bundle& pngBundle);
  // The ready callback: main window, focus listener, F12, modals, web views.
  void Ready();
  void OnF12();

  // Background web tabs go to sleep: their views are destroyed (address, title and zoom kept)
  // and made again when the tab is shown. A view with something under way never sleeps (see
  // ui::WebView::MaySleep); web windows never do. Puts to sleep the tabs not active for the
  // delay of the preferences ("从不": none).
  void SleepIdleTabs(std::chrono::steady_clock::time_point now);
  // Memory runs short: background tabs sleep, least recently active first, whatever their delay
  // (but not with "从不") — one at a low warning, half of them at a medium one, all at a
  // critical one.
  enum class MemoryPressure { Low, Medium, Critical };
  void SleepUnderPressure(MemoryPressure level);

  // Views of the main window.
  void view(ui::Context& cx);
  void right(ui::Context& cx);
  void pageContent(ui::Context& cx);
  void nativePage(ui::Context& cx, const std::string& title, appstate::NativeState& state);
  void webPage(ui::Context& cx, const std::string& title, appstate::WebState& state);
  void sidebar(ui::Context& cx);
  void tabBar(ui::Context& cx);
  // Shown while the last save failed: why, where, and "重试".
  void saveBanner(ui::Context& cx);
  void noticeBar(ui::Context& cx);
  void welcome(ui::Context& cx);
  void closeQuestion(ui::Context& cx);
  // The close button: save and quit, or ask when the save fails.
  void closeOrAsk();
  void downloadsButton(ui::Context& cx);

  // A page the shell draws around: a web tab's or a web window's.
  struct PageKey {
    std::string ui;       // its find bar and zoom display in pageUi: the tab's id, or the window's
    std::string project;  // what its zoom is remembered under (one level per project)
  };
  static PageKey TabPage(const std::string& tabId) { return {tabId, tabId}; }
  static PageKey WindowPage(const std::string& key) { return {"window:" + key, key}; }

  // The page area around a page, in a web tab or a web window (web_page.cpp): the progress line,
  // the find bar, the zoom level, the page or its error panel. `window` is the one it is drawn in.
  void webContent(ui::Context& cx, const PageKey& key, const std::shared_ptr<ui::Window>& window,
                  const std::shared_ptr<ui::WebView>& view);
  // Keys of the main window: the tab keys, then the active web tab's page keys.
  bool onShortcut(const ui::KeyChord& chord);
  // Page keys (reload, history, stop, find, zoom, print) of a web tab's or a web window's page.
  bool pageShortcut(const PageKey& key, const std::shared_ptr<ui::WebView>& view, const ui::KeyChord& chord);

  // What a click on a tab and on its close button do (also the tab shortcuts): the change, then
  // Save, whose failure ends the process.
  void activateTab(std::size_t index);
  void closeTabAndSave(std::size_t index);

  // Window services for pages.
  void CloseWindow(const appstate::WindowName& name) override;
  appstate::ModalWindows NewWindow() override;
  void OpenWebWindow(const std::string& key, const std::string& title, const std::string& url) override;
  bool OpenWindow(const appstate::WindowSpec& spec) override;
  void SetColorScheme(const std::string& scheme) override { desktop.SetColorScheme(scheme); }
  void Relaunch() override { desktop.Relaunch(); }
  void ChooseFile(const appstate::FileChoice& choice, std::function<void(std::optional<std::string>)> done) override {
    desktop.ChooseFile(win, choice, std::move(done));
  }
  void ShowError(const std::string& message) override;

  // Routes a page's new window; true when the desktop is to open a window related to the opener.
  bool RoutePageWindow(const PageWindowRequest& request);
  // A related window is open: it takes the page keys and shows its page area like a web window
  // of `project`; returns its content.
  std::function<void(ui::Context&)> relatedWindowOpened(const WebWindow& opened, const std::string& project);

  // The App record a native page is given this frame.
  appstate::App PageApp();

 private:
  void wakeActiveTab();
  void childWindowView(ui::Context& cx, const appstate::WindowSpec& spec,
                       const std::function<void(ui::Context&)>& body);
  std::string saveFailureText();
  // The dialog over a configuration file Load refused; returns only when the file was moved
  // aside (the store keeps the defaults), else ends the process with status 1.
  void explainLoadFailure(const lumeno::Error& error);

  // What a web tab's page area shows besides the page, by tab key.
  struct PageUi {
    bool findOpen = false;
    bool focusFind = false;  // the find input takes the focus in the next frame
    std::string findText;
    // The view the remembered zoom was given to: a view made again (a tab woken from sleep)
    // gets it too.
    std::weak_ptr<ui::WebView> zoomedView;
    std::chrono::steady_clock::time_point zoomShownUntil;
    std::weak_ptr<ui::Window> window;  // the window that draws it
  };
  std::map<std::string, PageUi> pageUi;
  std::optional<appstate::ViewState> viewState_;  // read from its file on first use
  appstate::ViewState& viewState();

  // Listens to the view's changes (redraws the window drawing the page known as `uiKey`) and
  // its "open in browser" requests.
  void watchPage(ui::WebView& view, const std::string& uiKey);
  void redrawPage(const std::string& uiKey);
  void openInBrowser(const std::string& url);
  void pageBar(ui::Context& cx, const PageKey& key, const std::shared_ptr<ui::WebView>& view, PageUi& page,
               bool zoomShown);
  void closeFind(const std::string& uiKey, ui::WebView& view);
  // direction > 0 zooms in a step, < 0 out, 0 back to 100 %; remembered per project.
  void zoomPage(const PageKey& key, ui::WebView& view, int direction);
  // A web window's content: its page area in the theme.
  void webWindowView(ui::Context& cx, const std::string& key);
  // The page area of a web window or a related window; `shown` is null until it is listed.
  void windowPageArea(ui::Context& cx, const PageKey& key, const WebWindow* shown);
  // A web window's page keys and focus (for F12).
  void watchWindow(const WebWindow& opened, const PageKey& key);

  // Parts of the tab bar.
  void sidebarToggle(ui::Context& cx);
  void tabStrip(ui::Context& cx, ui::Id barId);
  // One tab: `share` of the strip's width (within the readable limits) unless `frozenWidth` holds
  // the width kept after a close.
  void tabItem(ui::Context& cx, std::size_t index, ui::Id barId, float share, std::optional<float>& frozenWidth);
  // The button that lists every tab while they overflow the strip; returns its response.
  // Choosing a tab there scrolls it into view again (`revealedActive` is forgotten).
  ui::Response moreTabs(ui::Context& cx, bool& open, std::int64_t& revealedActive);
  // The icon name of a tab: its menu entry's, or its project's for a web tab.
  std::string tabIcon(const appstate::Tab& tab) const;
  // Moves tabAccentFrac under the active tab (from the previous frame's layout).
  void followActiveTab(ui::Context& cx, ui::Id barId, ui::Id tabId);
  void windowButtons(ui::Context& cx);
};

// Why a save failed, in a few plain words for the user, from the failing call's errno (0: the
// configuration could not be encoded).
std::string SaveFailureReason(int systemError);

}  // namespace shell
