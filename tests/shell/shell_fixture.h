// A started shell on the fake desktop, with the real embedded menu and icons and a configuration
// file in a temporary folder, drawn by the headless host.
#pragma once

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "fake_desktop.h"
#include "platform/ui/test_host.h"
#include "shell/app.h"

namespace shelltest {

class ShellTest : public testing::Test {
 protected:
  void SetUp() override {
    g_autofree char* made = g_dir_make_tmp("shell-test-XXXXXX", nullptr);
    folder = std::filesystem::path(made);
    configPath = (folder / "LumenoTools" / "config.json").string();
  }
  void TearDown() override {
    host.reset();
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(folder);
  }

  // Start-up up to the ready callback, then the main window's first frames.
  void Start(const std::string& configText = "") {
    if (!configText.empty()) {
      std::filesystem::create_directories(folder / "LumenoTools");
      std::ofstream(configPath) << configText;
    }
    shell = std::make_unique<shell::app>(desktop);
    shell->store.webEngine = &desktop;
    shell->store.SetConfigPathForTesting(configPath);
    shell->Start(lumeno::Bundle(lumeno_svg_get_resource()), lumeno::Bundle(lumeno_png_get_resource()));
    shell->Ready();
    host = std::make_unique<ui::TestHost>([this](ui::Context& cx) { shell->view(cx); }, ui::Size{900, 600});
    host->Settle();
  }

  std::string ConfigText() const {
    std::ifstream file(configPath);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  FakeDesktop desktop;
  std::unique_ptr<shell::app> shell;
  std::unique_ptr<ui::TestHost> host;
  std::filesystem::path folder;
  std::string configPath;
};

}  // namespace shelltest
