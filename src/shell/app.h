// The application object: the one record the shell keeps between frames, the main window's view
// functions, the window services offered to pages, and the start-up steps around them.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "appstate/icons.h"
#include "appstate/records.h"
#include "appstate/store.h"
#include "core/resources.h"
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
  WebWindow focusedWebWin;  // window null when none
  appstate::ModalWindows modals;
  int webRefreshPhase = 0;
  float tabAccentFrac = 0.5f;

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

  // Window services for pages.
  void CloseWindow(const appstate::WindowName& name) override;
  appstate::ModalWindows NewWindow() override;
  void OpenWebWindow(const std::string& key, const std::string& title,
                     const std::string& url) override;
  bool OpenWindow(const appstate::WindowSpec& spec) override;
  void SetColorScheme(const std::string& scheme) override { desktop.SetColorScheme(scheme); }
  void Relaunch() override { desktop.Relaunch(); }
  void ChooseFile(const appstate::FileChoice& choice,
                  std::function<void(std::optional<std::string>)> done) override {
    desktop.ChooseFile(win, choice, std::move(done));
  }

  // The App record a native page is given this frame.
  appstate::App PageApp();

 private:
  void wakeActiveTab();
  void childWindowView(ui::Context& cx, const appstate::WindowSpec& spec,
                       const std::function<void(ui::Context&)>& body);
  // Saves after a shell action; a failure ends the process.
  void saveOrDie();
};

// Writes "保存设置失败:" + message and ends the process when `result` failed.
void ExitOnSaveFailure(const lumeno::Result<void>& result);

}  // namespace shell
