// Whether this run may update itself.
#pragma once

#include <filesystem>

#include "platform/update/config.h"

namespace update {

// True when the folder holding `folder` accepts a new folder: probed by creating a uniquely named
// temporary folder there and removing it at once.
bool CanWriteBeside(const std::filesystem::path& folder);

// Feed and key set, a production build, and an application folder that can be replaced.
bool UpdatingEnabled(const Config& config);

}  // namespace update
