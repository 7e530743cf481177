// One installation, as the program runs it, for the crash loop to kill: downloads the release
// named on the command line and installs it over the application folder.
//   install_probe APP_FOLDER URL SIZE SIGNATURE PUBLIC_KEY VERSION
#include <cstdio>
#include <string>

#include "platform/update/installer.h"

int main(int count, char** arguments) {
  if (count != 7) {
    std::fprintf(stderr, "usage: install_probe APP_FOLDER URL SIZE SIGNATURE PUBLIC_KEY VERSION\n");
    return 2;
  }
  update::Config config;
  config.appDirectory = arguments[1];
  config.publicKey = arguments[5];
  // Any release of the loop is newer than this, so the loop can go back and forth.
  config.currentVersion = "0.0.1";
  config.userAgent = "install-probe";
  update::Manifest manifest;
  manifest.version = arguments[6];
  manifest.archive = {arguments[2], std::stoll(arguments[3]), arguments[4]};
  update::InstallObserver quiet;
  auto installed = update::Installer(config).Install(manifest, quiet, {});
  if (!installed) {
    std::fprintf(stderr, "%s\n", installed.error().message.c_str());
    return 1;
  }
  return 0;
}
