/*
 * Drives end-to-end tests from inside a live application. RunScenario starts the application and
 * runs the scenario from its ready callback. While it waits, the scenario turns the main loop
 * itself through PumpUntil and Settle. Command runs an external tool as a subprocess and keeps
 * pumping until it exits, so the application handles injected input as it arrives rather than in
 * one batch. Pixels copies a texture's bytes once so colours can be looked up by position.
 */
#include "tests/gtk/harness.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

namespace gtktest {

// The scenario runs inside the loop that Run starts, so it pumps that loop itself. Quit after it
// returns lets Run come back.
void RunScenario(const std::function<void(gtkp::Application&)>& scenario, const std::string& windowStatePath) {
  gtkp::Application application;
  if (!windowStatePath.empty()) application.SetWindowStatePath(windowStatePath);
  application.OnReady([&] {
    scenario(application);
    application.Quit();
  });
  auto ran = application.Run();
  // The failure message, and with it ran.error(), is only evaluated when ran holds no value.
  ASSERT_TRUE(ran.has_value()) << ran.error().message;
}

bool PumpUntil(const std::function<bool()>& done, int limitMilliseconds) {
  // The deadline is in microseconds: 5000 ms gives now plus 5,000,000.
  gint64 end = g_get_monotonic_time() + gint64(limitMilliseconds) * 1000;
  while (!done()) {
    // done is tested before the deadline, so a condition already true returns true even with a
    // zero limit.
    if (g_get_monotonic_time() > end) return false;
    // A non-blocking iteration plus a 2 ms sleep keeps polling without spinning.
    g_main_context_iteration(nullptr, false);
    g_usleep(2000);
  }
  return true;
}

void Settle(int milliseconds) {
  // A condition that never holds turns PumpUntil into a timed pump; its false result is ignored.
  PumpUntil([] { return false; }, milliseconds);
}

std::string Command(const std::string& commandLine) {
  // Run while the loop keeps turning: the application must see a drag while it happens, not as
  // one batch after the tool has finished.
  g_auto(GStrv) argv = nullptr;
  g_autoptr(GError) error = nullptr;
  // Splits with shell quoting, so a quoted 'abc 12' stays a single argument.
  if (!g_shell_parse_argv(commandLine.c_str(), nullptr, &argv, &error)) {
    ADD_FAILURE() << commandLine << ": " << error->message;
    return {};
  }
  g_autoptr(GSubprocess) process = g_subprocess_newv(argv, GSubprocessFlags(G_SUBPROCESS_FLAGS_STDOUT_PIPE), &error);
  if (!process) {
    ADD_FAILURE() << commandLine << ": " << error->message;
    return {};
  }
  struct Outcome {
    bool done = false;
    std::string output;
  } outcome;
  // The callback fills outcome, which lives on this frame, and sets done last.
  g_subprocess_communicate_utf8_async(
      process, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* outcome = static_cast<Outcome*>(data);
        char* output = nullptr;
        if (g_subprocess_communicate_utf8_finish(G_SUBPROCESS(source), result, &output, nullptr, nullptr) && output)
          outcome->output = output;
        g_free(output);
        outcome->done = true;
      },
      &outcome);
  // 30 s allows long xdotool sequences. On timeout the process is killed and its callback is
  // awaited.
  if (!PumpUntil([&] { return outcome.done; }, 30000)) {
    g_subprocess_force_exit(process);
    PumpUntil([&] { return outcome.done; });
    ADD_FAILURE() << commandLine << " did not finish";
  }
  return outcome.output;
}

std::string TemporaryFolder() {
  g_autoptr(GError) error = nullptr;
  // XXXXXX is replaced by a unique suffix inside the system temporary directory.
  g_autofree char* folder = g_dir_make_tmp("lumeno-gtk-XXXXXX", &error);
  if (!folder) ADD_FAILURE() << error->message;
  return folder ? folder : "";
}

// A null texture leaves width 0. Otherwise rows are downloaded with a stride of width*4, and the
// caller's reference is released.
Pixels::Pixels(GdkTexture* texture) {
  if (texture == nullptr) return;
  width = gdk_texture_get_width(texture);
  height = gdk_texture_get_height(texture);
  bytes.resize(std::size_t(width) * height * 4);
  gdk_texture_download(texture, bytes.data(), std::size_t(width) * 4);
  g_object_unref(texture);
}

ui::Color Pixels::At(int x, int y) const {
  const unsigned char* pixel = &bytes[(std::size_t(y) * width + x) * 4];
  // Bytes are stored B, G, R, A, so they are reordered: {10,20,30,255} gives rgb(30,20,10).
  return {pixel[2], pixel[1], pixel[0], pixel[3]};
}

}  // namespace gtktest
