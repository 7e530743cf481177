// Child windows, web windows, F12 and the failure rules of the shell.
#include <regex>

#include "core/log.h"
#include "platform/ui/elements.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

// Builds the spec each test opens. The title is "标题 " plus the name, which the child view shows.
// The tests below show that a width and height of 0 open at 520 by 400.
appstate::WindowSpec spec(const std::string& name, std::int64_t width, std::int64_t height) {
  appstate::WindowSpec result;
  result.WinName = name;
  result.Title = "标题 " + name;
  result.Width = width;
  result.Height = height;
  return result;
}

TEST_F(ShellTest, ChildWindowsAreCentredModalAndOnePerName) {
  Start();
  // Parent bounds are x, y, width, height. A child is centred on them: for the 520 by 400 default,
  // x = 100 + (900 − 520) / 2 = 290 and y = 50 + (600 − 400) / 2 = 150, as checked below.
  desktop.Window(0).bounds = {100, 50, 900, 600};
  int closed = 0;
  appstate::WindowSpec first = spec("editor", 0, 0);
  first.OnClosed = [&] { ++closed; };
  ASSERT_TRUE(shell->OpenWindow(first));
  FakeWindow& child = desktop.Window(1);
  EXPECT_EQ(child.options.width, 520);
  EXPECT_EQ(child.options.height, 400);
  EXPECT_EQ(child.options.position, std::make_optional(std::pair<int, int>(290, 150)));
  EXPECT_TRUE(child.options.modal);
  EXPECT_FALSE(child.options.resizable);
  EXPECT_EQ(child.options.parent, shell->win);

  // The same name again brings the open window forward and ignores the new spec.
  EXPECT_FALSE(shell->OpenWindow(spec("editor", 300, 200)));
  // Still two windows, so the second spec with the same name created nothing. It only focused the
  // existing child once.
  EXPECT_EQ(desktop.windows.size(), 2u);
  EXPECT_EQ(child.focusRequests, 1);

  // A larger window than its parent is centred the same way (negative offsets, truncated toward
  // zero); exactly (0, 0) leaves the placement to the platform.
  ASSERT_TRUE(shell->OpenWindow(spec("big", 1103, 702)));
  // 1103 by 702 gives x = 100 + (−203 / 2 → −101) = −1 and y = 50 + (−102 / 2 → −51) = −1.
  EXPECT_EQ(desktop.Window(2).options.position, std::make_optional(std::pair<int, int>(-1, -1)));
  // 1101 by 700 gives x = 100 + (−201 / 2 → −100) = 0 and y = 50 + (−100 / 2 → −50) = 0. That is
  // exactly (0, 0), so no position is passed.
  ASSERT_TRUE(shell->OpenWindow(spec("origin", 1101, 700)));
  EXPECT_EQ(desktop.Window(3).options.position, std::nullopt);

  // Its own view: the title bar, the close button and "（空页面）" without a body view.
  ui::TestHost childHost(child.options.view, {520, 400});
  // Settle lets the view lay itself out before Find or Click look for elements.
  childHost.Settle();
  EXPECT_TRUE(childHost.Find("标题 editor"));
  EXPECT_TRUE(childHost.Find("（空页面）"));
  ASSERT_TRUE(childHost.Click("关闭"));
  // Closing from the button destroys the window, runs OnClosed once and removes the name from
  // modals.Open. Reopening "editor" then succeeds, so the name is free again.
  EXPECT_TRUE(child.destroyed);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(shell->modals.Open.contains("editor"));
  ASSERT_TRUE(shell->OpenWindow(spec("editor", 10, 10)));
}

TEST_F(ShellTest, EscapeClosesAChildWindowAfterItsPopups) {
  Start();
  std::string choice = "甲";
  const std::vector<std::string> choices = {"甲", "乙"};
  appstate::WindowSpec withSelect = spec("chooser", 0, 0);
  // The Select writes into choice by reference, so choice must outlive the window's view.
  withSelect.View = [&](ui::Context& cx) { ui::Select(cx, choice, choices, {.label = "选择"}); };
  ASSERT_TRUE(shell->OpenWindow(withSelect));
  FakeWindow& child = desktop.Window(1);
  ui::TestHost childHost(child.options.view, {520, 400});
  childHost.Settle();
  ASSERT_TRUE(childHost.Click("选择"));
  ASSERT_TRUE(childHost.Find("乙"));
  // The first Escape only closes the open Select list. The window survives until a second Escape
  // with no popup left.
  childHost.PressKey(ui::KeyCode::Escape);
  EXPECT_FALSE(childHost.Find("乙"));
  EXPECT_FALSE(child.destroyed);
  childHost.PressKey(ui::KeyCode::Escape);
  EXPECT_TRUE(child.destroyed);
  EXPECT_FALSE(shell->modals.Open.contains("chooser"));
}

