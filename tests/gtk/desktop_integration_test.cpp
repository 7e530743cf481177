// The desktop's font and GLib's messages, without a display.
#include <glib.h>
#include <gtest/gtest.h>

#include <regex>

#include "platform/gtk/desktop_font.h"
#include "platform/gtk/log_writer.h"

namespace {

// Each case gives a desktop font name and whether that family is installed. Size and style words
// are dropped ("DejaVu Sans Bold 9" gives DejaVu Sans). An uninstalled or empty family is left
// out. A family equal to the Chinese one is not repeated.
TEST(DesktopFont, TheDesktopFamilyLeadsWithTheChineseFontAfterIt) {
  struct Case {
    const char* fontName;
    bool installed;
    const char* families;
  };
  for (const Case& c :
       {Case{"Cantarell 11", true, "Cantarell, Noto Sans CJK SC, Sans"},
        Case{"Cantarell 11", false, "Noto Sans CJK SC, Sans"},
        Case{"DejaVu Sans Bold 9", true, "DejaVu Sans, Noto Sans CJK SC, Sans"},
        Case{"Noto Sans CJK SC 10", true, "Noto Sans CJK SC, Sans"}, Case{"", true, "Noto Sans CJK SC, Sans"}}) {
    EXPECT_EQ(gtkp::FamiliesFor(c.fontName, c.installed), c.families) << c.fontName;
  }
}

// Only warnings and criticals become lines; debug is dropped. Each line is a date, time, domain, a
// level word and the formatted message. regex_match must consume all of stderr, so any extra line
// fails the test.
TEST(GLibLogs, WarningsAndCriticalsBecomeLinesOfOurLogger) {
  gtkp::RouteGLibLogs();
  testing::internal::CaptureStderr();
  g_log("Gtk", G_LOG_LEVEL_WARNING, "a widget %s", "misbehaved");
  g_log("WebKit", G_LOG_LEVEL_CRITICAL, "assertion failed");
  g_log("Gtk", G_LOG_LEVEL_DEBUG, "noise nobody asked for");
  std::string logged = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(std::regex_match(logged, std::regex(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d Gtk 警告: a widget misbehaved
\d{4}/\d\d/\d\d \d\d:\d\d:\d\d WebKit 严重: assertion failed
)"))) << logged;
}

}  // namespace
