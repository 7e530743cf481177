// Entry point: finishes off an interrupted update, builds the application object, binds the page
// bridge, registers self-update and runs the loop. No arguments and no environment variables of
// our own are read (the arguments are only handed on when the program starts itself again).
#include <cstdlib>
#include <optional>

#include "appstate/site_decisions.h"
#include "bridge/services.h"
#include "bridge/web_bridge.h"
#include "catalogue/feed.h"
#include "core/log.h"
#include "core/resources.h"
#include "platform/glib/ui_thread.h"
#include "platform/gtk/application.h"
#include "platform/update/recovery.h"
#include "platform/update/updater.h"
#include "platform/web/web_module.h"
#include "shell/app.h"
#include "shell/gtk/editor_window.h"
#include "shell/gtk/gtk_desktop.h"
#include "shell/gtk/tab_sleep_watch.h"

namespace {

[[noreturn]] void abortWith(const std::string& message) {
  lumeno::log::Line(message);
  std::abort();
}

}  // namespace

int main(int, char** arguments) {
  // Before anything else runs: an update that a crash interrupted is undone.
  update::Config updateConfig = update::DefaultConfig();
  update::RecoverInterruptedUpdate(updateConfig, arguments);

  gtkp::Application application;
  shell::GtkDesktop desktop(application);

  // One instance: a second start brings the running main window forward and ends quietly.
  shell::app app(desktop);
  auto instance = application.Register(app.store.ConfigPath() + ".lock");
  if (!instance) {
    lumeno::log::Line(instance.error().message);
  } else if (*instance == gtkp::Instance::Forwarded) {
    return 0;
  } else if (*instance == gtkp::Instance::Locked) {
    // The running one cannot be asked to come forward without a shared session bus.
    desktop.AskBeforeStart(
        {.title = "Lumeno 工具箱 已在运行", .message = "请切换到已经打开的 Lumeno 工具箱 窗口。", .buttons = {"确定"}});
    return 0;
  }

  // Steps before the loop: registry, store, application object, menu, icons, configuration,
  // colour-scheme source.
  app.Start(lumeno::Bundle(lumeno_svg_get_resource()), lumeno::Bundle(lumeno_png_get_resource()));

  // The page bridge: one WebBridge bound for every web view.
  shell::EditorWindows editors(application, app.store);
  bridge::WebBridge webBridge(editors);
  bridge::Services services;
  if (auto bound = bridge::BindWebBridge(services, webBridge); !bound) abortWith(bound.error().message);

  // Per-site decisions (permissions, trusted certificates) beside the configuration.
  appstate::SiteDecisionFile siteDecisions(appstate::SiteDecisionFile::PathBeside(app.store.ConfigPath()));

  // The web engine: its module (WebKit and what it links) is loaded when the first web view is
  // asked for, not at start. The rendering settings are read once, at start.
  web::ModuleEngine engine(services, {.cpuOrGpu = app.store.Settings.CpuOrGpu,
                                      .compositing = app.store.Settings.Compositing,
                                      .downloads = &app.downloads,
                                      .siteDecisions = &siteDecisions});

  update::Updater updater(std::move(updateConfig));
  std::optional<shell::TabSleepWatch> tabSleep;

  // The company catalogue, when the administrator configured one: found, its cached list shown
  // and its feed fetched on a thread of its own once the application is ready, then every six
  // hours.
  catalogue::SystemCatalogue companyCatalogue(catalogue::SystemConfigFolders(),
                                              catalogue::CachePath(app.store.ConfigPath()), update::DefaultConfig(),
                                              [&app](std::vector<appstate::ProjectEditState> projects) {
                                                uithread::Post([&app, projects = std::move(projects)]() mutable {
                                                  app.store.Catalogue = std::move(projects);
                                                  app.store.catalogueSearch.ProjectsChanged();
                                                  if (app.win) app.win->RequestRedraw();
                                                });
                                              });

  // Failures of lower layers the user should know of (clearing the browsing data) are notices.
  lumeno::log::SetUserNotice([&app](const std::string& message) { app.ShowError(message); });
  // The desktop's quit command does what the close button does.
  application.OnQuitRequest([&app] { app.closeOrAsk(); });

  application.OnReady([&] {
    desktop.SetWebEngine(&engine);
    app.store.webEngine = &desktop;
    app.Ready();
    tabSleep.emplace(app);
    if (LUMENO_SELF_UPDATE) {
      updater.Start(
          // The update window's page is a web view like any other: the first of the run clears
          // the previous run's browsing data before it exists.
          [&engine](update::AnswerCallback onAnswer) { return engine.MakeUpdateWindow(std::move(onAnswer)); },
          [&application] { uithread::Post([&application] { application.Relaunch(); }); });
    } else {
      // The distribution's package manager updates this build.
      lumeno::log::Line("自动更新已关闭：本程序由软件包管理器更新");
    }
    companyCatalogue.Start();
  });

  auto ran = application.Run();
  updater.Stop();
  companyCatalogue.Stop();
  if (!ran) abortWith(ran.error().message);
  return 0;
}