TEST_F(ShellTest, WebWindowsAreKeyedTrustTheirOriginAndKeepTheirTitle) {
  Start();
  shell->OpenWebWindow("WMS-3", "仓库", "HTTP://WMS.Example.com:8080/login?x=1");
  ASSERT_EQ(desktop.windows.size(), 2u);
  ASSERT_EQ(desktop.webViews.size(), 1u);
  // The origin is the lowercased scheme and host with the port kept. The path and query are
  // dropped.
  EXPECT_EQ(desktop.webViews[0]->options.trustedOrigins, std::vector<std::string>{"http://wms.example.com:8080"});
  EXPECT_TRUE(desktop.webViews[0]->options.developerTools);
  ASSERT_EQ(desktop.titleListeners.size(), 1u);
  // The listener returns true for any new title, which keeps the window on the title it was opened
  // with.
  EXPECT_TRUE(desktop.titleListeners[0]("新标题"));  // every title change is cancelled

  // The key alone decides reuse. A different title and URL under "WMS-3" only focus the window
  // already open.
  shell->OpenWebWindow("WMS-3", "other", "https://elsewhere.example.com");
  EXPECT_EQ(desktop.windows.size(), 2u);
  EXPECT_EQ(desktop.Window(1).focusRequests, 1);

  desktop.Window(1).Close();
  EXPECT_FALSE(shell->webWindows.contains("WMS-3"));
  shell->OpenWebWindow("WMS-3", "仓库", "https://wms.example.com");
  // desktop.windows keeps the closed window, so a fresh window for the freed key makes the count
  // three.
  EXPECT_EQ(desktop.windows.size(), 3u);
}

TEST_F(ShellTest, AWebWindowWithoutSchemeIsReportedAndTheProgramRunsOn) {
  Start();
  testing::internal::CaptureStderr();
  shell->OpenWebWindow("bad-1", "坏地址", "wms.example.com");
  std::string logged = testing::internal::GetCapturedStderr();
  EXPECT_NE(logged.find("获取网站源站失败: URL 缺少协议或主机，请写完整: \"wms.example.com\""), std::string::npos);
  // A URL without scheme opens no window. The failure goes to stderr and to one message for the
  // user, and the test goes on using the shell.
  EXPECT_EQ(desktop.windows.size(), 1u);
  ASSERT_EQ(desktop.messages.size(), 1u);
  EXPECT_NE(desktop.messages[0].find("获取网站源站失败"), std::string::npos);
}

TEST_F(ShellTest, F12ActsOnTheFocusedWebWindowThenOnTheActiveTab) {
  Start();
  auto f12 = [&] {
    testing::internal::CaptureStderr();
    // desktop.shortcut is the callback the shell registered for F12. Calling it stands for a key
    // press.
    desktop.shortcut();
    return testing::internal::GetCapturedStderr();
  };
  EXPECT_NE(f12().find("[F12] 没有激活的标签，忽略"), std::string::npos);

  shell->store.OpenTab("settings", shell->win);
  EXPECT_NE(f12().find("[F12] 当前标签不是网页，忽略"), std::string::npos);

  shell->store.OpenWebTab("ERP-1", "ERP", "https://erp.example.com", shell->win);
  EXPECT_NE(f12().find("[F12] Tab WebView DevTools, 打开=true"), std::string::npos);
  // Each press toggles the tab's inspector, so two presses report open and then closed.
  EXPECT_NE(f12().find("[F12] Tab WebView DevTools, 打开=false"), std::string::npos);

  shell->OpenWebWindow("WMS-3", "仓库", "https://wms.example.com");
  desktop.Window(1).Focus();
  EXPECT_NE(f12().find("[F12] 独立网页窗口 DevTools, 打开=true"), std::string::npos);
  EXPECT_TRUE(desktop.webViews.back()->inspectorOpen);

  // Focusing the main window hands F12 back to the active tab; so does closing the web window.
  desktop.Window(0).Focus();
  EXPECT_NE(f12().find("[F12] Tab WebView DevTools"), std::string::npos);
  desktop.Window(1).Focus();
  // After the web window closes, F12 returns to the active tab even though that window had focus
  // last.
  desktop.Window(1).Close();
  EXPECT_NE(f12().find("[F12] Tab WebView DevTools"), std::string::npos);
}

