// Shows the update window's views one after another; every answer moves to the next view.
//   update_window_demo [--view NAME] [--dark] [--screenshot FILE]
// With --screenshot the program shows the one view, saves an image of the window and ends.
// The download view's progress is driven from a worker thread, as the update cycle does.
#include <adwaita.h>
#include <fmt/format.h>
#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "demo_views.h"
#include "platform/update/window/update_window_gtk.h"

namespace {

// State shared by the answer callback, the progress thread and the screenshot timers; it lives in
// main for the whole run.
struct Demo {
  std::vector<std::pair<std::string, update::View>> views = update::demo::AllViews();
  std::size_t index = 0;
  // Counts up with every view shown, so each answer names the view it belongs to.
  std::uint64_t serial = 0;
  std::unique_ptr<update::GtkUpdateWindow> window;
  std::string screenshot;
  GMainLoop* loop = nullptr;
  std::thread progress;
  // Set by the main thread to end the progress loop early.
  std::atomic<bool> stopProgress = false;
  int status = 0;
};

void showCurrent(Demo& demo) {
  // The serial is incremented before Show, so the first view shown gets 1.
  demo.window->Show(demo.views[demo.index].second, ++demo.serial);
  // The progress thread starts only for the download view and not when taking a screenshot, so the
  // picture shows the view's fixed fraction.
  if (demo.views[demo.index].first == "downloading" && demo.screenshot.empty()) {
    // demo is captured by reference; both the answer callback and main join this thread before
    // moving on or tearing down.
    demo.progress = std::thread([&demo] {
      constexpr double kTotal = 45600000;
      // From 12345678 bytes in steps of 1.5 MB this gives 23 updates 100 ms apart, ending at
      // 45345678 bytes or as soon as stopProgress is set.
      for (double received = 12345678; received <= kTotal && !demo.stopProgress; received += 1500000) {
        demo.window->UpdateProgress(received / kTotal,
                                    fmt::format("{:.1f} MB of {:.1f} MB", received / 1e6, kTotal / 1e6));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    });
  }
}

gboolean takeScreenshot(gpointer data) {
  auto* demo = static_cast<Demo*>(data);
  // Polled every 50 ms until the window is shown; then it schedules the capture and removes
  // itself.
  if (!demo->window->IsShown()) return G_SOURCE_CONTINUE;
  // Let the page draw its final size before the picture is taken.
  g_timeout_add(
      900,
      [](gpointer data) -> gboolean {
        auto* demo = static_cast<Demo*>(data);
        GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(demo->window->NativeWindow()));
        // The window's X id is handed to ImageMagick's import command, which is looked up on PATH.
        std::string window = std::to_string(gdk_x11_surface_get_xid(surface));
        const char* argv[] = {"import", "-window", window.c_str(), demo->screenshot.c_str(), nullptr};
        gint exitStatus = 0;
        g_autoptr(GError) error = nullptr;
        // A failed spawn and a non-zero exit both set status 1, and the loop quits either way so
        // the program ends.
        if (!g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr,
                          nullptr, &exitStatus, &error) ||
            !g_spawn_check_wait_status(exitStatus, &error)) {
          fmt::print(stderr, "taking the screenshot failed: {}\n", error ? error->message : "unknown error");
          demo->status = 1;
        }
        g_main_loop_quit(demo->loop);
        return G_SOURCE_REMOVE;
      },
      demo);
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  Demo demo;
  bool dark = false;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--dark") {
      dark = true;
    } else if (argument == "--view" && i + 1 < argc) {
      std::string name = argv[++i];
      auto found = std::find_if(demo.views.begin(), demo.views.end(), [&](auto& entry) { return entry.first == name; });
      if (found == demo.views.end()) {
        fmt::print(stderr, "unknown view {:?}\n", name);
        return 2;
      }
      // The chosen view becomes the starting index; each answer then moves on from there.
      demo.index = static_cast<std::size_t>(found - demo.views.begin());
    } else if (argument == "--screenshot" && i + 1 < argc) {
      demo.screenshot = argv[++i];
    } else {
      fmt::print(stderr, "usage: {} [--view NAME] [--dark] [--screenshot FILE]\n", argv[0]);
      return 2;
    }
  }
  adw_init();
  // Forcing the scheme either way keeps the window from following the desktop's setting.
  adw_style_manager_set_color_scheme(adw_style_manager_get_default(),
                                     dark ? ADW_COLOR_SCHEME_FORCE_DARK : ADW_COLOR_SCHEME_FORCE_LIGHT);
  demo.loop = g_main_loop_new(nullptr, FALSE);
  demo.window = std::make_unique<update::GtkUpdateWindow>(
      [&demo](const update::Answer& answer) {
        fmt::print("view {} ({}) answered {:?}, checkbox {}\n", answer.viewSerial, demo.views[demo.index].first,
                   answer.action, answer.checkboxChecked);
        // The progress thread is stopped and joined before any next view, so it never writes into
        // a later view, and the flag is cleared for a later download view.
        demo.stopProgress = true;
        if (demo.progress.joinable()) demo.progress.join();
        demo.stopProgress = false;
        // A close answer or the answer to the last view ends the loop; otherwise the next view is
        // shown.
        if (answer.action == "close" || ++demo.index == demo.views.size()) {
          g_main_loop_quit(demo.loop);
          return;
        }
        showCurrent(demo);
      },
      update::AppearanceQuery{});
  showCurrent(demo);
  if (!demo.screenshot.empty()) g_timeout_add(50, takeScreenshot, &demo);
  g_main_loop_run(demo.loop);
  demo.stopProgress = true;
  if (demo.progress.joinable()) demo.progress.join();
  demo.window.reset();
  // One more non-blocking iteration lets sources queued during the window's teardown run before
  // the loop is released.
  g_main_context_iteration(nullptr, FALSE);
  g_main_loop_unref(demo.loop);
  // 0 normally, 1 when the screenshot failed; argument errors already returned 2.
  return demo.status;
}
