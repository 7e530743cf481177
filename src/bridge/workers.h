// Worker threads for calls from pages. Every job runs at once on a thread of its own: an idle
// worker if one is waiting, otherwise a new thread, up to a bound; beyond it, jobs wait for the
// first worker that finishes. Workers that finished wait a while for the next job before they
// end, so a burst of short calls does not pay for a thread each. Long calls (an input window
// waiting for the user) are one per document, so the bound is far above what pages that behave
// ever reach, and a page that floods the bridge costs a bounded number of threads.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "core/error.h"

namespace bridge {

class Workers {
 public:
  // At most this many threads run at once by default.
  static constexpr std::size_t kMaxThreads = 128;

  explicit Workers(std::size_t maxThreads = kMaxThreads);
  // Workers hold the shared state; they end by themselves once idle.
  ~Workers();
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // Fails only when the system refuses a new thread and no worker is running; the job is then
  // not run.
  lumeno::Result<void> Run(std::function<void()> job);

  // Threads alive now (running a job or idle); for tests and benchmarks.
  std::size_t Threads() const;

  // The state the workers share with the pool; internal.
  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace bridge
