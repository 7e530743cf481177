#include "bridge/workers.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include <fmt/format.h>

namespace bridge {
namespace {

// Bridge operations are shallow; a small stack keeps thousands of concurrent calls cheap.
constexpr std::size_t kStackBytes = 512u << 10;
constexpr auto kIdleLifetime = std::chrono::seconds(10);

}  // namespace

struct Workers::Shared {
  mutable std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> jobs;
  std::size_t idle = 0;      // workers waiting for a job
  std::size_t signals = 0;   // jobs handed to idle workers and not yet taken
  std::size_t starting = 0;  // jobs handed to new threads and not yet taken
  std::size_t threads = 0;
  std::size_t maxThreads = 0;
  bool stopping = false;
};

namespace {

void workerLoop(std::shared_ptr<Workers::Shared> shared) {
  std::unique_lock lock(shared->mutex);
  --shared->starting;
  while (true) {
    // Each job handed out (a signal or a new thread) is counted until a worker takes one, so a
    // worker that gets here always finds a job.
    std::function<void()> job = std::move(shared->jobs.front());
    shared->jobs.pop_front();
    lock.unlock();
    job();
    job = nullptr;
    lock.lock();
    // Jobs that found every thread busy wait for a worker that finishes.
    if (shared->jobs.size() > shared->signals + shared->starting) continue;
    ++shared->idle;
    bool woken = shared->wake.wait_for(lock, kIdleLifetime, [&] { return shared->signals > 0 || shared->stopping; });
    if (!woken || shared->signals == 0) {
      --shared->idle;
      --shared->threads;
      return;
    }
    --shared->signals;
  }
}

void* threadMain(void* argument) {
  std::unique_ptr<std::shared_ptr<Workers::Shared>> shared(static_cast<std::shared_ptr<Workers::Shared>*>(argument));
  workerLoop(std::move(*shared));
  return nullptr;
}

}  // namespace

Workers::Workers(std::size_t maxThreads) : shared_(std::make_shared<Shared>()) {
  shared_->maxThreads = std::max<std::size_t>(maxThreads, 1);
}

Workers::~Workers() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
  }
  shared_->wake.notify_all();
}

lumeno::Result<void> Workers::Run(std::function<void()> job) {
  std::lock_guard lock(shared_->mutex);
  shared_->jobs.push_back(std::move(job));
  if (shared_->idle > 0) {
    --shared_->idle;
    ++shared_->signals;
    shared_->wake.notify_one();
    return {};
  }
  if (shared_->threads >= shared_->maxThreads) return {};

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kStackBytes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  auto* argument = new std::shared_ptr<Shared>(shared_);
  pthread_t thread;
  int failure = pthread_create(&thread, &attributes, &threadMain, argument);
  pthread_attr_destroy(&attributes);
  if (failure != 0) {
    delete argument;
    // A running worker takes the job when it finishes.
    if (shared_->threads > 0) return {};
    shared_->jobs.pop_back();
    return lumeno::Fail(fmt::format("cannot start a worker thread: {}", std::strerror(failure)));
  }
  ++shared_->threads;
  ++shared_->starting;
  return {};
}

std::size_t Workers::Threads() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->threads;
}

}  // namespace bridge
