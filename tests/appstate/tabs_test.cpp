// Opening, switching and closing tabs, web view creation, and the origin of a web address.
#include <gtest/gtest.h>

#include <future>

#include "appstate/store.h"
#include "support/fake_web_view.h"
#include "support/fake_window.h"

namespace appstate {
namespace {

using testsupport::FakeWindow;

class FakeWebView : public testsupport::FakeWebView {
 public:
  explicit FakeWebView(std::function<void()> onDestroy) : onDestroy_(std::move(onDestroy)) {}
  void Destroy() override {
    ++destroyed;
    if (onDestroy_) onDestroy_();
  }

  int destroyed = 0;

 private:
  std::function<void()> onDestroy_;
};

class FakeEngine : public ui::WebEngine {
 public:
  explicit FakeEngine(Store& store) : store_(store) {}

  lumeno::Result<std::shared_ptr<ui::WebView>> CreateWebView(ui::Window&, const ui::WebViewOptions& options) override {
    requests.push_back(options);
    // Whether the store's mutex is held, asked from another thread (a thread may not probe a
    // mutex it holds itself).
    mutexHeld.push_back(std::async(std::launch::async, [this] {
                          if (!store_.mu.try_lock()) return true;
                          store_.mu.unlock();
                          return false;
                        }).get());
    if (!failure.empty()) return lumeno::Fail(failure);
    auto view = std::make_shared<FakeWebView>(onDestroy);
    views.push_back(view);
    return view;
  }

  std::vector<ui::WebViewOptions> requests;
  std::vector<bool> mutexHeld;
  std::vector<std::shared_ptr<FakeWebView>> views;
  std::string failure;
  std::function<void()> onDestroy;

 private:
  Store& store_;
};

class TabsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(store.FillCatalogue(
        {{.Title = "菜单",
          .Items = {{.ID = "projectList", .Label = "工程列表", .Type = "native"},
                    {.ID = "settings", .Label = "设置"},
                    {.ID = "portal", .Label = "门户", .Type = "webview", .URL = "HTTPS://Portal.Example:8443/home?x=1"},
                    {.ID = "blank", .Label = "空白", .Type = "webview", .URL = ""},
                    {.ID = "odd", .Label = "怪", .Type = "WebView", .URL = "https://odd"}}}}));
    store.webEngine = &engine;
  }

  std::vector<std::string> ids() const {
    std::vector<std::string> result;
    for (const Tab& tab : store.Layout.Tabs) result.push_back(tab.ID);
    return result;
  }

  WebState* web(std::size_t index) {
    auto* state = std::get_if<std::shared_ptr<WebState>>(&store.Layout.Tabs.at(index).State);
    return state == nullptr ? nullptr : state->get();
  }

  Store store;
  FakeEngine engine{store};
  std::shared_ptr<FakeWindow> window = std::make_shared<FakeWindow>();
};

TEST_F(TabsTest, NewStateFollowsTheMenuItemType) {
  EXPECT_TRUE(std::holds_alternative<std::shared_ptr<NativeState>>(store.NewState("settings")));
  EXPECT_TRUE(std::holds_alternative<std::shared_ptr<NativeState>>(store.NewState("项目A-3")));
  // Only the exact type "webview" makes a web page.
  EXPECT_TRUE(std::holds_alternative<std::shared_ptr<NativeState>>(store.NewState("odd")));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(store.NewState("blank")));
  auto state = std::get<std::shared_ptr<WebState>>(store.NewState("portal"));
  EXPECT_EQ(state->URL, "HTTPS://Portal.Example:8443/home?x=1");
  EXPECT_FALSE(state->Wv);
  EXPECT_FALSE(state->Err);
}

