// Handing URLs to the desktop's opener: the URL is one argument, and a failing opener is logged
// without taking the program down.
#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "pages/project/url_opener.h"

namespace {

// The opener runs apart from the test, so this polls for the file up to 200 times at 25 ms, about
// five seconds. If the file never appears, the stream fails to open and an empty string comes
// back, so the comparison fails instead of hanging.
std::string readWhenPresent(const std::filesystem::path& path) {
  for (int attempt = 0; attempt < 200 && !std::filesystem::exists(path); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(UrlOpener, TheUrlIsTheOnlyArgumentAndNoShellSeesIt) {
  g_autofree char* made = g_dir_make_tmp("opener-XXXXXX", nullptr);
  std::filesystem::path folder = made;
  std::filesystem::path script = folder / "opener";
  std::filesystem::path record = folder / "arguments";
  // The script writes the argument count and then each argument, each followed by '|', into a
  // temporary file and renames it into place. The record therefore appears whole; for example, one
  // argument "u" gives "1|u|".
  std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << record.string() << ".tmp'\n"
                        << "mv '" << record.string() << ".tmp' '" << record.string() << "'\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);

  // A space, &, $(...) and backticks would split the URL or create "pwned" in the working
  // directory if any shell read it.
  const std::string url = "https://erp.example.com/a b?x=1&y=$(touch pwned);`id`";
  ASSERT_TRUE(pages::OpenWithSystem(url, script.string()));
  EXPECT_EQ(readWhenPresent(record), "1|" + url + "|");
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  std::filesystem::remove_all(folder);
}

TEST(UrlOpener, FailuresAreLoggedAndTheProgramRunsOn) {
  // A path that cannot be started fails at once, with a non-empty message.
  auto missing = pages::OpenWithSystem("https://example.com", "/nonexistent/opener");
  ASSERT_FALSE(missing);
  EXPECT_FALSE(missing.error().message.empty());

  testing::internal::CaptureStderr();
  // "false" starts, so the call succeeds; its exit status 1 reaches stderr only later.
  // GetCapturedStderr ends the capture, so each poll starts a new one.
  ASSERT_TRUE(pages::OpenWithSystem("https://example.com", "false"));
  std::string logged;
  for (int attempt = 0; attempt < 200 && logged.find("打开浏览器失败") == std::string::npos; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    logged += testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
  }
  logged += testing::internal::GetCapturedStderr();
  EXPECT_NE(logged.find("打开浏览器失败: false exit status 1"), std::string::npos) << logged;
}

}  // namespace
