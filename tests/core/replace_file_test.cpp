// Whole-file replacement: content, permissions and links of the replaced file, the fixed
// temporary name, failures that leave the old file, and the start-up sweep of stale temporaries.
#include "core/replace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace lumeno {
namespace {

namespace fs = std::filesystem;

class ReplaceFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "lumeno-replace-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string path(const std::string& name) const { return (folder_ / name).string(); }
  std::string read(const std::string& file) const { return *ReadWholeFile(file); }
  unsigned modeOf(const std::string& file) const {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0);
    return info.st_mode & 07777;
  }
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_)) found.insert(entry.path().filename());
    return found;
  }

  fs::path folder_;
};

TEST_F(ReplaceFile, NewFileGetsTheModeAndAReplacedFileKeepsItsOwn) {
  std::string file = path("config.json");
  ASSERT_TRUE(ReplaceFileContent(file, "one", 0640));
  EXPECT_EQ(read(file), "one");
  EXPECT_EQ(modeOf(file), 0640u);

  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  ASSERT_TRUE(ReplaceFileContent(file, "two"));
  EXPECT_EQ(read(file), "two");
  EXPECT_EQ(modeOf(file), 0600u);
  EXPECT_EQ(names(), std::set<std::string>{"config.json"});  // no temporary left behind
}

TEST_F(ReplaceFile, ALinkStaysALinkAndItsTargetIsReplaced) {
  fs::create_directory(folder_ / "elsewhere");
  std::string target = path("elsewhere/real.json");
  ASSERT_TRUE(ReplaceFileContent(target, "old", 0600));
  // A relative link to a link: the chain is followed to the real file.
  fs::create_symlink("elsewhere/real.json", folder_ / "middle.json");
  fs::create_symlink(folder_ / "middle.json", folder_ / "config.json");

  ASSERT_TRUE(ReplaceFileContent(path("config.json"), "new"));
  EXPECT_TRUE(fs::is_symlink(folder_ / "config.json"));
  EXPECT_TRUE(fs::is_symlink(folder_ / "middle.json"));
  EXPECT_EQ(read(target), "new");
  EXPECT_EQ(modeOf(target), 0600u);
  EXPECT_EQ(fs::directory_iterator(folder_ / "elsewhere")->path().filename(), "real.json");

  // A dangling link: the file it names is created.
  fs::create_symlink("elsewhere/later.json", folder_ / "later.json");
  ASSERT_TRUE(ReplaceFileContent(path("later.json"), "made"));
  EXPECT_TRUE(fs::is_symlink(folder_ / "later.json"));
  EXPECT_EQ(read(path("elsewhere/later.json")), "made");
}

TEST_F(ReplaceFile, FixedTemporaryNameIsUsedAndGoneAfterwards) {
  std::string file = path("updater.json");
  // A temporary a killed save left behind is simply overwritten.
  ASSERT_TRUE(ReplaceFileContent(path("updater.json.tmp"), "stale"));
  ASSERT_TRUE(ReplaceFileContent(file, "{}", 0644, "updater.json.tmp"));
  EXPECT_EQ(read(file), "{}");
  EXPECT_EQ(names(), std::set<std::string>{"updater.json"});
}

TEST_F(ReplaceFile, FailureLeavesTheOldFileAndNoTemporary) {
  std::string file = path("config.json");
  ASSERT_TRUE(ReplaceFileContent(file, "kept"));
  // The folder of the fixed temporary name does not exist: creating it fails.
  auto failed = ReplaceFileContent(file, "lost", 0644, "missing/config.json.tmp");
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().message.find("config.json"), std::string::npos) << failed.error().message;
  // A folder in the way of the rename.
  fs::create_directory(folder_ / "taken.json");
  EXPECT_FALSE(ReplaceFileContent(path("taken.json"), "x"));
  EXPECT_EQ(read(file), "kept");
  EXPECT_EQ(names(), (std::set<std::string>{"config.json", "taken.json"}));
}

TEST_F(ReplaceFile, StartUpSweepRemovesOnlyOurStaleTemporaries) {
  struct Case {
    const char* name;
    bool removed;
  } cases[] = {
      {".config.json.a1B2c3", true},                                  // a unique temporary of config.json
      {".windows.json.ZZZZZZ", true}, {"updater.json.tmp", true},     // the fixed temporary of updater.json
      {"config.json", false},         {".config.json.a1B2c", false},  // five letters: not mkostemp's
      {".config.json.a1B2c!", false}, {".notes.txt.a1B2c3", false},   // not one of our JSON files
      {"notes.tmp", false},
  };
  for (const Case& one : cases) ASSERT_TRUE(ReplaceFileContent(path(one.name), "x"));
  fs::create_directory(folder_ / ".folder.json.abcdef");  // only plain files go

  int expected = 0;
  for (const Case& one : cases) expected += one.removed ? 1 : 0;
  EXPECT_EQ(RemoveStaleTemporaries(folder_.string()), expected);
  for (const Case& one : cases) EXPECT_EQ(fs::exists(path(one.name)), !one.removed) << one.name;
  EXPECT_TRUE(fs::is_directory(folder_ / ".folder.json.abcdef"));
  EXPECT_EQ(RemoveStaleTemporaries(path("no-such-folder")), 0);
}

TEST_F(ReplaceFile, ReadingAMissingFileSaysSoOnlyWhenAsked) {
  bool missing = false;
  auto empty = ReadWholeFile(path("none.json"), &missing);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(missing);
  EXPECT_EQ(*empty, "");
  EXPECT_FALSE(ReadWholeFile(path("none.json")));
}

}  // namespace
}  // namespace lumeno
