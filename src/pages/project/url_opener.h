// Hands a URL to the desktop's URL opener ("xdg-open") without waiting for it.
#pragma once

#include <functional>
#include <string>

#include "core/error.h"

namespace pages {

// Starts `program` with `url` as its only argument. A background thread waits for it and logs a
// failure (an error or a non-zero exit status) as an ordinary line: a missing browser must not
// take the application and its open tabs down with it; `onFailure`, when given, then gets a
// short Chinese sentence for the user, on that thread. Fails when the program cannot start.
lumeno::Result<void> OpenWithSystem(const std::string& url, const std::string& program = "xdg-open",
                                    std::function<void(const std::string&)> onFailure = nullptr);

}  // namespace pages
