// The one logger: every line goes to standard error, prefixed with the local date and time.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace lumeno::log {

// Writes "2026/12/16 21:04:05 " + message + "\n" to standard error in a single write, so lines
// from different threads never interleave.
void Line(std::string_view message);

// Where a failure the user should see is shown besides the log line: the main window's notices,
// set once by the program before its loop runs. Until then (and in tests) only the line is written.
void SetUserNotice(std::function<void(const std::string&)> show);

// Writes `line` and shows `notice` (a short Chinese sentence) to the user; from any thread.
void LineAndNotice(std::string_view line, const std::string& notice);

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
