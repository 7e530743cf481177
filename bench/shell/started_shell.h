// The shell as the benchmarks draw it: started on the fake desktop of the shell tests, with the
// real embedded menu and icons and a configuration folder of its own that is removed at the end.
#pragma once

#include <glib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fake_desktop.h"
#include "shell/app.h"
#include "support/median.h"

namespace shellbench {

class StartedShell {
 public:
  StartedShell() {
    g_autofree char* made = g_dir_make_tmp("lumeno-shell-bench-XXXXXX", nullptr);
    folder_ = made;
    shell = std::make_unique<shell::app>(desktop);
    shell->store.webEngine = &desktop;
    shell->store.SetConfigPathForTesting(folder_ + "/LumenoTools/config.json");
    shell->Start(lumeno::Bundle(lumeno_svg_get_resource()), lumeno::Bundle(lumeno_png_get_resource()));
    shell->Ready();
  }
  ~StartedShell() {
    shell.reset();
    std::filesystem::remove_all(folder_);
  }
  StartedShell(const StartedShell&) = delete;
  StartedShell& operator=(const StartedShell&) = delete;

  shelltest::FakeDesktop desktop;
  std::unique_ptr<shell::app> shell;

 private:
  std::string folder_;
};

using benchsupport::Median;

}  // namespace shellbench
