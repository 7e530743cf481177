// The Windows uninstall entry of the current user names the installed version; after an update
// it is brought up to date. Other systems have no such entry and build none of this.
#pragma once

#include <string>

#include "platform/update/config.h"

namespace update {

#if defined(_WIN32)
// Sets "DisplayVersion" of the entry named by the application identifier when its
// "InstallLocation" is the application's folder. Failures are logged only.
void UpdateUninstallEntry(const Config& config, const std::string& version);
#endif

}  // namespace update
