// Web tabs as a user meets them: the tab strip when tabs overflow, closing tab after tab, the
// tab and page keys, the progress line, the error panel, find and zoom.
#include <fstream>
#include <set>

#include "shell/error_panel.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

ui::KeyChord ctrl(std::string key, bool shift = false) {
  return ui::KeyChord{.key = std::move(key), .control = true, .shift = shift};
}

class WebTabsTest : public ShellTest {
 protected:
  // Opens `count` web tabs "业务系统1"… after whatever the configuration restored.
  void OpenWebTabs(int count) {
    for (int i = 1; i <= count; ++i) {
      std::string name = "业务系统" + std::to_string(i);
      shell->store.OpenWebTab(name + "-" + std::to_string(i), name, "https://erp.example.com/" + std::to_string(i),
                              shell->win);
    }
    host->Settle();
  }
  // The tab's title in the strip (not its entry in the "more" list).
  std::optional<ui::TestHost::Element> TabTitle(const std::string& title) {
    for (const auto& element : host->FindAll(title)) {
      if (element.kind == ui::ElementKind::Text && element.rect.y < 40) return element;
    }
    return std::nullopt;
  }
  FakeWebView& View(std::size_t index) { return *desktop.webViews.at(index); }
  bool Press(const ui::KeyChord& chord) {
    bool taken = static_cast<FakeWindow&>(*shell->win).Press(chord);
    host->Settle();
    return taken;
  }
};

TEST_F(WebTabsTest, OverflowingTabsScrollKeepTheirWidthAndTheWindowButtonsStay) {
  Start();
  OpenWebTabs(1);
  std::map<std::string, ui::Rect> buttons;
  for (const char* label : {"侧边栏", "最小化", "最大化", "关闭"}) buttons[label] = host->Find(label)->rect;
  EXPECT_FALSE(host->Find("更多标签"));
  // Four tabs fill the strip; the last one keeps clear of the minimise button (beyond its own
  // padding right of its close button).
  OpenWebTabs(4);
  auto closes = host->FindAll("关闭标签");
  ASSERT_EQ(closes.size(), 4u);
  EXPECT_GT(buttons["最小化"].x - closes.back().rect.Right(), 12);

  OpenWebTabs(10);  // ten tabs in a 900-pixel window
  for (auto& [label, rect] : buttons) EXPECT_EQ(host->Find(label)->rect, rect) << label;
  ASSERT_TRUE(host->Find("更多标签"));
  ui::Rect strip{buttons["侧边栏"].Right(), 0, buttons["最小化"].x - buttons["侧边栏"].Right(), 40};
  // The active (last) tab is scrolled into view and its title is readable.
  auto last = TabTitle("业务系统10");
  ASSERT_TRUE(last);
  EXPECT_GE(last->rect.x, strip.x);
  EXPECT_LE(last->rect.Right(), strip.Right());
  EXPECT_GE(last->rect.width, 70);
  // Each tab has its full title as tooltip.
  EXPECT_EQ(host->Output().tooltip, std::nullopt);
  ASSERT_TRUE(host->Hover("业务系统10"));
  ASSERT_TRUE(host->Output().tooltip);
  EXPECT_EQ(host->Output().tooltip->text, "业务系统10");

  // The wheel over the strip scrolls it back to the first tab.
  host->Wheel(strip.Centre(), -5000);
  host->Settle();
  auto first = TabTitle("业务系统1");
  ASSERT_TRUE(first);
  EXPECT_GE(first->rect.x, strip.x);

  // The "more" list names every tab; choosing one activates it and scrolls it into view, the
  // active one included.
  std::string chosen = "业务系统8";
  for (int round = 0; round < 2; ++round) {
    // The second round chooses the tab that is active already, scrolled out of view.
    host->Wheel(strip.Centre(), -5000);
    host->Settle();
    std::size_t closedCount = host->FindAll(chosen).size();
    ASSERT_TRUE(host->Click("更多标签"));
    for (int i = 1; i <= 10; ++i) {
      EXPECT_EQ(host->FindAll("业务系统" + std::to_string(i)).size(), closedCount + 2) << i;  // entry, title
    }
    auto items = host->FindAll(chosen);
    auto item = std::find_if(items.begin(), items.end(), [](const auto& e) { return e.rect.y > 40; });
    ASSERT_NE(item, items.end());
    host->Click(item->rect.Centre());
    EXPECT_EQ(shell->store.Layout.Active, 7);
    EXPECT_NE(ConfigText().find(R"("Active":7)"), std::string::npos);
    EXPECT_EQ(host->FindAll(chosen).size(), closedCount);  // the list closed
    auto shown = TabTitle(chosen);
    ASSERT_TRUE(shown);
    EXPECT_GE(shown->rect.x, strip.x);
    EXPECT_LE(shown->rect.Right(), strip.Right());
  }
}

