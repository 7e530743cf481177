// Posting never runs work inline — not on the UI thread, and above all not on a worker while
// nobody iterates the loop — and waiting is refused where it could never end.
#include "platform/glib/ui_thread.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Iterates the default context on this (the UI) thread until `done` holds or a generous limit.
template <class Predicate>
bool iterateUntil(Predicate done) {
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    g_main_context_iteration(nullptr, FALSE);
  }
  return true;
}

class UiThread : public ::testing::Test {
 protected:
  void SetUp() override {
    uithread::Adopt();
    uithread::Resume();
  }
  void TearDown() override {
    iterateUntil([] { return !g_main_context_pending(nullptr); });
  }
};

TEST_F(UiThread, PostIsNeverInlineAndRunsOnTheUiThread) {
  std::thread::id ui = std::this_thread::get_id();
  std::atomic<bool> fromHere = false;
  uithread::Post([&] { fromHere = true; });
  EXPECT_FALSE(fromHere);  // queued even on the UI thread

  // The loop is not running: a worker's post must wait for the UI thread, not run on the worker
  // (as g_main_context_invoke does when the worker can take the idle context).
  std::atomic<bool> fromWorker = false;
  std::thread::id ranOn;
  std::thread worker([&] {
    uithread::Post([&] {
      ranOn = std::this_thread::get_id();
      fromWorker = true;
    });
  });
  worker.join();
  EXPECT_FALSE(fromWorker);
  ASSERT_TRUE(iterateUntil([&] { return fromHere && fromWorker; }));
  EXPECT_EQ(ranOn, ui);
}

TEST_F(UiThread, WaitingIsRefusedOnTheUiThreadAndEndsWhenTheLoopStops) {
  EXPECT_FALSE(uithread::InvokeAndWait([] {}));
  bool here = false;
  EXPECT_TRUE(uithread::RunHereOrWait([&] { here = true; }));
  EXPECT_TRUE(here);

  std::atomic<bool> ran = false, answered = false, succeeded = false;
  std::thread worker([&] {
    succeeded = uithread::RunHereOrWait([&] { ran = true; }).has_value();
    answered = true;
  });
  ASSERT_TRUE(iterateUntil([&] { return answered.load(); }));
  worker.join();
  EXPECT_TRUE(ran);
  EXPECT_TRUE(succeeded);

  // A waiter whose task the loop will never run is released when the loop stops for good.
  std::atomic<bool> released = false, failed = false;
  std::thread waiter([&] {
    failed = !uithread::InvokeAndWait([] {}).has_value();
    released = true;
  });
  // The waiter's task is queued once it waits; stopping before or after must release it.
  uithread::Stop();
  waiter.join();
  EXPECT_TRUE(released);
  EXPECT_TRUE(failed);
  std::thread late([&] { EXPECT_FALSE(uithread::InvokeAndWait([] {})); });
  late.join();
}

}  // namespace
