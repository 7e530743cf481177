// The check cycle and the window session it drives. Every exit path closes the window; the
// caller recomputes the schedule afterwards.
#include "platform/update/check_cycle.h"
#include "core/try.h"

#include <fmt/format.h>

#include "core/log.h"
#include "platform/update/enablement.h"
#include "platform/update/http_client.h"
#include "platform/update/installer.h"
#include "platform/update/version.h"
#include "platform/update/views.h"

namespace update {
namespace {

// The window of one cycle, created on the first view and closed when the cycle ends.
class WindowSession {
 public:
  WindowSession(const UpdateWindowFactory& factory, std::stop_source cycle)
      : factory_(factory), channel_(std::make_shared<AnswerChannel>(std::move(cycle))) {}
  ~WindowSession() { Close(); }

  // Shows the view; false when no window can be made.
  bool Show(const View& view) {
    if (!window_ && factory_) {
      std::weak_ptr<AnswerChannel> channel = channel_;
      // The window may outlive the session by a moment; the weak pointer then drops the answer.
      window_ = factory_([channel](const Answer& answer) {
        if (auto live = channel.lock()) live->Deliver(answer);
      });
    }
    if (!window_) return false;
    ++serial_;
    channel_->Expect(serial_);
    window_->Show(view, serial_);
    return true;
  }

  void Progress(double fraction, const std::string& message) {
    if (window_) window_->UpdateProgress(fraction, message);
  }

  std::optional<Answer> Ask(const View& view, std::stop_token cancel) {
    if (!Show(view)) return std::nullopt;
    return channel_->Wait(cancel);
  }

  void Close() {
    if (!window_) return;
    window_->Close();
    window_.reset();
  }

 private:
  const UpdateWindowFactory& factory_;
  std::shared_ptr<AnswerChannel> channel_;
  std::unique_ptr<UpdateWindow> window_;
  std::uint64_t serial_ = 0;
};

// Installation progress shown in the window.
class WindowProgress : public InstallObserver {
 public:
  explicit WindowProgress(WindowSession& window) : window_(window) {}
  void OnDownloadStarted() override { window_.Show(DownloadingView()); }
  void OnProgress(std::uint64_t received, std::uint64_t total) override {
    window_.Progress(total == 0 ? 0.0 : double(received) / double(total), ProgressMessage(received, total));
  }
  void OnAllBytes() override { window_.Show(InstallingView()); }

 private:
  WindowSession& window_;
};

void saveLocked(const Config& config, FacilityState& state) {
  if (!state.stateWritable) return;
  // The state file is best effort: on failure the previous file stays and the state lives on in
  // memory for this run.
  if (auto saved = SaveState(config.stateFile, state.saved); !saved)
    lumeno::log::Printf("saving the update state: {}", saved.error().message);
}

}  // namespace

void AnswerChannel::Deliver(const Answer& answer) {
  std::lock_guard lock(mutex_);
  // Closing the window always ends the cycle, even when it raced a newer view.
  bool stops = answer.action == "close" || (answer.action == "cancel" && answer.viewSerial == serial_);
  if (stops) {
    // The stop wakes the waiting cycle, which then ends without acting on any answer.
    cycle_.request_stop();
    return;
  }
  if (answer.viewSerial != serial_ || slot_) return;
  slot_ = answer;
  arrived_.notify_all();
}

void AnswerChannel::Expect(std::uint64_t serial) {
  std::lock_guard lock(mutex_);
  serial_ = serial;
  slot_.reset();
}

std::optional<Answer> AnswerChannel::Wait(std::stop_token cancel) {
  std::unique_lock lock(mutex_);
  // Once the cycle is stopped no answer counts, not even one that arrived just before.
  if (!arrived_.wait(lock, cancel, [&] { return slot_.has_value(); }) || cancel.stop_requested()) return std::nullopt;
  Answer answer = *slot_;
  slot_.reset();
  return answer;
}

lumeno::Result<Manifest> FetchManifest(const Config& config, std::stop_token cancel) {
  std::string body;
  HttpSink sink;
  sink.restart = [&] { body.clear(); };
  sink.write = [&](std::string_view data) -> lumeno::Result<bool> {
    std::size_t room = kManifestLimit - body.size();
    body.append(data.substr(0, room));
    return body.size() < kManifestLimit;
  };
  LUMENO_TRY(HttpGet(config, config.feedUrl, sink, cancel, config.requestDeadline));
  return ParseManifest(body);
}

void CheckCycle::Run(std::stop_source stop) {
  std::stop_token cancel = stop.get_token();
  WindowSession window(windowFactory_, stop);

  if (!UpdatingEnabled(config_)) {
    window.Ask(UnavailableView(config_.appName), cancel);
    return;
  }

  auto manifest = FetchManifest(config_, cancel);
  {
    std::lock_guard lock(state_.mutex);
    if (!manifest) {
      // A check ended by shutting down is no failure of the server.
      if (cancel.stop_requested()) return;
      state_.lastFailure = Clock::now();
      saveLocked(config_, state_);
      lumeno::log::Printf("checking for updates: {}", manifest.error().message);
      return;
    }
    state_.lastFailure.reset();
    state_.saved.lastCheck = Clock::now();
    saveLocked(config_, state_);
  }
  if (CompareVersions(manifest->version, config_.currentVersion) <= 0) return;

  bool automatic = false;
  {
    std::lock_guard lock(state_.mutex);
    if (manifest->version == state_.saved.skippedVersion) return;
    automatic = state_.saved.automaticDownloads;
  }

  Installer installer(config_);
  if (automatic) {
    InstallObserver silent;
    auto installed = installer.Install(*manifest, silent, cancel);
    if (!installed) {
      if (!cancel.stop_requested()) lumeno::log::Printf("installing the update failed: {}", installed.error().message);
      return;
    }
    std::lock_guard lock(state_.mutex);
    state_.updateInstalled = true;
    return;
  }

  auto answer = window.Ask(
      AvailableView(config_.appName, manifest->version, config_.currentVersion, manifest->notes, automatic), cancel);
  if (!answer) return;
  {
    std::lock_guard lock(state_.mutex);
    state_.saved.automaticDownloads = answer->checkboxChecked;
    if (answer->action == "skip") state_.saved.skippedVersion = manifest->version;
    saveLocked(config_, state_);
  }
  if (answer->action != "install") return;

  window.Show(CheckingView());
  auto latest = FetchManifest(config_, cancel);
  if (cancel.stop_requested()) return;
  if (latest && CompareVersions(latest->version, manifest->version) > 0) manifest = std::move(latest);

  WindowProgress progress(window);
  auto installed = installer.Install(*manifest, progress, cancel);
  if (!installed) {
    if (cancel.stop_requested()) return;
    std::string detail = fmt::format("installing the update failed: {}", installed.error().message);
    lumeno::log::Line(detail);
    window.Ask(ErrorView(detail), cancel);
    return;
  }
  {
    std::lock_guard lock(state_.mutex);
    state_.updateInstalled = true;
  }
  auto relaunch = window.Ask(ReadyView(config_.appName, manifest->version), cancel);
  if (relaunch && relaunch->action == "relaunch" && relaunch_) {
    window.Close();
    relaunch_();
  }
}

}  // namespace update