TEST_F(TabsTest, OpenTabAddsOnceAndActivatesAnOpenTab) {
  store.OpenTab("settings", window);
  store.OpenTab("项目A-3", window);
  store.OpenTab("settings", window);
  EXPECT_EQ(ids(), (std::vector<std::string>{"settings", "项目A-3"}));
  EXPECT_EQ(store.Layout.Active, 0);
  EXPECT_EQ(store.Layout.Tabs[0].Title, "设置");
  EXPECT_EQ(store.Layout.Tabs[1].Title, "项目A-3");
  EXPECT_TRUE(std::holds_alternative<std::shared_ptr<NativeState>>(store.Layout.Tabs[1].State));

  store.OpenTab("blank", window);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(store.Layout.Tabs[2].State));
  EXPECT_EQ(store.Layout.Active, 2);
  EXPECT_TRUE(engine.requests.empty());
}

TEST_F(TabsTest, OpenTabCreatesTheWebViewUnderTheMutex) {
  store.OpenTab("portal", window);
  ASSERT_EQ(engine.requests.size(), 1u);
  EXPECT_EQ(engine.requests[0].url, "HTTPS://Portal.Example:8443/home?x=1");
  EXPECT_EQ(engine.requests[0].trustedOrigins, std::vector<std::string>{"https://portal.example:8443"});
  EXPECT_TRUE(engine.requests[0].developerTools);
  EXPECT_TRUE(engine.mutexHeld[0]);
  EXPECT_EQ(web(0)->Wv, engine.views[0]);
  EXPECT_EQ(window->redraws, 1);

  // Activating it again creates nothing.
  store.OpenTab("settings", window);
  store.OpenTab("portal", window);
  EXPECT_EQ(engine.requests.size(), 1u);
  EXPECT_EQ(store.Layout.Active, 0);
}

TEST_F(TabsTest, OpenWebTabTakesNoLockAndKeepsFailuresInTheTab) {
  store.OpenWebTab("项目A-3", "项目A", "http://erp.example/login", window);
  ASSERT_EQ(engine.requests.size(), 1u);
  EXPECT_FALSE(engine.mutexHeld[0]);
  EXPECT_EQ(engine.requests[0].trustedOrigins, std::vector<std::string>{"http://erp.example"});
  EXPECT_EQ(store.Layout.Tabs[0].Title, "项目A");
  EXPECT_TRUE(web(0)->Wv);

  // A URL without scheme never reaches the engine; the tab opens with its error.
  store.OpenWebTab("项目B-4", "项目B", "erp.example/login", window);
  EXPECT_EQ(engine.requests.size(), 1u);
  EXPECT_EQ(store.Layout.Active, 1);
  EXPECT_FALSE(web(1)->Wv);
  ASSERT_TRUE(web(1)->Err);
  EXPECT_EQ(web(1)->Err->message, "URL 缺少协议或主机，请写完整: \"erp.example/login\"");

  engine.failure = "网页进程无法启动";
  store.OpenWebTab("项目C-5", "项目C", "https://c.example", window);
  ASSERT_TRUE(web(2)->Err);
  EXPECT_EQ(web(2)->Err->message, "网页进程无法启动");
  EXPECT_FALSE(web(2)->Wv);
  EXPECT_EQ(window->redraws, 1);

  // An open id is only activated, whatever title and URL come with it.
  store.OpenWebTab("项目A-3", "别的", "https://other.example", window);
  EXPECT_EQ(store.Layout.Active, 0);
  EXPECT_EQ(store.Layout.Tabs.size(), 3u);
  EXPECT_EQ(store.Layout.Tabs[0].Title, "项目A");
}

TEST_F(TabsTest, EnsureWebLeavesTabsAloneThatNeedNothing) {
  store.OpenTab("settings", window);
  store.OpenWebTab("web", "网页", "https://a.example", nullptr);  // no window yet
  EXPECT_TRUE(engine.requests.empty());
  EXPECT_FALSE(web(1)->Wv);
  EXPECT_FALSE(web(1)->Err);

  store.EnsureWeb(store.Layout.Tabs[0], window);  // native
  EXPECT_TRUE(engine.requests.empty());
  store.EnsureWeb(store.Layout.Tabs[1], window);  // the window exists now
  EXPECT_EQ(engine.requests.size(), 1u);
  store.EnsureWeb(store.Layout.Tabs[1], window);  // already has its view
  EXPECT_EQ(engine.requests.size(), 1u);
}

