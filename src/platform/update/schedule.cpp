// The check schedule: ten seconds after start-up, then once per interval after the last success,
// sooner after a failure, never closer than the minimum delay.
#include "platform/update/schedule.h"

#include <algorithm>

namespace update {

std::optional<Milliseconds> NextCheckDelay(const ScheduleInput& input, TimePoint now, const Config& config) {
  using std::chrono::duration_cast;
  if (input.cycleRunning || input.updateInstalled || !input.automaticChecks) return std::nullopt;
  if (!input.checkedSinceStart) return config.firstCheckDelay;

  // A check time in the future (a clock set back) counts as now, so a bad clock cannot postpone
  // checks indefinitely. Without any successful check the regular time is long past.
  TimePoint base = input.lastCheck ? std::min(*input.lastCheck, now) : now - config.checkInterval;
  TimePoint due = base + config.checkInterval;
  if (input.lastFailure) {
    TimePoint retry = *input.lastFailure + std::min(config.failureRetryDelay, config.checkInterval);
    due = std::max(due, retry);
  }
  return std::max(duration_cast<Milliseconds>(due - now), config.minimumDelay);
}

}  // namespace update
