// The main window as a user meets it: sidebar, tab bar and page host, clicked by label.
#include "shell/chrome.h"
#include "shell_fixture.h"
#include "theme/theme.h"

namespace shelltest {
namespace {

// The tab bar's accent line as the last frame painted it.
std::optional<ui::StrokeBorder> AccentLine(const ui::FrameOutput& output) {
  for (const auto& command : output.drawList.Commands()) {
    if (const auto* border = std::get_if<ui::StrokeBorder>(&command); border && border->gradient) return *border;
  }
  return std::nullopt;
}

TEST_F(ShellTest, FirstStartShowsTheDefaultsAndAnEmptyPageArea) {
  Start();
  const auto& layout = shell->store.Layout;
  EXPECT_TRUE(layout.SidebarOpen);
  EXPECT_EQ(layout.SidebarWidth, 220);
  EXPECT_TRUE(layout.Tabs.empty());
  EXPECT_EQ(shell->store.Settings, appstate::settings{});
  EXPECT_EQ(desktop.schemes, std::vector<std::string>{"system"});
  // The main window as the ready callback asked for it.
  const auto& options = desktop.Window(0).options;
  EXPECT_EQ(options.title, "Lumeno 工具箱");
  EXPECT_EQ(options.width, 900);
  EXPECT_EQ(options.height, 600);
  EXPECT_TRUE(options.hiddenTitleBar);
  EXPECT_EQ(options.stateKey, "main");
  ASSERT_TRUE(desktop.shortcut);

  EXPECT_TRUE(host->Find("Lumeno 工具箱  v0.1.5"));
  EXPECT_TRUE(host->Find("项目管理"));
  EXPECT_TRUE(host->Find("其他"));
  for (const char* button : {"侧边栏", "最小化", "最大化", "关闭"}) {
    ASSERT_TRUE(host->Find(button)) << button;
    host->Hover(button);  // icon buttons say what they do
    ASSERT_TRUE(host->Output().tooltip) << button;
    EXPECT_EQ(host->Output().tooltip->text, button);
  }
  host->Leave();
  host->Settle();
  EXPECT_FALSE(host->Find("关闭标签"));
  // Nothing was written: the file appears with the first change.
  EXPECT_FALSE(std::filesystem::exists(configPath));
}

TEST_F(ShellTest, StartRemovesTheTemporariesOfKilledSaves) {
  std::filesystem::create_directories(folder / "LumenoTools");
  std::ofstream(folder / "LumenoTools" / ".config.json.Ab12Cd") << "half a save";
  std::ofstream(folder / "LumenoTools" / "updater.json.tmp") << "{";
  Start();
  EXPECT_FALSE(std::filesystem::exists(folder / "LumenoTools" / ".config.json.Ab12Cd"));
  EXPECT_FALSE(std::filesystem::exists(folder / "LumenoTools" / "updater.json.tmp"));
}

TEST_F(ShellTest, WithoutTabsTheWelcomePanelOffersTheFirstPages) {
  Start();
  EXPECT_TRUE(host->Find("选择左侧的功能开始"));
  // The sidebar's item (its box and its text) first, then the panel's button.
  auto settings = host->FindAll("设置");
  ASSERT_EQ(settings.size(), 3u) << host->Dump();
  host->Click(settings.back().rect.Centre());
  ASSERT_EQ(shell->store.Layout.Tabs.size(), 1u);
  EXPECT_EQ(shell->store.Layout.Tabs[0].ID, "settings");
  EXPECT_NE(ConfigText().find(R"("TabIDs":["settings"])"), std::string::npos);
  EXPECT_FALSE(host->Find("选择左侧的功能开始"));
}

TEST_F(ShellTest, SidebarItemsOpenTabsAndWriteTheConfiguration) {
  Start();
  ASSERT_TRUE(host->Click("工程列表"));
  EXPECT_EQ(
      ConfigText(),
      R"({"TabIDs":["projectList"],"Active":0,"SidebarWidth":220,"SidebarOpen":true,"Projects":[],)"
      R"("Settings":{"cpu_or_gpu":"GPU","web_tab_or_window":"Tab","compositing":true,"theme":"system","accent":"terracotta"}})");
  // One tab: no close button. Two tabs: both have one.
  EXPECT_FALSE(host->Find("关闭标签"));
  ASSERT_TRUE(host->Click("设置"));
  EXPECT_EQ(host->FindAll("关闭标签").size(), 2u);
  EXPECT_EQ(shell->store.Layout.Active, 1);

  // The open entry is activated again, not opened twice, and the file is still written.
  std::filesystem::remove(configPath);
  ASSERT_TRUE(host->Click("工程列表"));
  EXPECT_EQ(shell->store.Layout.Tabs.size(), 2u);
  EXPECT_EQ(shell->store.Layout.Active, 0);
  EXPECT_NE(ConfigText().find(R"("Active":0)"), std::string::npos);
}

TEST_F(ShellTest, TabsSwitchAndCloseFromTheBar) {
  Start(R"({"TabIDs":["projectList","settings"],"Active":1,"SidebarOpen":true})");
  ASSERT_EQ(shell->store.Layout.Tabs.size(), 2u);
  EXPECT_TRUE(host->Find("WebKit加速合成:"));  // the settings page is shown

  // Closing the second tab's button removes it without activating it first.
  auto closeButtons = host->FindAll("关闭标签");
  ASSERT_EQ(closeButtons.size(), 2u);
  host->Click(closeButtons[1].rect.Centre());
  EXPECT_EQ(shell->store.Layout.Tabs.size(), 1u);
  EXPECT_EQ(shell->store.Layout.Active, 0);
  EXPECT_NE(ConfigText().find(R"("TabIDs":["projectList"])"), std::string::npos);
  EXPECT_TRUE(host->Find("搜索项目:")) << host->Dump();
  EXPECT_FALSE(host->Find("关闭标签"));
}

TEST_F(ShellTest, SidebarAndTabsWorkByKeyboard) {
  using ui::KeyCode;
  Start(R"({"TabIDs":["projectList","settings"],"Active":1,"SidebarOpen":true})");
  auto tabUntil = [&](std::string_view label) {
    for (int i = 0; i < 30; ++i) {
      host->PressKey(KeyCode::Tab);
      if (auto focused = host->Focused(); focused && focused->name == label) return true;
    }
    return false;
  };
  // In the sidebar, Up and Down walk the section buttons and items.
  ASSERT_TRUE(tabUntil("工程列表"));
  host->PressKey(KeyCode::Down);
  EXPECT_EQ(host->Focused()->name, "折叠/展开 其他");
  host->PressKey(KeyCode::Down);
  EXPECT_EQ(host->Focused()->name, "设置");

  // The tab strip follows the sidebar button; Left and Right walk the tabs, Enter activates.
  ASSERT_TRUE(tabUntil("侧边栏"));
  host->PressKey(KeyCode::Tab);
  ui::Rect first = host->Focused()->rect;
  host->PressKey(KeyCode::Right);
  EXPECT_GT(host->Focused()->rect.x, first.x);
  host->PressKey(KeyCode::Left);
  EXPECT_EQ(host->Focused()->rect.x, first.x);
  host->PressKey(KeyCode::Enter);
  EXPECT_EQ(shell->store.Layout.Active, 0);
  EXPECT_TRUE(host->Find("搜索项目:"));
  EXPECT_NE(ConfigText().find(R"("Active":0)"), std::string::npos);
}

TEST_F(ShellTest, GroupsCollapseWithoutSaving) {
  Start();
  ASSERT_TRUE(host->Click("折叠/展开 项目管理"));
  EXPECT_EQ(host->FindAll("工程列表").size(), 1u);  // the welcome panel's button only
  EXPECT_TRUE(host->Find("设置"));
  EXPECT_TRUE(shell->store.groupCollapsed.at("项目管理"));
  ASSERT_TRUE(host->Click("折叠/展开 项目管理"));
  EXPECT_TRUE(host->Find("工程列表"));
  EXPECT_FALSE(std::filesystem::exists(configPath));
}

TEST_F(ShellTest, SidebarButtonHidesAndShowsTheSidebarKeepingItsWidth) {
  Start(R"({"SidebarWidth":300,"SidebarOpen":true})");
  EXPECT_EQ(shell->store.Layout.SidebarWidth, 300);
  ASSERT_TRUE(host->Click("侧边栏"));
  EXPECT_FALSE(shell->store.Layout.SidebarOpen);
  EXPECT_FALSE(host->Find("项目管理"));
  EXPECT_NE(ConfigText().find(R"("SidebarWidth":300,"SidebarOpen":false)"), std::string::npos);
  ASSERT_TRUE(host->Click("侧边栏"));
  EXPECT_TRUE(host->Find("项目管理"));
  EXPECT_EQ(shell->store.Layout.SidebarWidth, 300);
}

TEST_F(ShellTest, WindowButtonsAskThePlatform) {
  Start();
  auto& window = desktop.Window(0);
  ASSERT_TRUE(host->Click("最大化"));
  EXPECT_TRUE(window.maximised);
  EXPECT_TRUE(host->Find("还原"));  // the restore icon from the next frame on
  ASSERT_TRUE(host->Click("还原"));
  EXPECT_FALSE(window.maximised);
  ASSERT_TRUE(host->Click("最小化"));
  EXPECT_TRUE(window.minimised);
  ASSERT_TRUE(host->Click("关闭"));
  EXPECT_EQ(desktop.quits, 1);
  EXPECT_TRUE(std::filesystem::exists(configPath));  // the close button writes before quitting
}

TEST_F(ShellTest, WindowButtonsLightUpWhenHovered) {
  Start();
  ui::Theme theme = ui::LightPalette();
  theme::ApplyAccent(theme, "terracotta");
  ASSERT_TRUE(host->Hover("关闭"));
  EXPECT_EQ(host->Find("关闭")->background, theme.hoverSurface);
  EXPECT_EQ(host->Find("关闭")->textColor, theme.danger);
  ASSERT_TRUE(host->Hover("最小化"));
  EXPECT_EQ(host->Find("最小化")->background, theme.hoverSurface);
  EXPECT_NE(host->Find("最小化")->textColor, theme.danger);
  EXPECT_EQ(host->Find("关闭")->background, shell::chromeColor(theme));
}

TEST_F(ShellTest, WebTabsShowTheirViewOrTheirError) {
  Start();
  shell->store.OpenWebTab("ERP-1", "ERP", "https://erp.example.com:8443/home", shell->win);
  shell->store.OpenWebTab("bad-2", "bad", "erp.example.com/home", shell->win);
  host->Settle();
  EXPECT_TRUE(host->Find("Web 视图创建失败：URL 缺少协议或主机，请写完整: \"erp.example.com/home\""));

  // The first tab's view trusts exactly its origin and is hosted over the page area.
  ASSERT_EQ(desktop.webViews.size(), 1u);
  EXPECT_EQ(desktop.webViews[0]->options.trustedOrigins, std::vector<std::string>{"https://erp.example.com:8443"});
  ASSERT_TRUE(host->Click("ERP"));
  ASSERT_EQ(host->Hosted().size(), 1u);
  EXPECT_EQ(host->Hosted()[0].kind, ui::HostedKind::WebView);
}

TEST_F(ShellTest, EveryWebTabHostsItsOwnView) {
  Start(R"({"SidebarOpen":false})");
  for (const char* name : {"ERP", "WMS", "TMS"}) {
    shell->store.OpenWebTab(std::string(name) + "-1", name, "https://example.com/" + std::string(name), shell->win);
  }
  host->Settle();
  ASSERT_EQ(desktop.webViews.size(), 3u);
  auto shown = [&]() -> std::shared_ptr<ui::WebView> {
    const auto& hosted = host->Hosted();
    return hosted.size() == 1 ? hosted[0].webView : nullptr;
  };
  std::map<ui::Id, std::shared_ptr<ui::WebView>> viewOfId;
  auto expectShown = [&](std::size_t view, const char* step) {
    ASSERT_EQ(shown(), desktop.webViews[view]) << step;
    // One widget per tab: an id never carries another tab's view.
    auto [entry, added] = viewOfId.emplace(host->Hosted()[0].id, shown());
    EXPECT_EQ(entry->second, shown()) << step;
  };
  expectShown(2, "the tab opened last");
  ASSERT_TRUE(host->Click("ERP"));
  expectShown(0, "ERP clicked");
  ASSERT_TRUE(host->Click("WMS"));
  expectShown(1, "WMS clicked");
  EXPECT_EQ(viewOfId.size(), 3u);

  // Closing the active tab shows the tab that becomes active; the closed view is destroyed.
  host->Click(host->FindAll("关闭标签")[1].rect.Centre());
  EXPECT_TRUE(desktop.webViews[1]->destroyed);
  expectShown(2, "WMS closed");
  host->Click(host->FindAll("关闭标签")[1].rect.Centre());
  expectShown(0, "TMS closed");
  EXPECT_EQ(viewOfId.size(), 3u);
}

TEST_F(ShellTest, ActivatingAWebTabNarrowsTheRightColumnForExactlyOneFrame) {
  Start(R"({"SidebarOpen":false})");
  shell->store.OpenWebTab("ERP-1", "ERP", "https://erp.example.com", shell->win);
  shell->store.OpenTab("settings", shell->win);
  host->Settle();
  auto webTab = host->Find("ERP");
  ASSERT_TRUE(webTab);

  host->MoveTo(webTab->rect.Centre());
  host->Press(webTab->rect.Centre());
  host->Release(webTab->rect.Centre());
  host->Frame();  // the click: activates the tab once the frame is built
  EXPECT_EQ(shell->webRefreshPhase, 1);
  const ui::FrameOutput& narrowed = host->Frame();
  EXPECT_EQ(shell->webRefreshPhase, 2);
  EXPECT_TRUE(narrowed.needsAnotherFrame);
  ASSERT_EQ(narrowed.hosted.size(), 1u);
  float narrowWidth = narrowed.hosted[0].rect.width;
  const ui::FrameOutput& restored = host->Frame();
  EXPECT_EQ(shell->webRefreshPhase, 0);
  ASSERT_EQ(restored.hosted.size(), 1u);
  EXPECT_FLOAT_EQ(restored.hosted[0].rect.width - narrowWidth, 1.0f);

  // A native tab does not start the cycle.
  ASSERT_TRUE(host->Click("设置"));
  EXPECT_EQ(shell->webRefreshPhase, 0);
}

TEST_F(ShellTest, TabHighlightFollowsTheActiveTab) {
  for (auto [fraction, expected] : std::vector<std::pair<float, std::array<float, 5>>>{
           {0.1f, {0, 0, 0.1f, 0.55f, 1}},
           {0.5f, {0, 0.05f, 0.5f, 0.95f, 1}},
           {0.75f, {0, 0.3f, 0.75f, 0.93f, 1}},
           {0.9f, {0, 0.45f, 0.9f, 1, 1}},
           {0.3f, {0, 0, 0.3f, 0.75f, 1}},  // exactly 0.3 from the left: the long fade
       }) {
    auto stops = shell::HighlightStops(fraction);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(stops[i], expected[i], 1e-6) << fraction << " stop " << i;
  }

  Start(R"({"TabIDs":["projectList","settings"],"Active":0,"SidebarOpen":true})");
  float first = shell->tabAccentFrac;
  ASSERT_TRUE(host->Click("设置"));  // settles: no frame is asked for once the line has moved
  EXPECT_GT(shell->tabAccentFrac, first);
  EXPECT_LT(shell->tabAccentFrac, 0.5f);  // the tabs sit at the left of the bar
  // The last frame painted the line where the value now points: under the settings tab.
  auto line = AccentLine(host->Output());
  ASSERT_TRUE(line);
  EXPECT_NEAR(line->gradient->stops[2].position, shell->tabAccentFrac, 1e-6);
  float peak = line->rect.x + line->rect.width * shell->tabAccentFrac;
  auto titles = host->FindAll("设置");
  auto title = std::find_if(titles.begin(), titles.end(), [](const auto& element) { return element.rect.y < 40; });
  ASSERT_NE(title, titles.end());
  EXPECT_GT(peak, title->rect.x);
  EXPECT_LT(peak, title->rect.Right() + 30);  // the close button sits right of the title
}

TEST_F(ShellTest, DraggingTheDividerWritesTheWidthAndDoubleClickRestoresIt) {
  Start();
  // The divider sits at the sidebar's right edge.
  ui::Point divider{222, 300};
  host->Drag(divider, {322, 300});
  EXPECT_NEAR(shell->store.Layout.SidebarWidth, 320, 3);
  EXPECT_FALSE(std::filesystem::exists(configPath));  // dragging writes nothing
  host->DoubleClick({shell->store.Layout.SidebarWidth + 2, 300});
  EXPECT_EQ(shell->store.Layout.SidebarWidth, 220);
}

TEST_F(ShellTest, ChromeColourMixesTowardsTheHoverSurface) {
  EXPECT_EQ(shell::chromeColor(ui::LightPalette()),
            ui::Mix(ui::LightPalette().background, ui::LightPalette().hoverSurface, 0.4f));
  EXPECT_EQ(shell::chromeColor(ui::DarkPalette()),
            ui::Mix(ui::DarkPalette().background, ui::DarkPalette().hoverSurface, 0.25f));
}

}  // namespace
}  // namespace shelltest
