// The facility's worker: wait for the armed timer (or a reschedule), run a cycle, repeat.
#include "platform/update/updater.h"

#include "core/log.h"
#include "platform/update/enablement.h"
#include "platform/update/schedule.h"

namespace update {

Updater::Updater(Config config) : config_(std::move(config)) {}

Updater::~Updater() { Stop(); }

void Updater::Start(UpdateWindowFactory windowFactory, RelaunchCallback relaunch) {
  // A second Start while the worker runs does nothing.
  if (worker_.joinable()) return;
  // Enablement is decided once here. Enabled() reports this value for the rest of the run.
  enabled_ = UpdatingEnabled(config_);
  if (!enabled_) return;
  windowFactory_ = std::move(windowFactory);
  relaunch_ = std::move(relaunch);
  LoadedState loaded = LoadState(config_.stateFile);
  {
    std::lock_guard lock(state_.mutex);
    state_.saved = loaded.state;
    state_.stateWritable = loaded.writable;
  }
  // The timer's wait does not account for time spent asleep, so a resume wakes the worker to
  // recompute its delay.
  resumeWatch_.Start([this] { Reschedule(); });
  worker_ = std::jthread([this](std::stop_token stop) { run(stop); });
}

void Updater::Stop() {
  // The resume watch stops first so no Reschedule arrives during shutdown.
  resumeWatch_.Stop();
  if (!worker_.joinable()) return;
  {
    std::lock_guard lock(state_.mutex);
    // run replaces cycleStop_ under this mutex, so the request reaches the source of the cycle now
    // running or of the next one.
    cycleStop_.request_stop();
  }
  // Wakes the stop-aware waits in run and ends its loop.
  worker_.request_stop();
  worker_.join();
}

void Updater::Reschedule() {
  std::lock_guard lock(state_.mutex);
  reschedule_ = true;
  wake_.notify_all();
}

void Updater::run(std::stop_token stop) {
  std::unique_lock lock(state_.mutex);
  while (!stop.stop_requested()) {
    ScheduleInput input;
    input.cycleRunning = cycleRunning_;
    input.updateInstalled = state_.updateInstalled;
    input.automaticChecks = state_.saved.automaticChecks.value_or(true);
    input.checkedSinceStart = checkedSinceStart_;
    input.lastCheck = state_.saved.lastCheck;
    input.lastFailure = state_.lastFailure;
    auto delay = NextCheckDelay(input, Clock::now(), config_);
    // The delay just computed reflects the current state, so any pending request is consumed here.
    reschedule_ = false;
    if (!delay) {
      wake_.wait(lock, stop, [&] { return reschedule_; });
      continue;
    }
    // true means a Reschedule arrived, so the delay is recomputed. false means the delay elapsed
    // or a stop was requested.
    if (wake_.wait_for(lock, stop, *delay, [&] { return reschedule_; })) continue;
    if (stop.stop_requested()) break;

    cycleRunning_ = true;
    checkedSinceStart_ = true;
    // A stopped stop_source stays stopped, so each cycle gets a fresh one.
    cycleStop_ = std::stop_source();
    std::stop_source cycleStop = cycleStop_;
    // The lock is released during the cycle so Reschedule and Stop do not wait for it.
    lock.unlock();
    CheckCycle(config_, state_, windowFactory_, relaunch_).Run(cycleStop);
    lock.lock();
    cycleRunning_ = false;
  }
}

}  // namespace update