TEST_F(TabsTest, CloseTabKeepsTheShownTabOrItsNeighbour) {
  struct Case {
    std::int64_t active;
    std::int64_t close;
    std::vector<std::string> tabs;
    std::int64_t activeAfter;
  };
  const Case cases[] = {
      {1, 0, {"B", "C"}, 0},       // left of the shown tab: B stays shown
      {1, 1, {"A", "C"}, 1},       // the shown tab: its right neighbour moves in
      {1, 2, {"A", "B"}, 1},       // right of the shown tab: nothing moves
      {2, 2, {"A", "B"}, 1},       // the shown last tab: the new last one
      {1, 3, {"A", "B", "C"}, 1},  // no such tab
      {1, -1, {"A", "B", "C"}, 1},
  };
  for (const Case& c : cases) {
    store.Layout.Tabs.clear();
    for (const char* id : {"A", "B", "C"}) store.OpenTab(id, window);
    store.Layout.Active = c.active;
    store.CloseTab(c.close);
    EXPECT_EQ(ids(), c.tabs) << "closing " << c.close << " with " << c.active << " shown";
    EXPECT_EQ(store.Layout.Active, c.activeAfter) << "closing " << c.close;
  }

  store.Layout.Tabs.clear();
  store.OpenTab("A", window);
  store.CloseTab(0);
  EXPECT_EQ(ids(), std::vector<std::string>{"A"});
  EXPECT_EQ(store.Layout.Active, 0);
}

TEST_F(TabsTest, ClosingAWebTabDestroysItsViewBeforeTheTabGoes) {
  std::vector<std::size_t> tabCountAtDestroy;
  engine.onDestroy = [&] { tabCountAtDestroy.push_back(store.Layout.Tabs.size()); };
  store.OpenTab("settings", window);
  store.OpenTab("portal", window);
  store.OpenTab("projectList", window);
  auto portal = std::get<std::shared_ptr<WebState>>(store.Layout.Tabs[1].State);

  store.CloseTab(2);  // native: no view is touched
  EXPECT_TRUE(tabCountAtDestroy.empty());
  store.CloseTab(1);
  EXPECT_EQ(tabCountAtDestroy, std::vector<std::size_t>{2});
  EXPECT_EQ(engine.views[0]->destroyed, 1);
  // A page still holding the state finds no view to use.
  EXPECT_FALSE(portal->Wv);
  EXPECT_EQ(ids(), std::vector<std::string>{"settings"});
}

TEST(OriginFormUrl, GivesSchemeHostAndPortInLowerCase) {
  struct Case {
    const char* url;
    const char* result;  // the origin, or the start of the error
    bool ok;
  };
  const Case cases[] = {
      {"HTTPS://Example.COM:8443/Path?q=1#Frag", "https://example.com:8443", true},
      {"http://user:secret@erp.example/login", "http://erp.example", true},
      {"http://[::1]:8080/", "http://[::1]:8080", true},
      {"http://10.0.0.7", "http://10.0.0.7", true},
      {"/just/a/path", "URL 缺少协议或主机，请写完整: \"/just/a/path\"", false},
      {"file:///etc/hosts", "URL 缺少协议或主机，请写完整: \"file:///etc/hosts\"", false},
      {"mailto:someone@example.com", "URL 缺少协议或主机，请写完整: ", false},
      {"", "URL 缺少协议或主机，请写完整: \"\"", false},
      {"http://[::1", "parse \"http://[::1\": ", false},
  };
  for (const Case& c : cases) {
    auto origin = Store::OriginFormUrl(c.url);
    if (c.ok) {
      ASSERT_TRUE(origin) << c.url << ": " << origin.error().message;
      EXPECT_EQ(*origin, c.result);
    } else {
      ASSERT_FALSE(origin) << c.url << " gave " << *origin;
      EXPECT_EQ(origin.error().message.rfind(c.result, 0), 0u) << c.url << " gave " << origin.error().message;
    }
  }
}

}  // namespace
}  // namespace appstate
