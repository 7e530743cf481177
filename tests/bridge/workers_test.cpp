// Worker threads: every job runs at once, none waits behind another.
#include <gtest/gtest.h>

#include <latch>

#include "bridge/workers.h"

namespace bridge {
namespace {

TEST(Workers, RunsBlockingJobsConcurrentlyAndReusesIdleThreads) {
  Workers workers;
  // Each job blocks until all of them have started: this only finishes if no job is queued
  // behind another.
  constexpr int kJobs = 64;
  std::latch started(kJobs);
  std::latch finished(kJobs);
  for (int k = 0; k < kJobs; ++k) {
    ASSERT_TRUE(workers.Run([&] {
      started.arrive_and_wait();
      finished.count_down();
    }));
  }
  finished.wait();
  EXPECT_EQ(workers.Threads(), static_cast<std::size_t>(kJobs));

  // Sequential short jobs go to the idle workers instead of new threads.
  for (int k = 0; k < 200; ++k) {
    std::latch done(1);
    ASSERT_TRUE(workers.Run([&] { done.count_down(); }));
    done.wait();
  }
  EXPECT_LE(workers.Threads(), static_cast<std::size_t>(kJobs));
}

}  // namespace
}  // namespace bridge
