// Helper of the relaunch test: the first run (no "first" file in the folder named by the
// environment) opens a window and relaunches; the run started by the relaunch writes "second"
// with the number of arguments it got.
#include <glib.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/gtk/application.h"

int main(int argc, char**) {
  const char* folder = std::getenv("LUMENO_RELAUNCH_PROBE_DIR");
  if (!folder) return 2;
  std::string first = std::string(folder) + "/first";
  if (g_file_test(first.c_str(), G_FILE_TEST_EXISTS)) {
    std::ofstream(std::string(folder) + "/second") << argc - 1 << "\n";
    return 0;
  }
  std::ofstream(first) << "1\n";
  gtkp::Application application;
  application.OnReady([&] {
    auto window = application.CreateWindow({.title = "relaunch"});
    if (!window) std::exit(3);
    application.Relaunch();
  });
  return application.Run() ? 0 : 4;
}
