// The one logger: every line goes to standard error, prefixed with the local date and time.
#pragma once

#include <fmt/format.h>

#include <string_view>
#include <utility>

namespace lumeno::log {

// Writes "2026/12/16 21:04:05 " + message + "\n" to standard error in a single write, so lines
// from different threads never interleave.
void Line(std::string_view message);

// Writes the line, then ends the process with exit status 1.
[[noreturn]] void Fatal(std::string_view message);

template <class... Args>
void Printf(fmt::format_string<Args...> format, Args&&... args) {
  Line(fmt::format(format, std::forward<Args>(args)...));
}

template <class... Args>
[[noreturn]] void Fatalf(fmt::format_string<Args...> format, Args&&... args) {
  Fatal(fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace lumeno::log
