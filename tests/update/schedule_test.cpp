// The check schedule as a table of situations.
#include <gtest/gtest.h>

#include "platform/update/schedule.h"

namespace update {
namespace {

using namespace std::chrono_literals;

// A table of situations and the delay expected for each; nullopt means no check is scheduled at
// all. With the product settings, a last success 3h ago gives 21h. A lastCheck in the future is
// treated as a full 24h interval. A failure retries after 1h unless the regular time is later (10
// min after a failure with the last success 2h ago gives 22h). An overdue check waits the 10s
// minimum.
TEST(Schedule, NextCheckDelay) {
  const Config config;  // product durations
  const TimePoint now = *ParseRfc3339("2026-12-16T12:00:00Z");
  struct Case {
    const char* what;
    ScheduleInput input;
    std::optional<Milliseconds> want;
  };
  const Case cases[] = {
      {"first check after start, whatever lastCheck says", {.lastCheck = now - 1h}, 10s},
      {"first check with no state at all", {}, 10s},
      {"recomputed three hours after the last success", {.checkedSinceStart = true, .lastCheck = now - 3h}, 21h},
      {"lastCheck in the future", {.checkedSinceStart = true, .lastCheck = now + 48h}, 24h},
      {"failed, last success 30 hours ago",
       {.checkedSinceStart = true, .lastCheck = now - 30h, .lastFailure = now},
       1h},
      {"failed, regular time later than the retry",
       {.checkedSinceStart = true, .lastCheck = now - 2h, .lastFailure = now - 10min},
       22h},
      {"never succeeded, failed just now", {.checkedSinceStart = true, .lastFailure = now}, 1h},
      {"overdue: at least the minimum delay", {.checkedSinceStart = true, .lastCheck = now - 25h}, 10s},
      {"never succeeded", {.checkedSinceStart = true}, 10s},
      {"cycle running", {.cycleRunning = true, .checkedSinceStart = true}, std::nullopt},
      {"update installed", {.updateInstalled = true}, std::nullopt},
      {"automatic checks off", {.automaticChecks = false}, std::nullopt},
  };
  for (const Case& test : cases) EXPECT_EQ(NextCheckDelay(test.input, now, config), test.want) << test.what;

  // With a 30min interval, the usual 1h failure retry is capped at 30min. It still wins over the
  // overdue regular time of 10s, which matches the 30h-overdue case above giving 1h.
  Config shortInterval;
  shortInterval.checkInterval = 30min;
  EXPECT_EQ(
      NextCheckDelay({.checkedSinceStart = true, .lastCheck = now - 40min, .lastFailure = now}, now, shortInterval),
      30min)
      << "the retry after a failure waits at most one interval";
}

}  // namespace
}  // namespace update
