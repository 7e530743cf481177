// The product's start-up, step by step, for the start-up breakdown benchmark: the same objects
// and calls as src/main.cpp, with each part that main does in one go (GTK's initialisation, the
// fonts, the menu and configuration, the icons, the web engine, the first frame) run on its own,
// and after each a line "STEP <name> <milliseconds since exec> <resident MiB>". The benchmark
// passes the monotonic time of its fork as the only argument. After the first frame it also
// starts the web engine the way the first web view of a run does, to show what start-up leaves
// out: "WEB <milliseconds> <resident MiB> <helper processes' PSS MiB>".
#include <adwaita.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "bridge/services.h"
#include "bridge/web_bridge.h"
#include "core/resources.h"
#include "platform/gtk/application.h"
#include "platform/gtk/canvas.h"
#include "platform/gtk/window.h"
#include "platform/ui/text_layout.h"
#include "platform/web/web_module.h"
#include "shell/app.h"
#include "shell/gtk/editor_window.h"
#include "shell/gtk/gtk_desktop.h"
#include "support/process_memory.h"

namespace {

double nowMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double residentMebibytes() { return benchsupport::ProcMebibytes(getpid(), "status", "VmRSS"); }
double residentPss() { return benchsupport::ProcMebibytes(getpid(), "smaps_rollup", "Pss"); }

double execMilliseconds = 0;

void step(const char* name) {
  std::printf("STEP %s %.2f %.1f\n", name, nowMilliseconds() - execMilliseconds, residentMebibytes());
  std::fflush(stdout);
}

struct Probe {
  std::shared_ptr<gtkp::Window> window;
  web::Engine* engine = nullptr;
  bool reported = false;
} probe;

// What the first web view of a run adds: the web module (WebKit and its libraries), the engine,
// its network session and processes, and one empty page, loaded.
void startWebEngine() {
  double before = nowMilliseconds();
  auto view = probe.engine->CreatePageView(probe.window, {.url = "about:blank"});
  if (!view) std::exit(1);
  bool loaded = false;
  g_signal_connect(
      G_OBJECT((*view)->Widget()), "load-changed",
      G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, bool* done) { *done |= event == WEBKIT_LOAD_FINISHED; }),
      &loaded);
  while (!loaded) g_main_context_iteration(nullptr, TRUE);
  std::printf("WEB %.2f %.1f %.1f\n", nowMilliseconds() - before, residentMebibytes(),
              benchsupport::TreePss(getpid()) - residentPss());
  std::fflush(stdout);
  (*view)->Destroy();
  std::exit(0);
}

void onAfterPaint(GdkFrameClock*, gpointer) {
  auto* canvas = probe.window->GetCanvas();
  if (probe.reported || canvas == nullptr || canvas->FramesBuilt() == 0) return;
  probe.reported = true;
  step("first_frame");
  g_idle_add_once([](gpointer) { startWebEngine(); }, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  execMilliseconds = argc > 1 ? std::atof(argv[1]) : nowMilliseconds();
  step("process_start_and_linking");

  adw_init();
  step("gtk_adwaita_init");

  // The fonts the first frame needs: the window title and the sidebar's labels.
  ui::MeasureText("Lumeno 工具箱", 14, true, ui::TextWrap::Ellipsis, 0);
  ui::MeasureText("工程列表 设置 项目管理 其他", 14, false, ui::TextWrap::Ellipsis, 0);
  step("fonts");

  gtkp::Application application;
  shell::GtkDesktop desktop(application);
  shell::app app(desktop);
  lumeno::Bundle svgs(lumeno_svg_get_resource());
  lumeno::Bundle pngs(lumeno_png_get_resource());
  if (auto loaded = app.loadMenu(svgs); !loaded) return 1;
  app.store.Layout.SidebarOpen = true;
  app.store.Layout.SidebarWidth = 220;
  if (auto loaded = app.store.Load(); !loaded) return 1;
  app.store.LoadPreferences();
  desktop.SetColorScheme(app.store.Settings.Theme);
  step("menu_and_configuration");

  if (auto built = app.buildIcons(svgs); !built) return 1;
  if (auto built = app.buildPNG(pngs); !built) return 1;
  step("icons");

  shell::EditorWindows editors(application, app.store);
  bridge::WebBridge webBridge(editors);
  bridge::Services services;
  if (auto bound = bridge::BindWebBridge(services, webBridge); !bound) return 1;
  web::ModuleEngine engine(services, {app.store.Settings.CpuOrGpu, app.store.Settings.Compositing}, LUMENO_WEB_MODULE);

  application.OnReady([&] {
    step("application_started");
    desktop.SetWebEngine(&engine);
    app.store.webEngine = &desktop;
    step("web_engine");
    app.Ready();
    probe.window = gtkp::AsGtkWindow(app.win.get())->shared_from_this();
    probe.engine = &engine;
    GtkWidget* widget = GTK_WIDGET(probe.window->Native());
    gtk_widget_realize(widget);
    g_signal_connect(gtk_widget_get_frame_clock(widget), "after-paint", G_CALLBACK(onAfterPaint), nullptr);
  });
  auto ran = application.Run();
  return ran ? 0 : 1;
}