TEST_F(WebTabsTest, RepeatedClicksCloseTabAfterTabWhileThePointerStays) {
  Start();
  OpenWebTabs(4);
  auto closeButtons = host->FindAll("关闭标签");
  ASSERT_EQ(closeButtons.size(), 4u);
  ui::Point spot = closeButtons[1].rect.Centre();
  float width = TabTitle("业务系统2")->rect.width;
  for (int closed = 1; closed <= 2; ++closed) {
    host->Click(spot);
    EXPECT_EQ(shell->store.Layout.Tabs.size(), 4u - closed);
    // The next tab's close button came to rest under the pointer.
    auto now = host->FindAll("关闭标签");
    ASSERT_GE(now.size(), 2u);
    EXPECT_TRUE(now[1].rect.Contains(spot)) << closed;
  }
  EXPECT_EQ(shell->store.Layout.Tabs[1].Title, "业务系统4");
  EXPECT_FLOAT_EQ(TabTitle("业务系统4")->rect.width, width);
  // Once the pointer leaves the strip the two tabs take the room they have.
  host->MoveTo({500, 400});
  host->Settle();
  EXPECT_GT(TabTitle("业务系统4")->rect.width, width);
}

TEST_F(WebTabsTest, TabKeysActLikeTheTabBarAndLeaveOtherKeysToThePage) {
  Start(R"({"TabIDs":["projectList"],"Active":0,"SidebarOpen":true})");
  EXPECT_FALSE(Press(ctrl("w")));  // one tab: no close button, so no Ctrl+W either
  OpenWebTabs(3);                  // tabs 0..3, the last active
  struct Case {
    ui::KeyChord chord;
    std::int64_t active;
  };
  for (const Case& c : std::vector<Case>{{ctrl("tab"), 0},
                                         {ctrl("tab", true), 3},
                                         {ctrl("page_up"), 2},
                                         {ctrl("page_down"), 3},
                                         {ctrl("2"), 1},
                                         {ctrl("9"), 3},
                                         {ctrl("1"), 0}}) {
    EXPECT_TRUE(Press(c.chord)) << c.chord.key;
    EXPECT_EQ(shell->store.Layout.Active, c.active) << c.chord.key;
    EXPECT_NE(ConfigText().find("\"Active\":" + std::to_string(c.active)), std::string::npos) << c.chord.key;
  }
  EXPECT_FALSE(Press(ctrl("5")));  // no fifth tab
  EXPECT_FALSE(Press({.key = "a"}));
  EXPECT_FALSE(Press({.key = "f5"}));  // the project list is no page

  ASSERT_TRUE(Press(ctrl("3")));
  EXPECT_TRUE(Press(ctrl("w")));
  EXPECT_EQ(shell->store.Layout.Tabs.size(), 3u);
  EXPECT_TRUE(View(1).destroyed);
  EXPECT_NE(ConfigText().find(R"("Active":2)"), std::string::npos) << ConfigText();
}

TEST_F(WebTabsTest, PageKeysReachTheActivePage) {
  Start();
  OpenWebTabs(1);
  FakeWebView& view = View(0);
  EXPECT_TRUE(Press({.key = "f5"}));
  EXPECT_TRUE(Press(ctrl("r")));
  EXPECT_TRUE(Press(ctrl("r", true)));
  EXPECT_TRUE(Press({.key = "f5", .control = true}));
  EXPECT_EQ(view.reloads, (std::vector<bool>{false, false, true, true}));
  EXPECT_TRUE(Press({.key = "left", .alt = true}));
  EXPECT_TRUE(Press({.key = "back"}));
  EXPECT_TRUE(Press({.key = "forward"}));
  EXPECT_EQ(view.backs, 2);
  EXPECT_EQ(view.forwards, 1);
  EXPECT_TRUE(Press(ctrl("p")));
  EXPECT_EQ(view.prints, 1);

  // Escape stops a load, and otherwise belongs to the page.
  EXPECT_FALSE(Press({.key = "escape"}));
  view.Announce({.loading = true, .progress = 0.4});
  EXPECT_TRUE(Press({.key = "escape"}));
  EXPECT_EQ(view.stops, 1);
}

