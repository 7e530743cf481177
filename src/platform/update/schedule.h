// When the next automatic check is due.
#pragma once

#include <optional>

#include "platform/update/config.h"
#include "platform/update/time_text.h"

namespace update {

struct ScheduleInput {
  bool cycleRunning = false;
  bool updateInstalled = false;
  bool automaticChecks = true;
  bool checkedSinceStart = false;
  std::optional<TimePoint> lastCheck;    // last successful check
  std::optional<TimePoint> lastFailure;  // a failed check since the last success
};

// The time until the next check, or nothing when no timer is to be armed.
std::optional<Milliseconds> NextCheckDelay(const ScheduleInput& input, TimePoint now, const Config& config);

}  // namespace update
