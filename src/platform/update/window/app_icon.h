// The logo shown in the update window: "icon.png" beside the running executable.
#pragma once

#include <string>

namespace update {

// The directory of the running executable (symbolic links resolved); empty when unknown.
std::string ExecutableDirectory();

// "data:image/png;base64,…" for a readable PNG named "icon.png" in `directory`; empty when the
// file is missing, unreadable, too large or not a PNG, so the window shows no icon column.
std::string IconDataUri(const std::string& directory);

}  // namespace update
