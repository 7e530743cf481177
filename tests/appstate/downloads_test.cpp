// Download file names and the run's download list: nothing a download writes may replace a file
// or leave a half-written one under the final name.
#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "appstate/download_files.h"
#include "appstate/downloads.h"

namespace appstate {
namespace {

namespace fs = std::filesystem;

class TempFolder {
 public:
  // The folder is unique per test and is removed recursively, with everything in it, when the
  // object goes out of scope.
  TempFolder() {
    g_autofree char* made = g_dir_make_tmp("lumeno-downloads-XXXXXX", nullptr);
    path = made;
  }
  ~TempFolder() { fs::remove_all(path); }
  fs::path path;
};

void writeFile(const fs::path& path, std::string_view text) { std::ofstream(path, std::ios::binary) << text; }

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Path separators, newlines and tabs are removed. A name of only dots or empty becomes the default
// name, outer spaces (the ideographic one too) are trimmed, and a leading dot is dropped so the
// file is not hidden. An invalid byte is replaced, not dropped.
TEST(SafeDownloadName, KeepsChineseAndRemovesWhatCouldEscapeOrHide) {
  struct Case {
    std::string suggested, expected;
  } cases[] = {
      {"报表.xlsx", "报表.xlsx"},
      {"../../etc/passwd", "etcpasswd"},
      {"a\\b/c.txt", "abc.txt"},
      {"季度\n报表\t.csv", "季度报表.csv"},
      {"..", "下载"},
      {"", "下载"},
      {"  　名单.csv  ", "名单.csv"},
      {".bashrc", "bashrc"},
      {std::string("bad\xff") + "name.txt", "bad\xef\xbf\xbdname.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(SafeDownloadName(c.suggested), c.expected) << c.suggested;
}

TEST(SafeDownloadName, ShortensLongNamesOnACharacterBoundaryKeepingTheExtension) {
  std::string longName;
  // 200 three-byte characters make 600 bytes, well over the 255-byte name limit.
  for (int i = 0; i < 200; ++i) longName += "报";
  std::string safe = SafeDownloadName(longName + ".xlsx");
  // The name leaves room for a " (99).part" suffix, is cut between characters, and keeps its
  // extension.
  EXPECT_LE(safe.size() + std::string(" (99).part").size(), 255u);
  EXPECT_TRUE(safe.ends_with("报.xlsx")) << safe;
  EXPECT_TRUE(g_utf8_validate(safe.data(), static_cast<gssize>(safe.size()), nullptr));
}

TEST(NumberedName, GoesBeforeTheExtension) {
  // Number 0 returns the name unchanged. Otherwise " (n)" goes before the first dot, so "v1.2"
  // becomes "v1 (1).2".
  EXPECT_EQ(NumberedName("报表.xlsx", 0), "报表.xlsx");
  EXPECT_EQ(NumberedName("报表.xlsx", 1), "报表 (1).xlsx");
  EXPECT_EQ(NumberedName("backup.tar.gz", 2), "backup (2).tar.gz");
  EXPECT_EQ(NumberedName("README", 3), "README (3)");
  EXPECT_EQ(NumberedName("v1.2", 1), "v1 (1).2");
}

TEST(DownloadFiles, SameNameTwiceKeepsBothFiles) {
  TempFolder folder;
  writeFile(folder.path / "报表.xlsx", "first");

  // The existing file takes the plain name, so the reservation moves to (1) and writes into a
  // .part file.
  auto second = ReserveDownload(folder.path, "报表.xlsx");
  ASSERT_TRUE(second) << second.error().message;
  EXPECT_EQ(second->name, "报表 (1).xlsx");
  EXPECT_EQ(second->part, folder.path / "报表 (1).xlsx.part");
  // A download started while the second still runs gets a name of its own too.
  auto third = ReserveDownload(folder.path, "报表.xlsx");
  ASSERT_TRUE(third);
  EXPECT_EQ(third->name, "报表 (2).xlsx");

  writeFile(second->part, "second");
  // Completing renames the .part file to its reserved name. The other reservation's .part file
  // stays.
  auto done = CompleteDownload(second->part, second->name);
  ASSERT_TRUE(done) << done.error().message;
  EXPECT_EQ(*done, folder.path / "报表 (1).xlsx");
  EXPECT_EQ(readFile(folder.path / "报表.xlsx"), "first");
  EXPECT_EQ(readFile(*done), "second");
  EXPECT_EQ(namesIn(folder.path), (std::vector<std::string>{"报表 (1).xlsx", "报表 (2).xlsx.part", "报表.xlsx"}));
}

TEST(DownloadFiles, AFileThatAppearedMeanwhileIsNotReplaced) {
  TempFolder folder;
  // Reserving creates the missing folder.
  auto reserved = ReserveDownload(folder.path / "新建", "名单.csv");  // the folder is made
  ASSERT_TRUE(reserved);
  writeFile(reserved->part, "downloaded");
  // A file with the reserved name appears before completion, so completion moves on to the next
  // free number.
  writeFile(folder.path / "新建" / "名单.csv", "the user's own");
  auto done = CompleteDownload(reserved->part, reserved->name);
  ASSERT_TRUE(done);
  EXPECT_EQ(done->filename(), "名单 (1).csv");
  EXPECT_EQ(readFile(folder.path / "新建" / "名单.csv"), "the user's own");
  EXPECT_EQ(readFile(*done), "downloaded");
}

TEST(DownloadFiles, AnUnwritableFolderIsAClearError) {
  TempFolder folder;
  writeFile(folder.path / "file", "");
  // A regular file stands where the folder should be, and the error carries the localized folder
  // message.
  auto reserved = ReserveDownload(folder.path / "file", "a.txt");
  ASSERT_FALSE(reserved);
  EXPECT_NE(reserved.error().message.find("无法创建下载文件夹"), std::string::npos) << reserved.error().message;
}

TEST(DownloadList, ButtonShowsWhileRunningOrUnseen) {
  DownloadList list;
  int changes = 0;
  list.OnChanged([&] { ++changes; });
  EXPECT_FALSE(list.ButtonShown());

  bool cancelled = false;
  auto a = list.Add("a.bin", [&] { cancelled = true; });
  auto b = list.Add("b.bin", nullptr);
  // Add returns an ID, and the list shows the newest download first.
  EXPECT_EQ(list.Items().front().id, b);  // newest first
  list.Progress(a, 50, 100);
  list.Progress(b, 25, 100);
  EXPECT_TRUE(list.ButtonShown());
  // Overall progress is total received over total size: (50 + 25) / (100 + 100) = 0.375.
  EXPECT_FLOAT_EQ(list.Progress(), 0.375f);
  EXPECT_EQ(DownloadStatus(*list.Find(a)), "50 B / 100 B");

  list.Find(a)->cancel();
  EXPECT_TRUE(cancelled);
  // After Cancelled, the item's cancel callback is cleared.
  list.Cancelled(a);
  list.Fail(b, "网络错误");
  // b has already failed, so this later Finish changes nothing.
  list.Finish(b, "late.bin", "/tmp/late.bin");  // an ended download stays as it ended
  EXPECT_EQ(DownloadStatus(*list.Find(a)), "已取消");
  EXPECT_EQ(DownloadStatus(*list.Find(b)), "失败：网络错误");
  EXPECT_FALSE(list.Find(a)->cancel);
  EXPECT_TRUE(list.ButtonShown());  // ended but not looked at
  list.MarkSeen();
  EXPECT_FALSE(list.ButtonShown());
  EXPECT_GT(changes, 0);
}

TEST(FormatSize, ReadableUnits) {
  EXPECT_EQ(FormatSize(512), "512 B");
  EXPECT_EQ(FormatSize(1536), "1.5 KB");
  // 12.68 MB shows as "13 MB", while 1536 bytes shows as "1.5 KB". Sizes of 10 or more in a unit
  // lose the decimal.
  EXPECT_EQ(FormatSize(12 * 1024 * 1024 + 700 * 1024), "13 MB");
  // 5 << 40 bytes shows as 5120 GB, since GB is the largest unit.
  EXPECT_EQ(FormatSize(5ull << 40), "5120 GB");
}

}  // namespace
}  // namespace appstate