TEST_F(ShellTest, StartUpFailuresAreReported) {
  desktop.shortcutFails = true;
  testing::internal::CaptureStderr();
  // Start returns despite the failed registration. The error is logged and shown in the main
  // window.
  Start();
  std::string logged = testing::internal::GetCapturedStderr();
  EXPECT_NE(logged.find("注册 DevTools 快捷键失败: BadAccess"), std::string::npos);
  // The user sees it in the main window too, until it is dismissed.
  EXPECT_TRUE(host->Find("F12 快捷键不可用，无法用它打开开发者工具：BadAccess"));
  ASSERT_TRUE(host->Click("知道了"));
  EXPECT_FALSE(host->Find("知道了"));
}

using ShellDeathTest = ShellTest;

// A resource bundle whose menu repeats the id "projectList" in two groups.
extern "C" GResource* duplicate_menu_get_resource(void);

TEST_F(ShellDeathTest, AMenuIdInTwoGroupsEndsStartUpBeforeAnyWindow) {
  // The block runs in a child process. It passes only if Start itself exits with code 1 and stderr
  // holds the duplicate-id message.
  EXPECT_EXIT(
      {
        shell::app started(desktop);
        started.Start(lumeno::Bundle(duplicate_menu_get_resource()), lumeno::Bundle(lumeno_png_get_resource()));
        // Never reached: a window created here would show the exit code 0 below.
        started.Ready();
        std::exit(0);
      },
      testing::ExitedWithCode(1), "菜单 id 重复: projectList");
}

TEST_F(ShellDeathTest, ADamagedConfigurationIsExplainedAndLeftAsItWas) {
  // "Active" holds a string where a number is read, which makes loading fail.
  const std::string damaged = R"({"Active":"1"})";
  desktop.answer = 0;  // "退出", also what Escape and closing the dialog answer
  // If Start returned, the child exits with 2 when no question was asked and 0 otherwise. Neither
  // code matches the expected 1.
  EXPECT_EXIT(
      {
        Start(damaged);
        // Only reached when the dialog was not asked or its answer ignored.
        std::exit(desktop.questions.empty() ? 2 : 0);
      },
      testing::ExitedWithCode(1), "加载设置失败: ");
  // Back in the test process, the file is unchanged and is still the only entry in the folder, so
  // quitting renamed nothing.
  EXPECT_EQ(ConfigText(), damaged);
  EXPECT_EQ(
      std::distance(std::filesystem::directory_iterator(folder / "LumenoTools"), std::filesystem::directory_iterator()),
      1);
}

TEST_F(ShellTest, ADamagedConfigurationCanBeSetAsideToStartOnTheDefaults) {
  // A UTF-8 byte order mark, then JSON cut off after a comma.
  const std::string damaged = "\xEF\xBB\xBF{\"TabIDs\":[\"settings\"],";  // cut off after a mark
  desktop.answer = 1;
  testing::internal::CaptureStderr();
  Start(damaged);
  std::string logged = testing::internal::GetCapturedStderr();
  EXPECT_NE(logged.find("加载设置失败: "), std::string::npos);

  ASSERT_EQ(desktop.questions.size(), 1u);
  const shell::Question& asked = desktop.questions[0];
  EXPECT_EQ(asked.title, "设置文件已损坏");
  EXPECT_EQ(asked.buttons, (std::vector<std::string>{"退出", "备份并使用默认设置"}));
  EXPECT_EQ(asked.defaultButton, 0);
  // Both the default and the cancel choice are "退出". Only an explicit second button sets the file
  // aside.
  EXPECT_EQ(asked.cancelButton, 0);
  EXPECT_TRUE(asked.message.starts_with(configPath + "\n\n")) << asked.message;

  // The file was renamed, not rewritten; the program runs on the defaults.
  EXPECT_FALSE(std::filesystem::exists(configPath));
  std::vector<std::filesystem::path> aside;
  for (const auto& entry : std::filesystem::directory_iterator(folder / "LumenoTools")) aside.push_back(entry.path());
  ASSERT_EQ(aside.size(), 1u);
  // The damaged file is renamed to config.json.damaged- followed by an eight-digit and a six-digit
  // group.
  EXPECT_TRUE(std::regex_match(aside[0].filename().string(), std::regex(R"(config\.json\.damaged-\d{8}-\d{6})")));
  std::ifstream kept(aside[0], std::ios::binary);
  // The copy is read in binary, so the mark and the cut-off text must survive byte for byte.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), damaged);
  // The restored layout is the default one: the "settings" tab named in the damaged text is not
  // opened.
  EXPECT_TRUE(shell->store.Layout.Tabs.empty());
  EXPECT_EQ(desktop.windows.size(), 1u);
}

}  // namespace
}  // namespace shelltest
