// preferences.json: what is read from it, leniently, and where it is written.
#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "appstate/store.h"

namespace {

TEST(Preferences, ReadsWhatItCanAndNamesWhatItCannot) {
  struct Case {
    const char* text;
    int minutes;
    bool problem;
  };
  const Case cases[] = {
      {R"({"tab_sleep_minutes":5})", 5, false},
      {R"({"tab_sleep_minutes":0})", 0, false},
      {R"({"tab_sleep_minutes":120,"later":"member"})", 120, false},
      {R"({})", 30, false},
      {R"({"tab_sleep_minutes":7})", 30, true},
      {R"({"tab_sleep_minutes":"5"})", 30, true},
      {R"({"tab_sleep_minutes":4294967301})", 30, true},  // 2^32 + 5
      {R"({"tab_sleep_minutes":5.0})", 30, true},
      {R"([5])", 30, true},
      {R"({"tab_sleep_minutes":5)", 30, true},
      {"", 30, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string problem;
    EXPECT_EQ(appstate::DecodePreferences(c.text, problem).tabSleepMinutes, c.minutes);
    EXPECT_EQ(!problem.empty(), c.problem) << problem;
  }
  std::string problem;
  for (const auto& choice : appstate::TabSleepChoices()) {
    appstate::Preferences preferences{.tabSleepMinutes = choice.minutes};
    EXPECT_EQ(appstate::DecodePreferences(appstate::EncodePreferences(preferences), problem), preferences);
  }
}

TEST(Preferences, LiveBesideTheConfigurationAndADamagedFileIsIgnored) {
  g_autofree char* made = g_dir_make_tmp("preferences-test-XXXXXX", nullptr);
  std::filesystem::path folder(made);
  appstate::Store store;
  store.SetConfigPathForTesting((folder / "LumenoTools" / "config.json").string());
  EXPECT_EQ(store.PreferencesPath(), (folder / "LumenoTools" / "preferences.json").string());

  store.Prefs.tabSleepMinutes = 5;
  ASSERT_TRUE(store.SavePreferences());
  EXPECT_FALSE(std::filesystem::exists(folder / "LumenoTools" / "config.json"));
  appstate::Store reread;
  reread.SetConfigPathForTesting(store.ConfigPath());
  reread.LoadPreferences();
  EXPECT_EQ(reread.Prefs.tabSleepMinutes, 5);

  std::ofstream(store.PreferencesPath()) << "{\"tab_sleep_minutes\":";
  appstate::Store damaged;
  damaged.SetConfigPathForTesting(store.ConfigPath());
  testing::internal::CaptureStderr();
  damaged.LoadPreferences();
  std::string logged = testing::internal::GetCapturedStderr();
  EXPECT_EQ(damaged.Prefs, appstate::Preferences{});
  EXPECT_NE(logged.find("偏好设置文件有误，已忽略: "), std::string::npos) << logged;
  std::filesystem::remove_all(folder);
}

}  // namespace
