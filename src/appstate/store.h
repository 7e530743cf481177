// The one state store: layout and tabs, projects, settings, the menu catalogue, and the
// operations on tabs and on the configuration file.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appstate/preferences.h"
#include "appstate/project_search.h"
#include "appstate/records.h"
#include "core/error.h"

namespace appstate {

// Why the last Save failed: its error, and the errno of the failing system call (0 when the
// configuration could not be encoded).
struct SaveFailure {
  lumeno::Error error;
  int systemError = 0;
};

class Store {
 public:
  Store() = default;
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Taken by Load, Save, OpenTab and CloseTab only (not re-entrant).
  std::mutex mu;
  appstate::Layout Layout;
  std::vector<ProjectEditState> Projects;
  settings Settings;
  // The company catalogue's projects (ids -1, -2, …): opened like the user's own, never edited
  // and never written to config.json. Replaced whole, on the UI thread, by each verified feed.
  std::vector<ProjectEditState> Catalogue;
  // Kept in preferences.json beside config.json (not part of it).
  Preferences Prefs;

  // Menu catalogue: item id → entry with its type defaulted; group title → collapsed flag.
  std::map<std::string, Menu, std::less<>> menuIndex;
  std::map<std::string, bool, std::less<>> groupCollapsed;

  // The project list's searches over `Projects` and `Catalogue`; told of every change to them.
  ProjectSearch projectSearch;
  ProjectSearch catalogueSearch;

  // The platform's web engine, used by EnsureWeb; null until the shell plugs it in.
  ui::WebEngine* webEngine = nullptr;

  // Menu catalogue look-ups.
  std::pair<Menu, bool> MenuByID(std::string_view id) const;
  std::string GetMenuTitle(std::string_view id) const;
  // Fills the catalogue from the decoded menu groups. Fails with "菜单 id 重复: <id>" when an id
  // occurs twice (across all groups).
  lumeno::Result<void> FillCatalogue(const std::vector<MenuGroup>& groups);

  // Tabs and page states.
  PageState NewState(std::string_view id) const;
  void OpenTab(const std::string& id, const std::shared_ptr<ui::Window>& window);
  void OpenWebTab(const std::string& id, const std::string& title, const std::string& url,
                  const std::shared_ptr<ui::Window>& window);
  void CloseTab(std::int64_t index);
  void EnsureWeb(Tab& tab, const std::shared_ptr<ui::Window>& window);
  // The origin a web view trusts; the one origin function of core/origin.h.
  static lumeno::Result<std::string> OriginFormUrl(std::string_view url);

  // Projects. A project of the user's whose URL a catalogue project has is shown once, as the
  // catalogue's.
  bool ShownAsCatalogue(const ProjectEditState& own) const;
  // Every project the user can open: the catalogue's, then the user's own not shown as such.
  std::vector<ProjectEditState> AllProjects() const;

  // Configuration file. A failed Save logs "保存设置失败:" + message and keeps the failure in
  // saveError until a later Save succeeds; nothing in memory is dropped.
  std::string ConfigPath();
  lumeno::Result<void> Save();
  lumeno::Result<void> Load();
  // preferences.json: a missing file keeps the defaults; a damaged one is logged and ignored.
  std::string PreferencesPath();
  void LoadPreferences();
  lumeno::Result<void> SavePreferences();
  std::optional<SaveFailure> saveError;

  // Tests point the configuration elsewhere before the first ConfigPath().
  void SetConfigPathForTesting(std::string path) { this->path = std::move(path); }

 private:
  lumeno::Result<void> writeConfig(int& systemError);

  std::string path;
};

// Decodes the embedded menu file (lenient member names: letter case ignored with an exact match
// preferred; unknown members ignored; a repeated member: the later value wins).
lumeno::Result<std::vector<MenuGroup>> DecodeMenu(std::string_view json);

}  // namespace appstate
