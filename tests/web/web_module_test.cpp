// The program's side of the web engine with this build's web module, and with modules it must
// refuse: the failure becomes the error of the view asked for, never a crash.
#include "platform/web/web_module.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "bridge/services.h"
#include "loopback_server.h"
#include "platform/glib/ui_thread.h"
#include "support/fake_window.h"
#include "support/process_memory.h"
#include "support/spin.h"

namespace web {
namespace {

using ::testing::HasSubstr;
using testsupport::spinUntil;

// This counts the descendants of this process whose name starts with "WebKitWebProces"; rfind at
// position 0 is a prefix test.
int webProcesses() {
  int count = 0;
  for (pid_t child : benchsupport::Descendants(getpid())) {
    count += benchsupport::ProcessName(child).rfind("WebKitWebProces", 0) == 0;
  }
  return count;
}

class WebModule : public ::testing::Test {
 protected:
  // GTK is initialised once for the suite, before any widget or engine exists.
  static void SetUpTestSuite() { gtk_init(); }
  // This runs before each test, ahead of any engine call.
  void SetUp() override { uithread::Adopt(); }

  bridge::Services services;
  std::shared_ptr<testsupport::FakeWindow> window = std::make_shared<testsupport::FakeWindow>();
};

TEST_F(WebModule, AModuleThatCannotBeUsedIsTheViewsErrorAndNoUpdateWindow) {
  struct Case {
    const char* path;
    const char* message;
  } cases[] = {
      {"/nonexistent/lumeno-web.so", "网页组件无法加载（/nonexistent/lumeno-web.so）"},
      {LUMENO_FOREIGN_MODULE, "与程序的版本 " LUMENO_VERSION " 不一致，请重新启动程序"},
  };
  for (const Case& c : cases) {
    // Empty options are enough here, because the module is refused before any option is used.
    ModuleEngine engine(services, {}, c.path);
    auto view = engine.CreatePageView(window, {.url = "about:blank"});
    ASSERT_FALSE(view) << c.path;
    EXPECT_THAT(view.error().message, HasSubstr(c.message));
    EXPECT_EQ(engine.MakeUpdateWindow([](const update::Answer&) {}), nullptr) << c.path;
  }
}

TEST_F(WebModule, TheBuildsModuleMakesViewsThatLoadPagesAndTheUpdateWindow) {
  // The engine renders on the CPU with compositing off.
  ModuleEngine engine(services, {.cpuOrGpu = "CPU", .compositing = false}, LUMENO_WEB_MODULE);
  auto view = engine.CreatePageView(window, {.url = "data:text/html;charset=utf-8,<title>模块</title>"});
  ASSERT_TRUE(view) << view.error().message;
  std::string title;
  (*view)->OnPageTitle([&](const std::string& shown) {
    title = shown;
    return TitleChange::Cancel;
  });
  // The view's widget is put into a presented window, and the main loop is spun until the title
  // callback has fired. spinUntil's result is ignored here, so the check below decides the
  // outcome.
  GtkWidget* gtkWindow = gtk_window_new();
  gtk_window_set_child(GTK_WINDOW(gtkWindow), (*view)->Widget());
  gtk_window_present(GTK_WINDOW(gtkWindow));
  spinUntil([&] { return !title.empty(); });
  EXPECT_EQ(title, "模块");

  auto updateWindow = engine.MakeUpdateWindow([](const update::Answer&) {});
  ASSERT_NE(updateWindow, nullptr);
  // The update window and the view are ended before the GTK window that holds the view.
  updateWindow->Close();
  (*view)->Destroy();
  gtk_window_destroy(GTK_WINDOW(gtkWindow));
}

// A tab put to sleep gives its memory back: its web process ends with its view rather than
// waiting for another page of the same site.
TEST_F(WebModule, ADestroyedViewLeavesNoWebProcessBehind) {
  testing::LoopbackServer server;
  server.Serve("/page", {.body = "<!doctype html><title>页</title>"});
  ModuleEngine engine(services, {.cpuOrGpu = "CPU", .compositing = false}, LUMENO_WEB_MODULE);
  std::vector<std::shared_ptr<PageView>> views;
  int titled = 0;
  // Both tabs load the same page from the same origin.
  for (int tab = 0; tab < 2; ++tab) {
    auto view = engine.CreatePageView(window, {.url = server.Origin() + "/page"});
    ASSERT_TRUE(view) << view.error().message;
    (*view)->OnPageTitle([&](const std::string&) {
      ++titled;
      return TitleChange::Cancel;
    });
    views.push_back(*view);
  }
  // Each of the two views has its own web process, so the count is 2 once both titles have
  // arrived.
  ASSERT_TRUE(spinUntil([&] { return titled == 2 && webProcesses() == 2; })) << webProcesses() << " web processes";
  views.front()->Destroy();
  // Destroying one view must bring the count down to 1.
  EXPECT_TRUE(spinUntil([] { return webProcesses() == 1; })) << webProcesses() << " web processes";
  // The second view is destroyed too, so the test leaves no web process running.
  views.back()->Destroy();
}

}  // namespace
}  // namespace web
