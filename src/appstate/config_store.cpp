// The store's configuration file: where it lives, Save and Load.
#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>
#include <cstring>

#include "appstate/config_file.h"
#include "appstate/store.h"
#include "core/log.h"
#include "core/replace_file.h"
#include "core/try.h"
#include "theme/theme.h"

namespace appstate {

// The path is computed once and cached in path, and a path already set there wins. When the user
// config folder is unset or empty, the temporary folder is used instead, giving
// "<folder>/LumenoTools/config.json".
std::string Store::ConfigPath() {
  if (!path.empty()) return path;
  const char* folder = g_get_user_config_dir();
  if (folder == nullptr || *folder == '\0') folder = g_get_tmp_dir();
  g_autofree char* joined = g_build_filename(folder, "LumenoTools", "config.json", nullptr);
  path = joined;
  return path;
}

// Runs under mu. Success clears saveError; failure is logged and kept with the errno that
// writeConfig reported, which stays 0 when encoding failed, because nothing touched the file
// system then. The caller gets the same result either way.
lumeno::Result<void> Store::Save() {
  std::lock_guard lock(mu);
  int systemError = 0;
  auto written = writeConfig(systemError);
  if (written) {
    saveError.reset();
  } else {
    lumeno::log::Line("保存设置失败:" + written.error().message);
    saveError = SaveFailure{written.error(), systemError};
  }
  return written;
}

lumeno::Result<void> Store::writeConfig(int& systemError) {
  std::string file = ConfigPath();
  g_autofree char* folder = g_path_get_dirname(file.c_str());
  // ReplaceFileContent needs the folder to exist. errno is copied at once, before strerror or any
  // other call can change it.
  if (g_mkdir_with_parents(folder, 0755) != 0) {
    systemError = errno;
    return lumeno::Fail(std::string("create the folder ") + folder + ": " + std::strerror(systemError));
  }
  // Tabs are saved by ID only. Load rebuilds their titles and state from the menu catalogue.
  SavedConfig config{.Active = Layout.Active,
                     .SidebarWidth = Layout.SidebarWidth,
                     .SidebarOpen = Layout.SidebarOpen,
                     .Projects = Projects,
                     .Settings = Settings};
  config.TabIDs.reserve(Layout.Tabs.size());
  for (const Tab& tab : Layout.Tabs) config.TabIDs.push_back(tab.ID);
  auto text = EncodeConfig(config);
  LUMENO_TRY(text);
  // systemError receives the OS error of the write so that Save can record it next to the message.
  return lumeno::ReplaceFileContent(file, *text, 0644, {}, &systemError);
}

lumeno::Result<void> Store::Load() {
  std::lock_guard lock(mu);
  std::string file = ConfigPath();
  bool missing = false;
  auto text = lumeno::ReadWholeFile(file, &missing);
  LUMENO_TRY(text);
  // A missing file is not an error: the store keeps its current values.
  if (missing) return {};
  // Some editors start a UTF-8 file with a byte-order mark; it is dropped here, and the next
  // save writes the file without it.
  std::string_view content = *text;
  if (content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3);
  auto decoded = DecodeConfig(content);
  // Decode errors are prefixed with the path. Nothing in the store has been changed at this point,
  // so a bad file leaves the state untouched.
  if (!decoded) return lumeno::Fail(file + ": " + decoded.error().message);
  SavedConfig& config = *decoded;

  if (config.Settings.Theme != "dark" && config.Settings.Theme != "light" && config.Settings.Theme != "system") {
    config.Settings.Theme = "system";
  }
  if (!theme::IsAccentName(config.Settings.Accent)) config.Settings.Accent = "terracotta";

  // Only menu pages come back; web tabs of projects are not restored.
  std::vector<Tab> tabs;
  // Only IDs already in menuIndex come back, so the menu catalogue must be filled before Load; any
  // other ID is dropped silently.
  for (const std::string& id : config.TabIDs) {
    auto found = menuIndex.find(id);
    if (found == menuIndex.end()) continue;
    tabs.push_back(Tab{.ID = id, .Title = found->second.Label, .State = NewState(id)});
  }
  // When no saved tab survives, the current tabs and Active stay. Otherwise an out-of-range Active
  // becomes 0: with two surviving tabs, a saved Active of 2 gives 0.
  if (!tabs.empty()) {
    auto count = static_cast<std::int64_t>(tabs.size());
    Layout.Tabs = std::move(tabs);
    Layout.Active = config.Active < 0 || config.Active >= count ? 0 : config.Active;
  }
  // A width of 0 or less, which is what an absent member decodes to, keeps the current width.
  if (config.SidebarWidth > 0) Layout.SidebarWidth = config.SidebarWidth;
  Layout.SidebarOpen = config.SidebarOpen;
  Projects = std::move(config.Projects);
  // Called after Projects has been replaced, so the search sees the loaded list.
  projectSearch.ProjectsChanged();
  Settings = std::move(config.Settings);
  return {};
}

}  // namespace appstate