TEST_F(WebTabsTest, ProgressLineAndSpinnerWhileTheActivePageLoads) {
  Start();
  OpenWebTabs(1);
  FakeWebView& view = View(0);
  EXPECT_EQ(view.background, ui::LightPalette().background);  // before the first paint
  EXPECT_FALSE(host->Find("加载中"));
  view.Announce({.loading = true, .progress = 0.5});
  EXPECT_EQ(desktop.Window(0).redraws > 0, true);
  host->Settle();
  auto line = host->Find("加载进度");
  auto page = host->Hosted().at(0).rect;
  ASSERT_TRUE(line);
  EXPECT_NEAR(line->rect.width, page.width * 0.5f, 2);
  EXPECT_EQ(line->rect.height, 2);
  EXPECT_TRUE(host->Find("加载中"));  // the tab's spinner
  view.Announce({});
  host->Settle();
  EXPECT_FALSE(host->Find("加载进度"));
  EXPECT_FALSE(host->Find("加载中"));
}

TEST_F(WebTabsTest, AFailedLoadShowsThePanelUntilALoadSucceeds) {
  Start();
  OpenWebTabs(1);
  FakeWebView& view = View(0);
  view.Announce({.failure = ui::LoadFailure{.kind = ui::LoadFailureKind::ConnectionRefused,
                                            .url = "http://127.0.0.1:9/",
                                            .host = "127.0.0.1",
                                            .message = "Could not connect: Connection refused"}});
  host->Settle();
  for (const char* text : {"无法打开此页面", "127.0.0.1", "服务器拒绝了连接：它可能没有运行，或者端口不对。",
                           "Could not connect: Connection refused", "重新加载", "在浏览器中打开"}) {
    EXPECT_TRUE(host->Find(text)) << text;
  }
  EXPECT_TRUE(host->Hosted().empty());  // no page over the panel
  EXPECT_TRUE(TabTitle("⚠"));           // the tab shows the warning mark

  ASSERT_TRUE(host->Click("重新加载"));
  EXPECT_EQ(view.reloads, std::vector<bool>{false});
  view.Announce({});
  host->Settle();
  EXPECT_FALSE(host->Find("无法打开此页面"));
  EXPECT_EQ(host->Hosted().size(), 1u);

  // Every kind has its own line.
  std::set<std::string_view> reasons;
  for (int kind = 0; kind <= static_cast<int>(ui::LoadFailureKind::Other); ++kind) {
    reasons.insert(shell::FailureReason(static_cast<ui::LoadFailureKind>(kind)));
  }
  EXPECT_EQ(reasons.size(), static_cast<std::size_t>(ui::LoadFailureKind::Other) + 1);
}

TEST_F(WebTabsTest, ARefusedCertificateShowsItsFactsAndCanBeTrustedFromThePanel) {
  Start();
  OpenWebTabs(1);
  FakeWebView& view = View(0);
  ui::CertificateProblem problem{.host = "10.0.0.8",
                                 .subject = "CN=oa.corp,O=示例公司",
                                 .issuer = "CN=示例公司根证书",
                                 .validFrom = "2026-01-01 08:00",
                                 .validUntil = "2027-01-01 08:00",
                                 .fingerprint = "AB:CD:EF",
                                 .reasons = {"证书不是由本机信任的证书机构签发的。", "证书已经过期。"}};
  ui::LoadFailure failure{
      .kind = ui::LoadFailureKind::Tls, .url = "https://10.0.0.8/", .host = "10.0.0.8", .certificate = problem};
  view.Announce({.failure = failure});
  host->Settle();
  for (const char* text : {"此网站的证书不受信任", "10.0.0.8", "证书不是由本机信任的证书机构签发的。\n证书已经过期。",
                           "颁发给", "CN=oa.corp,O=示例公司", "颁发者", "CN=示例公司根证书", "有效期",
                           "2026-01-01 08:00 至 2027-01-01 08:00", "SHA-256 指纹", "AB:CD:EF", "重新加载"}) {
    EXPECT_TRUE(host->Find(text)) << text;
  }
  EXPECT_FALSE(host->Find("无法打开此页面"));
  ASSERT_TRUE(host->Click("信任此证书（仅此主机）"));
  EXPECT_EQ(view.certificatesTrusted, 1);
  EXPECT_TRUE(view.reloads.empty());

  // Another certificate than the one trusted before is not trusted silently: the panel says so.
  failure.certificate->changed = true;
  view.Announce({.failure = failure});
  host->Settle();
  EXPECT_TRUE(host->Find("此网站的证书已更换"));
  EXPECT_TRUE(host->Find("10.0.0.8 的证书与您之前信任的不同。如果网站没有通知过更换证书，连接可能被人截获。"));
  // A failure without a certificate offers no trust.
  view.Announce({.failure = ui::LoadFailure{.kind = ui::LoadFailureKind::Tls, .url = "https://10.0.0.8/"}});
  host->Settle();
  EXPECT_TRUE(host->Find("无法打开此页面"));
  EXPECT_FALSE(host->Find("信任此证书（仅此主机）"));
}

