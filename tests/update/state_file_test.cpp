// The state file: what is written, what a damaged file still yields, unreadable files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/update/state_file.h"

namespace update {
namespace {

class StateFile : public ::testing::Test {
 protected:
  // The folder is named with the process id and the test name so that concurrent runs do not
  // collide. It is removed before and after each test.
  void SetUp() override {
    folder_ =
        std::filesystem::temp_directory_path() / ("lumeno-state-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string read(const std::filesystem::path& path) {
    std::ifstream stream(path);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
  }
  void write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }

  std::filesystem::path folder_;
};

// A missing file loads as the default state and is still writable. Only members that were set are
// written, in alphabetical order and without spaces. The lastCheck 21:04:05.5+08:00 is stored in
// UTC as 13:04:05.5Z, keeping the fraction. No .tmp file is left behind, and the file ends up with
// mode 0644.
TEST_F(StateFile, RoundTripWritesOnlySetMembersCompactly) {
  std::filesystem::path file = folder_ / "app" / "updater.json";
  EXPECT_EQ(LoadState(file).state, State{});
  EXPECT_TRUE(LoadState(file).writable);

  ASSERT_TRUE(SaveState(file, State{}));
  EXPECT_EQ(read(file), "{}");

  State state;
  state.automaticChecks = false;
  state.automaticDownloads = true;
  state.skippedVersion = "0.2.0";
  state.lastCheck = *ParseRfc3339("2026-12-16T21:04:05.5+08:00");
  ASSERT_TRUE(SaveState(file, state));
  EXPECT_EQ(
      read(file),
      R"({"automaticChecks":false,"automaticDownloads":true,"lastCheck":"2026-12-16T13:04:05.5Z","skippedVersion":"0.2.0"})");
  EXPECT_EQ(LoadState(file).state, state);
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(StateFile, DamagedFileKeepsWhatWasReadBeforeTheDamage) {
  std::filesystem::path file = folder_ / "updater.json";
  // The comma after lastCheck is missing. The three members read before that point are kept, and
  // automaticChecks, which comes after it, is not.
  write(
      file,
      R"({"automaticDownloads":true,"skippedVersion":"0.3.0","lastCheck":"2026-12-16T21:04:05Z" "automaticChecks":false})");
  LoadedState loaded = LoadState(file);
  EXPECT_TRUE(loaded.writable);
  EXPECT_TRUE(loaded.state.automaticDownloads);
  EXPECT_EQ(loaded.state.skippedVersion, "0.3.0");
  EXPECT_TRUE(loaded.state.lastCheck.has_value());
  EXPECT_FALSE(loaded.state.automaticChecks.has_value());

  // Members of the wrong type and unknown members are passed over.
  write(file,
        R"({"automaticDownloads":"yes","skippedVersion":7,"extra":{"skippedVersion":"9"},"lastCheck":"yesterday"})");
  EXPECT_EQ(LoadState(file).state, State{});
}

TEST_F(StateFile, UnreadableFileKeepsStateInMemoryOnly) {
  std::filesystem::path file = folder_ / "updater.json";
  // Making the path a directory means it can neither be read nor replaced. Loading still succeeds
  // but reports the state as not writable.
  std::filesystem::create_directories(file);
  EXPECT_FALSE(LoadState(file).writable);
  // A failed write leaves the thing in place and reports it.
  EXPECT_FALSE(SaveState(file, State{.automaticDownloads = true}));
  EXPECT_TRUE(std::filesystem::is_directory(file));
}

}  // namespace
}  // namespace update
