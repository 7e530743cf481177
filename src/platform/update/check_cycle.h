// One check cycle: fetch the manifest, offer or install the release, talk to the update window.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

#include "core/error.h"
#include "platform/update/config.h"
#include "platform/update/manifest.h"
#include "platform/update/state_file.h"
#include "platform/update/update_view.h"

namespace update {

// Creates the update window; answers reach the callback from any thread. Returning null means
// no window can be shown (offers are then not made).
using UpdateWindowFactory = std::function<std::unique_ptr<UpdateWindow>(AnswerCallback onAnswer)>;
// Asks the application to quit and start again; called on the updater's thread.
using RelaunchCallback = std::function<void()>;

// What the facility remembers between cycles, guarded by `mutex`.
struct FacilityState {
  std::mutex mutex;
  State saved;
  bool stateWritable = true;
  std::optional<TimePoint> lastFailure;
  bool updateInstalled = false;
};

// The user's answers: a queue of one element that never blocks the sender. Answers for an
// earlier view, or arriving while an answer waits, are dropped. Closing the window, or the
// "cancel" button, stops the cycle at once.
class AnswerChannel {
 public:
  explicit AnswerChannel(std::stop_source cycle) : cycle_(std::move(cycle)) {}
  void Deliver(const Answer& answer);
  // A new view with this serial is shown: earlier answers no longer count.
  void Expect(std::uint64_t serial);
  // The answer to the current view, or nothing when the cycle was stopped first.
  std::optional<Answer> Wait(std::stop_token cancel);

 private:
  std::mutex mutex_;
  std::condition_variable_any arrived_;
  std::optional<Answer> slot_;
  std::uint64_t serial_ = 0;
  std::stop_source cycle_;
};

class CheckCycle {
 public:
  CheckCycle(const Config& config, FacilityState& state, UpdateWindowFactory windowFactory, RelaunchCallback relaunch)
      : config_(config), state_(state), windowFactory_(std::move(windowFactory)), relaunch_(std::move(relaunch)) {}

  // Runs one cycle to its end; `stop` cancels it (and is what the window's close button stops).
  void Run(std::stop_source stop);

 private:
  const Config& config_;
  FacilityState& state_;
  UpdateWindowFactory windowFactory_;
  RelaunchCallback relaunch_;
};

// Fetches and parses the feed; the body is read up to the manifest limit.
lumeno::Result<Manifest> FetchManifest(const Config& config, std::stop_token cancel);

}  // namespace update
