// The logo shown in the update window: "icon.png" beside the running executable in the build
// tree, or the installed 256 px icon of the hicolor theme (`<prefix>/bin/../share/icons/…`).
#pragma once

#include <string>

namespace update {

// The directory of the running executable (symbolic links resolved); empty when unknown.
std::string ExecutableDirectory();

// "data:image/png;base64,…" for the first readable PNG of "icon.png" in `directory` and the
// installed icon relative to it; empty when neither is there, readable, small enough and a PNG,
// so the window shows no icon column.
std::string IconDataUri(const std::string& directory);

}  // namespace update
