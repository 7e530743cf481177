/*
 * Keeps the tab-sleep preference in preferences.json beside the configuration file.
 * EncodePreferences writes it as a one-member JSON object, and DecodePreferences reads it back,
 * accepting only the offered minute counts. Store's LoadPreferences and SavePreferences move
 * Store::Prefs between that file and memory.
 */
#include "appstate/preferences.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "appstate/store.h"
#include "core/json.h"
#include "core/log.h"
#include "core/replace_file.h"

namespace appstate {
namespace {

// The order here is the order shown on the settings page; offered and TabSleepLabel search this
// table.
constexpr std::array<TabSleepChoice, 4> kTabSleepChoices = {{
    {"从不", 0},
    {"5 分钟", 5},
    {"30 分钟", 30},
    {"2 小时", 120},
}};

constexpr std::string_view kTabSleepMember = "tab_sleep_minutes";

bool offered(int minutes) {
  for (const TabSleepChoice& choice : kTabSleepChoices) {
    if (choice.minutes == minutes) return true;
  }
  return false;
}

}  // namespace

std::span<const TabSleepChoice> TabSleepChoices() { return kTabSleepChoices; }

std::string_view TabSleepLabel(int minutes) {
  for (const TabSleepChoice& choice : kTabSleepChoices) {
    if (choice.minutes == minutes) return choice.label;
  }
  // A value that is not offered, such as 7, gets the label of the default (30) through a second
  // lookup.
  return TabSleepLabel(Preferences{}.tabSleepMinutes);
}

std::string EncodePreferences(const Preferences& preferences) {
  return "{\"" + std::string(kTabSleepMember) + "\":" + std::to_string(preferences.tabSleepMinutes) + "}\n";
}

Preferences DecodePreferences(std::string_view text, std::string& problem) {
  Preferences preferences;
  problem.clear();
  auto parsed = lumeno::json::Parse(text, {.rejectDuplicateNames = false, .validateUtf8 = false});
  if (!parsed) {
    problem = parsed.error().message;
    return preferences;
  }
  if (parsed->kind != lumeno::json::Kind::Object) {
    problem = "not a JSON object";
    return preferences;
  }
  if (const lumeno::json::Value* sleep = parsed->Find(kTabSleepMember)) {
    auto minutes = sleep->AsInt64();
    // The value must be a number, fit AsInt64 and lie in 0..1440 before the cast to int; then 30
    // is taken, while 10 sets problem and leaves the default.
    if (sleep->kind == lumeno::json::Kind::Number && minutes && *minutes >= 0 && *minutes <= 24 * 60 &&
        offered(static_cast<int>(*minutes))) {
      preferences.tabSleepMinutes = static_cast<int>(*minutes);
    } else {
      problem = std::string(kTabSleepMember) + " is not one of 0, 5, 30, 120";
    }
  }
  return preferences;
}

std::string Store::PreferencesPath() {
  g_autofree char* folder = g_path_get_dirname(ConfigPath().c_str());
  g_autofree char* joined = g_build_filename(folder, "preferences.json", nullptr);
  return joined;
}

void Store::LoadPreferences() {
  std::string file = PreferencesPath();
  bool missing = false;
  auto text = lumeno::ReadWholeFile(file, &missing);
  // A read error keeps whatever Prefs held; a missing file likewise leaves Prefs unchanged, but
  // without a log line.
  if (!text) {
    lumeno::log::Printf("读取偏好设置失败，使用默认值: {}", text.error().message);
    return;
  }
  if (missing) return;
  std::string problem;
  // Prefs takes the decoded value even when problem is set, so only the rejected member falls back
  // to its default.
  Prefs = DecodePreferences(*text, problem);
  if (!problem.empty()) lumeno::log::Printf("偏好设置文件有误，已忽略: {}: {}", file, problem);
}

lumeno::Result<void> Store::SavePreferences() {
  std::string file = PreferencesPath();
  g_autofree char* folder = g_path_get_dirname(file.c_str());
  if (g_mkdir_with_parents(folder, 0755) != 0) {
    return lumeno::Fail(std::string("create the folder ") + folder + ": " + std::strerror(errno));
  }
  return lumeno::ReplaceFileContent(file, EncodePreferences(Prefs), 0644);
}

}  // namespace appstate
