// A configuration that cannot be written: nothing in memory is lost, the banner says why and
// where, "重试" and every later change try again, and the close button asks before the changes
// would go.
#include "shell_fixture.h"

namespace shelltest {
namespace {

constexpr auto npos = std::string::npos;

class SaveFailureTest : public ShellTest {
 protected:
  // A folder where config.json should be makes every write fail, for root as well.
  void BlockTheFile() {
    std::filesystem::remove(configPath);
    std::filesystem::create_directories(configPath);
  }
  void UnblockTheFile() { std::filesystem::remove(configPath); }
  std::string Banner() const { return "设置未能保存：文件的位置上有一个同名文件夹（" + configPath + "）"; }
};

TEST_F(SaveFailureTest, TheBannerKeepsEverythingAndRetryWritesIt) {
  Start();
  BlockTheFile();
  testing::internal::CaptureStderr();
  ASSERT_TRUE(host->Click("工程列表"));
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("保存设置失败:replace " + configPath + ": Is a directory"), npos) << log;
  EXPECT_TRUE(host->Find(Banner())) << host->Dump();
  EXPECT_TRUE(host->Find("搜索项目:"));  // the page is still there, below the banner

  // A later change tries again; the banner stays while the cause does.
  ASSERT_TRUE(host->Click("设置"));
  EXPECT_EQ(shell->store.Layout.Tabs.size(), 2u);
  EXPECT_TRUE(host->Find(Banner()));

  UnblockTheFile();
  ASSERT_TRUE(host->Click("重试"));
  EXPECT_FALSE(host->Find(Banner()));
  EXPECT_NE(ConfigText().find(R"({"TabIDs":["projectList","settings"],"Active":1,)"), npos);
}

TEST_F(SaveFailureTest, TheCloseButtonAsksBeforeTheChangesWouldGo) {
  Start();
  BlockTheFile();
  ASSERT_TRUE(host->Click("关闭"));
  ASSERT_EQ(host->Dialogs().size(), 1u);
  const ui::DialogRequest& dialog = host->Dialogs()[0];
  EXPECT_EQ(dialog.title, "设置尚未保存");
  EXPECT_EQ(dialog.buttons, (std::vector<std::string>{"重试", "不保存退出", "取消"}));
  EXPECT_EQ(dialog.defaultButton, 0);
  EXPECT_NE(dialog.message.find(Banner()), npos);

  ASSERT_TRUE(host->AnswerDialog(2));  // 取消: the program stays
  EXPECT_TRUE(host->Dialogs().empty());
  EXPECT_EQ(desktop.quits, 0);

  ASSERT_TRUE(host->Click("关闭"));
  ASSERT_TRUE(host->AnswerDialog(0));  // 重试 while the cause remains: asked again
  ASSERT_EQ(host->Dialogs().size(), 1u);
  EXPECT_EQ(desktop.quits, 0);
  ASSERT_TRUE(host->AnswerDialog(1));  // 不保存退出
  EXPECT_EQ(desktop.quits, 1);
  EXPECT_TRUE(std::filesystem::is_directory(configPath));

  // 重试 once the file can be written saves, then quits.
  ASSERT_TRUE(host->Click("关闭"));
  UnblockTheFile();
  ASSERT_TRUE(host->AnswerDialog(0));
  EXPECT_EQ(desktop.quits, 2);
  EXPECT_TRUE(std::filesystem::is_regular_file(configPath));
}

TEST_F(SaveFailureTest, SettingsSaveRelaunchesOnlyOnceWritten) {
  Start(R"({"TabIDs":["settings"],"SidebarOpen":true})");
  BlockTheFile();
  ASSERT_TRUE(host->Click("保存"));
  EXPECT_EQ(desktop.relaunches, 0);
  EXPECT_TRUE(host->Find(Banner()));
  UnblockTheFile();
  ASSERT_TRUE(host->Click("保存"));
  EXPECT_EQ(desktop.relaunches, 1);
}

}  // namespace
}  // namespace shelltest
