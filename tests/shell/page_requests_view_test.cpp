// What pages ask of the shell: the tab bar's downloads button (there while a download runs or an
// ended one is unseen, left of the window buttons, its click opens the list under it), the
// routing of new windows, and a web tab shown alone while the window is fullscreen.
#include "shell_fixture.h"

namespace shelltest {
namespace {

TEST_F(ShellTest, DownloadsButtonShowsWhileDownloadingAndUntilLookedAt) {
  Start();
  EXPECT_FALSE(host->Find("下载"));

  auto& downloads = shell->downloads;
  std::uint64_t id = downloads.Add("报表.xlsx", nullptr);
  downloads.Progress(id, 10, 100);
  host->Settle();
  auto button = host->Find("下载");
  ASSERT_TRUE(button);
  auto minimise = host->Find("最小化");
  ASSERT_TRUE(minimise);
  EXPECT_LT(button->rect.x, minimise->rect.x);
  EXPECT_NEAR(button->rect.y, minimise->rect.y, 8);

  downloads.Finish(id, "报表.xlsx", "/tmp/报表.xlsx");
  host->Settle();
  ASSERT_TRUE(host->Click("下载"));
  host->Settle();
  ASSERT_EQ(desktop.downloadPopovers.size(), 1u);
  EXPECT_EQ(desktop.downloadPopovers[0].first, shell->win);
  // The list points at the button.
  EXPECT_FLOAT_EQ(desktop.downloadPopovers[0].second.x, button->rect.x);
  // Looked at and nothing running: the button goes.
  EXPECT_FALSE(host->Find("下载"));
}

TEST_F(ShellTest, PageWindowsOpenProjectsAtTheLinkedAddress) {
  Start(
      R"({"TabIDs":["projectList"],"Active":0,"SidebarOpen":true,"Projects":[)"
      R"({"id":1,"name":"财务","url":"http://erp.example/"},{"id":2,"name":"仓储","url":"http://wms.example:8080/"}],)"
      R"("Settings":{"web_tab_or_window":"Tab"}})");
  ASSERT_TRUE(desktop.pageWindowRouter);
  auto route = [&](std::string url, bool gesture) {
    return desktop.pageWindowRouter({.url = url, .openerUrl = "http://erp.example/list", .userGesture = gesture});
  };
  // The opener's own origin: the desktop opens a related window; the shell opens nothing.
  EXPECT_TRUE(route("http://erp.example/report?id=3", false));
  EXPECT_EQ(shell->store.Layout.Tabs.size(), 1u);

  // Another project's origin opens that project (as a tab, as set) at the link.
  EXPECT_FALSE(route("http://wms.example:8080/stock/9", true));
  ASSERT_EQ(shell->store.Layout.Tabs.size(), 2u);
  EXPECT_EQ(shell->store.Layout.Tabs[1].ID, "仓储-2");
  EXPECT_EQ(std::get<std::shared_ptr<appstate::WebState>>(shell->store.Layout.Tabs[1].State)->URL,
            "http://wms.example:8080/stock/9");
  EXPECT_EQ(shell->store.Layout.Active, 1);
  EXPECT_EQ(desktop.webViews.back()->options.siteName, "仓储");

  // Without a click nothing but the opener's origin gets through.
  EXPECT_FALSE(route("http://wms.example:8080/other", false));
  EXPECT_EQ(shell->store.Layout.Tabs.size(), 2u);
}

TEST_F(ShellTest, AFullscreenWindowShowsTheWebTabAlone) {
  Start(
      R"({"TabIDs":["projectList"],"Active":0,"SidebarOpen":true,"Projects":[{"id":1,"name":"财务","url":"http://erp.example/"}]})");
  ASSERT_TRUE(desktop.fullscreenChanged);
  // A native page keeps the window's chrome.
  desktop.fullscreenChanged(true);
  host->Settle();
  EXPECT_TRUE(host->Find("最小化"));

  shell->store.OpenWebTab("财务-1", "财务", "http://erp.example/", shell->win);
  host->Settle();
  EXPECT_FALSE(host->Find("最小化"));
  EXPECT_FALSE(host->Find("工程列表"));
  desktop.fullscreenChanged(false);
  host->Settle();
  EXPECT_TRUE(host->Find("最小化"));
}

}  // namespace
}  // namespace shelltest
