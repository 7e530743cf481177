// Worker threads: every job runs at once, none waits behind another.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <thread>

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

TEST(Workers, JobsBeyondTheBoundWaitForAWorkerThatFinishes) {
  Workers workers(2);
  std::latch release(1);
  std::atomic<int> running = 0;
  std::atomic<int> most = 0;
  std::latch finished(6);
  for (int k = 0; k < 6; ++k) {
    ASSERT_TRUE(workers.Run([&] {
      int now = ++running;
      for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {}
      release.wait();
      --running;
      finished.count_down();
    }));
  }
  EXPECT_EQ(workers.Threads(), 2u);
  // Both threads are busy before any is let go, so the other jobs can only have waited.
  for (auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       running < 2 && std::chrono::steady_clock::now() < limit;)
    std::this_thread::yield();
  release.count_down();
  finished.wait();
  EXPECT_EQ(most, 2);
  EXPECT_EQ(workers.Threads(), 2u);
}

}  // namespace
}  // namespace bridge