TEST_F(WebTabsTest, FindBarCountsMatchesAndEscapeClosesIt) {
  Start();
  OpenWebTabs(1);
  FakeWebView& view = View(0);
  ASSERT_TRUE(Press(ctrl("f")));
  ASSERT_TRUE(host->Find("查找"));
  ASSERT_TRUE(host->Type("查找", "订单"));
  ASSERT_FALSE(view.finds.empty());
  EXPECT_EQ(view.finds.back(), std::make_pair(std::string("订单"), ui::FindStep::First));
  view.found = {.text = "订单", .current = 3, .count = 12, .searched = true};
  host->Settle();
  EXPECT_TRUE(host->Find("第 3 项，共 12 项"));
  ASSERT_TRUE(host->Enter("查找"));
  EXPECT_EQ(view.finds.back().second, ui::FindStep::Next);
  EXPECT_TRUE(Press({.key = "return", .shift = true}));
  EXPECT_EQ(view.finds.back().second, ui::FindStep::Previous);
  view.found = {.text = "订单", .searched = true};
  host->Settle();
  EXPECT_TRUE(host->Find("未找到"));

  EXPECT_TRUE(Press({.key = "escape"}));
  EXPECT_FALSE(host->Find("查找"));
  EXPECT_EQ(view.findEnds, 1);
  EXPECT_FALSE(Press({.key = "return", .shift = true}));  // Shift+Enter is the page's again
}

TEST_F(WebTabsTest, ZoomIsRememberedPerProjectBesideTheConfigurationAndThroughSleep) {
  Start(R"({"TabIDs":["projectList"],"Active":0,"SidebarOpen":true})");
  OpenWebTabs(1);
  std::string config = ConfigText();
  EXPECT_TRUE(Press(ctrl("plus", true)));
  EXPECT_TRUE(Press(ctrl("plus")));
  EXPECT_DOUBLE_EQ(View(0).zoom, 1.25);
  EXPECT_TRUE(host->Find("缩放 125%"));
  EXPECT_TRUE(Press(ctrl("minus")));
  EXPECT_DOUBLE_EQ(View(0).zoom, 1.1);
  std::string statePath = (folder / "LumenoTools" / "view_state.json").string();
  std::ifstream file(statePath);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, R"({"zoom":{"业务系统1-1":1.1}})");
  EXPECT_EQ(ConfigText(), config);  // the configuration is not touched

  // The next start gives the project's page the remembered zoom.
  host.reset();
  desktop.webViews.clear();
  Start(R"({"TabIDs":["projectList"],"Active":0,"SidebarOpen":true})");
  OpenWebTabs(1);
  EXPECT_DOUBLE_EQ(View(0).zoom, 1.1);

  // A tab put to sleep and shown again gets its zoom in its new view.
  shell->store.OpenWebTab("业务系统2-2", "业务系统2", "https://erp.example.com/2", shell->win);
  host->Settle();
  shell->SleepUnderPressure(shell::app::MemoryPressure::Critical);
  ASSERT_TRUE(View(0).destroyed);
  ASSERT_TRUE(host->Click("业务系统1"));
  host->Settle();
  ASSERT_EQ(desktop.webViews.size(), 3u);
  EXPECT_DOUBLE_EQ(View(2).zoom, 1.1);
  EXPECT_TRUE(Press(ctrl("0")));
  EXPECT_DOUBLE_EQ(View(2).zoom, 1.0);
}

