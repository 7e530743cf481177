// The records the shell and the pages share: layout and tabs, page states, projects, settings,
// the menu, child-window descriptions and what a native page is given.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/error.h"
#include "platform/ui/grid_state.h"
#include "platform/ui/handles.h"

namespace ui {
class Context;
}

namespace appstate {

// One project: a web business system the user can open.
struct ProjectEditState {
  std::int64_t ID = 0;
  std::string Name;
  std::string Icon;
  std::string Description;
  std::string Group;
  std::string URL;

  bool operator==(const ProjectEditState&) const = default;
};

struct ProjectQuery {
  std::vector<std::string> QueryTokens;
};

struct ProjectDel {
  bool DeleteConfirm = false;
  ProjectEditState DeleteTarget;
};

// An import waiting for the user's answer, and a message about an import or export.
struct ProjectImport {
  bool PreviewOpen = false;
  // The file's usable projects, and a line per project left out.
  std::vector<ProjectEditState> Pending;
  std::vector<std::string> Skipped;
  // A message dialog shown while NoticeTitle is not empty.
  std::string NoticeTitle;
  std::string Notice;
};

// Per-tab state of a native page; each page uses only its own fields.
struct NativeState {
  std::string Input;
  std::int64_t Count = 0;
  appstate::ProjectQuery ProjectQuery;
  ui::GridState ProjectGridState;
  std::string ThemeChoice;
  std::string AccentChoice;
  // The settings page: why the last change of a preference could not be written, or empty.
  std::string PreferencesError;
  ProjectEditState ProjectEdit;
  appstate::ProjectDel ProjectDel;
  appstate::ProjectImport ProjectImport;
};

// Per-tab state of a web page.
struct WebState {
  std::string URL;
  std::shared_ptr<ui::WebView> Wv;
  std::optional<lumeno::Error> Err;

  // A tab asleep has no view: it was destroyed while the tab stayed in the background, and is
  // made again at ResumeURL (where the page was; trust still follows URL) when the tab is shown.
  bool Asleep = false;
  std::string ResumeURL;
  // When the tab was last seen active; zero until its view exists.
  std::chrono::steady_clock::time_point LastActive{};
};

// A tab's page state: nothing, a native page or a web page. States live on the heap so that a
// page (or a child window it opened) can keep a reference while tabs move in the list.
using PageState = std::variant<std::monostate, std::shared_ptr<NativeState>, std::shared_ptr<WebState>>;

struct Tab {
  std::string ID;
  std::string Title;
  PageState State;
};

struct Layout {
  std::vector<Tab> Tabs;
  std::int64_t Active = 0;
  float SidebarWidth = 0;
  bool SidebarOpen = false;

  // The active tab, or null when Active is outside Tabs.
  Tab* ActiveTab() { return Active >= 0 && Active < static_cast<std::int64_t>(Tabs.size()) ? &Tabs[Active] : nullptr; }
};

// The user's settings (the record type's name is lower-case on purpose: it is the name the
// configuration file's members are documented under).
struct settings {
  std::string CpuOrGpu = "GPU";
  std::string WebTabOrWindow = "Tab";
  bool Compositing = true;
  std::string Theme = "system";
  std::string Accent = "terracotta";

  bool operator==(const settings&) const = default;
};

struct Menu {
  std::string ID;
  std::string Label;
  std::string Icon;
  std::string Type;
  std::string URL;

  bool operator==(const Menu&) const = default;
};

struct MenuGroup {
  std::string Title;
  std::vector<Menu> Items;
};

using WindowName = std::string;

struct WindowSpec {
  WindowName WinName;
  std::string Title;
  std::int64_t Width = 0;
  std::int64_t Height = 0;
  std::int64_t MinWidth = 0;
  std::int64_t MinHeight = 0;
  std::function<void(ui::Context&)> View;
  std::function<void()> OnClosed;
  std::shared_ptr<ui::Window> Win;
};

struct ModalWindows {
  std::shared_ptr<ui::Window> WinParent;
  std::map<WindowName, WindowSpec> Open;
};

// What the system's file chooser is asked for.
struct FileChoice {
  enum class Mode { Open, Save };
  Mode mode = Mode::Open;
  std::string title;
  // Save: the file name proposed in the chooser.
  std::string suggestedName;
};

// The window operations the shell offers to pages.
class Platform {
 public:
  virtual ~Platform() = default;
  virtual void CloseWindow(const WindowName& name) = 0;
  virtual ModalWindows NewWindow() = 0;
  virtual void OpenWebWindow(const std::string& key, const std::string& title, const std::string& url) = 0;
  virtual bool OpenWindow(const WindowSpec& spec) = 0;
  // The two application services of the settings page: the colour-scheme source ("system",
  // "light" or "dark"), applied at once to every window, and a relaunch of the application.
  virtual void SetColorScheme(const std::string& scheme) = 0;
  virtual void Relaunch() = 0;
  // The system's file chooser over the main window. `done` runs later on the UI thread with the
  // chosen path, or with nothing when the user cancelled.
  virtual void ChooseFile(const FileChoice& choice, std::function<void(std::optional<std::string>)> done) = 0;
  // A short message about a failure, shown in the main window; callable from any thread.
  virtual void ShowError(const std::string& message) = 0;
};

class Store;
class IconSet;

// What a native page is given each time it is drawn; every field refers to a long-lived object.
struct App {
  std::shared_ptr<ui::Window> Win;
  IconSet* Icons = nullptr;
  appstate::Store* Store = nullptr;
  const std::vector<MenuGroup>* MenuGroups = nullptr;
  Platform* Plat = nullptr;
  ModalWindows* Modals = nullptr;
};

}  // namespace appstate
