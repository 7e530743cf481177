// Whether this run may update itself.
#pragma once

#include <filesystem>

#include "platform/update/config.h"

namespace update {

// True when the folder holding `folder` accepts a new folder: probed by creating a uniquely named
// temporary folder there and removing it at once.
bool CanWriteBeside(const std::filesystem::path& folder);

// True when the folder belongs to the system: it lies under /usr, or another user than the one
// running owns it. Such a folder is a package manager's to update (root included: a root run of a
// program in /usr/bin must not unpack into /usr/bin).
bool SystemOwnedFolder(const std::filesystem::path& folder);

// Feed and key set, a production build, and an application folder of the running user that can
// be replaced.
bool UpdatingEnabled(const Config& config);

}  // namespace update
