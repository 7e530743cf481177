#include "tests/gtk/harness.h"

#include <glib.h>
#include <gtest/gtest.h>

namespace gtktest {

void RunScenario(const std::function<void(gtkp::Application&)>& scenario,
                 const std::string& windowStatePath) {
  gtkp::Application application;
  if (!windowStatePath.empty()) application.SetWindowStatePath(windowStatePath);
  application.OnReady([&] {
    scenario(application);
    application.Quit();
  });
  auto ran = application.Run();
  ASSERT_TRUE(ran.has_value()) << ran.error().message;
}

bool PumpUntil(const std::function<bool()>& done, int limitMilliseconds) {
  gint64 end = g_get_monotonic_time() + gint64(limitMilliseconds) * 1000;
  while (!done()) {
    if (g_get_monotonic_time() > end) return false;
    g_main_context_iteration(nullptr, false);
    g_usleep(2000);
  }
  return true;
}

void Settle(int milliseconds) {
  PumpUntil([] { return false; }, milliseconds);
}

std::string Command(const std::string& commandLine) {
  g_autofree char* output = nullptr;
  g_autoptr(GError) error = nullptr;
  int status = 0;
  if (!g_spawn_command_line_sync(commandLine.c_str(), &output, nullptr, &status, &error)) {
    ADD_FAILURE() << commandLine << ": " << error->message;
    return {};
  }
  return output ? output : "";
}

std::string TemporaryFolder() {
  g_autoptr(GError) error = nullptr;
  g_autofree char* folder = g_dir_make_tmp("lumeno-gtk-XXXXXX", &error);
  if (!folder) ADD_FAILURE() << error->message;
  return folder ? folder : "";
}

}  // namespace gtktest
