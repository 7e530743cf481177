// The self-update facility: enablement, the state file, the check schedule on a worker thread
// and the check cycles it runs.
#pragma once

#include <condition_variable>
#include <stop_token>
#include <thread>

#include "platform/update/check_cycle.h"
#include "platform/update/config.h"
#include "platform/update/resume_watch.h"

namespace update {

class Updater {
 public:
  explicit Updater(Config config);
  ~Updater();
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  // Called on the UI thread once the application is ready. When updating is not enabled now,
  // the facility does nothing for the rest of the run. The window factory and its windows must
  // never wait for the UI thread (Stop runs there); the relaunch callback runs on the updater's
  // thread and should post the relaunch to the UI thread.
  void Start(UpdateWindowFactory windowFactory, RelaunchCallback relaunch);

  // Cancels a running cycle and ends the worker; called at exit. Safe to call twice.
  void Stop();

  // Recomputes the schedule (after a system resume).
  void Reschedule();

  bool Enabled() const { return enabled_; }

 private:
  void run(std::stop_token stop);

  Config config_;
  FacilityState state_;
  std::condition_variable_any wake_;
  bool reschedule_ = false;
  bool cycleRunning_ = false;
  bool checkedSinceStart_ = false;
  std::stop_source cycleStop_;
  UpdateWindowFactory windowFactory_;
  RelaunchCallback relaunch_;
  bool enabled_ = false;
  ResumeWatch resumeWatch_;
  std::jthread worker_;
};

}  // namespace update
