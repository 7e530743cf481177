// RFC 3339 time stamps as kept in the state file.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace update {

using Clock = std::chrono::system_clock;
using TimePoint = Clock::time_point;

// "2026-12-16T21:04:05.25Z": UTC, fractional seconds only when present.
std::string FormatRfc3339(TimePoint time);

// Accepts "YYYY-MM-DDTHH:MM:SS[.fraction](Z|±HH:MM)"; nothing for anything else.
std::optional<TimePoint> ParseRfc3339(std::string_view text);

}  // namespace update
