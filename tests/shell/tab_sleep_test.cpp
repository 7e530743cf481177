// Background web tabs going to sleep and waking up, on the fake desktop.
#include <chrono>

#include "shell_fixture.h"

namespace shelltest {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::minutes;

class TabSleepTest : public ShellTest {
 protected:
  // Three web tabs opened one after the other; the last one is shown.
  void OpenThree() {
    Start();
    for (const char* name : {"ERP", "WMS", "TMS"}) {
      shell->store.OpenWebTab(std::string(name) + "-1", name, std::string("https://") + name + ".example.com/",
                              shell->win);
      host->Settle();
    }
    ASSERT_EQ(desktop.webViews.size(), 3u);
  }
  appstate::WebState& Web(std::size_t index) {
    return *std::get<std::shared_ptr<appstate::WebState>>(shell->store.Layout.Tabs.at(index).State);
  }
};

TEST_F(TabSleepTest, AnIdleBackgroundTabSleepsAndWakesWhereItWasWhenShown) {
  OpenThree();
  FakeWebView& erp = *desktop.webViews[0];
  erp.currentURL = "https://erp.example.com/orders?id=7";
  Clock::time_point now = Clock::now();

  shell->SleepIdleTabs(now + minutes(29));
  EXPECT_FALSE(erp.destroyed) << "the default delay is 30 minutes";
  shell->SleepIdleTabs(now + minutes(31));
  EXPECT_TRUE(erp.destroyed);
  EXPECT_TRUE(desktop.webViews[1]->destroyed) << "WMS was shown before TMS, as long ago";
  EXPECT_FALSE(desktop.webViews[2]->destroyed) << "the shown tab never sleeps";
  EXPECT_TRUE(Web(0).Asleep);
  EXPECT_EQ(Web(0).Wv, nullptr);
  EXPECT_EQ(shell->store.Layout.Tabs[0].Title, "ERP");

  // Shown again: a new view at the page's last address, trusting the tab's own origin only.
  ASSERT_TRUE(host->Click("ERP"));
  host->Settle();
  ASSERT_EQ(desktop.webViews.size(), 4u);
  EXPECT_EQ(desktop.webViews[3]->options.url, "https://erp.example.com/orders?id=7");
  EXPECT_EQ(desktop.webViews[3]->options.trustedOrigins, std::vector<std::string>{"https://erp.example.com"});
  EXPECT_EQ(Web(0).Wv, desktop.webViews[3]);
  EXPECT_FALSE(Web(0).Asleep);
  EXPECT_TRUE(Web(1).Asleep) << "WMS sleeps on until it is shown";
}

TEST_F(TabSleepTest, TabsThatMustStayAwakeOrTheSettingNeverKeepTheirViews) {
  OpenThree();
  Clock::time_point later = Clock::now() + minutes(200);
  desktop.webViews[0]->maySleep = false;   // a call waiting, a download, sound or an edited form
  shell->store.Prefs.tabSleepMinutes = 0;  // "从不"
  shell->SleepIdleTabs(later);
  shell->SleepUnderPressure(shell::app::MemoryPressure::Critical);
  EXPECT_FALSE(desktop.webViews[1]->destroyed);

  shell->store.Prefs.tabSleepMinutes = 5;
  shell->SleepIdleTabs(later);
  EXPECT_FALSE(desktop.webViews[0]->destroyed);
  EXPECT_TRUE(desktop.webViews[1]->destroyed);
}

TEST_F(TabSleepTest, MemoryPressurePutsTheLeastRecentlyShownTabsToSleepFirst) {
  OpenThree();
  shell->store.Layout.Active = 1;  // WMS shown last: ERP was shown longest ago
  host->Settle();
  shell->SleepUnderPressure(shell::app::MemoryPressure::Low);
  EXPECT_TRUE(desktop.webViews[0]->destroyed);
  EXPECT_FALSE(desktop.webViews[2]->destroyed);
  shell->SleepUnderPressure(shell::app::MemoryPressure::Critical);
  EXPECT_TRUE(desktop.webViews[2]->destroyed);
  EXPECT_FALSE(desktop.webViews[1]->destroyed) << "the shown tab";
}

}  // namespace
}  // namespace shelltest