TEST_F(WebTabsTest, AWebWindowHasTheProgressLineThePanelTheFindBarAndTheZoomOfItsProject) {
  Start();
  shell->OpenWebWindow("WMS-3", "仓库", "https://wms.example.com");
  ASSERT_EQ(desktop.windows.size(), 2u);
  FakeWindow& window = desktop.Window(1);
  FakeWebView& view = View(0);
  ui::TestHost windowHost(window.options.view, {1200, 800});
  windowHost.Settle();
  ASSERT_EQ(windowHost.Hosted().size(), 1u);
  EXPECT_EQ(windowHost.Hosted().at(0).rect.y, 2);  // under the room of the progress line

  // The changes of its page redraw the web window, not the main window.
  int mainRedraws = desktop.Window(0).redraws;
  view.Announce({.loading = true, .progress = 0.25});
  EXPECT_GT(window.redraws, 0);
  EXPECT_EQ(desktop.Window(0).redraws, mainRedraws);
  windowHost.Settle();
  auto line = windowHost.Find("加载进度");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->rect.y, 0);
  EXPECT_NEAR(line->rect.width, 1200 * 0.25f, 2);

  view.Announce({.failure = ui::LoadFailure{.kind = ui::LoadFailureKind::HostNotFound,
                                            .url = "https://wms.example.com/",
                                            .host = "wms.example.com",
                                            .message = "Error resolving"}});
  windowHost.Settle();
  EXPECT_TRUE(windowHost.Find("无法打开此页面"));
  EXPECT_TRUE(windowHost.Hosted().empty());
  ASSERT_TRUE(windowHost.Click("重新加载"));
  EXPECT_EQ(view.reloads, std::vector<bool>{false});
  view.Announce({});

  EXPECT_TRUE(window.Press(ctrl("f")));
  windowHost.Settle();
  EXPECT_TRUE(windowHost.Find("查找"));
  EXPECT_FALSE(host->Find("查找"));  // the main window shows no find bar for it
  EXPECT_TRUE(window.Press({.key = "escape"}));
  windowHost.Settle();
  EXPECT_FALSE(windowHost.Find("查找"));

  // Zoom is remembered under the project, whether it is shown in a window or in a tab.
  EXPECT_TRUE(window.Press(ctrl("plus")));
  windowHost.Settle();
  EXPECT_TRUE(windowHost.Find("缩放 110%"));
  window.Close();
  shell->store.OpenWebTab("WMS-3", "仓库", "https://wms.example.com", shell->win);
  host->Settle();
  EXPECT_DOUBLE_EQ(View(1).zoom, 1.1);
}

TEST_F(WebTabsTest, AWindowAPageOpensDrawsItsPageAreaUnderTheOpenersProject) {
  Start();
  OpenWebTabs(1);
  EXPECT_EQ(View(0).options.project, "业务系统1-1");
  EXPECT_TRUE(Press(ctrl("plus")));  // the opener's project is zoomed to 110 %

  ASSERT_TRUE(desktop.relatedWindowContent);
  auto window = std::make_shared<FakeWindow>(shell::WindowOptions{});
  auto view = std::make_shared<FakeWebView>(ui::WebViewOptions{});
  ui::TestHost windowHost(desktop.relatedWindowContent({window, view}, "业务系统1-1"), {1200, 800});
  windowHost.Settle();
  EXPECT_DOUBLE_EQ(view->zoom, 1.1);
  ASSERT_EQ(windowHost.Hosted().size(), 1u);

  view->Announce({.failure = ui::LoadFailure{.kind = ui::LoadFailureKind::ConnectionReset,
                                             .url = "https://erp.example.com/report",
                                             .host = "erp.example.com"}});
  EXPECT_GT(window->redraws, 0);
  windowHost.Settle();
  EXPECT_TRUE(windowHost.Find("无法打开此页面"));
  EXPECT_TRUE(window->Press(ctrl("f")));
  windowHost.Settle();
  EXPECT_TRUE(windowHost.Find("查找"));

  // Closed, it is forgotten: its content draws no page any more.
  window->Close();
  windowHost.Settle();
  EXPECT_FALSE(windowHost.Find("无法打开此页面"));
  EXPECT_TRUE(windowHost.Hosted().empty());
}

}  // namespace
}  // namespace shelltest
