// The build's update configuration.
#include "platform/update/config.h"

#include <glib.h>

#include <algorithm>
#include <system_error>

namespace update {

Config DefaultConfig() {
  Config config;
  config.feedUrl = LUMENO_UPDATE_FEED_URL;
  config.publicKey = LUMENO_UPDATE_PUBLIC_KEY;
  config.productionBuild = LUMENO_PRODUCTION_BUILD != 0;
  config.currentVersion = LUMENO_VERSION;
  config.appName = LUMENO_APP_NAME;
  config.appId = LUMENO_APP_ID;
  config.userAgent = std::string("LumenoUpdater/") + LUMENO_VERSION;

  std::error_code error;
  // The error_code overload reports failure instead of throwing, and canonical follows the
  // /proc/self/exe link to the real file.
  std::filesystem::path executable = std::filesystem::canonical("/proc/self/exe", error);
  // Without a known executable there is no folder to update; enablement then fails its probe.
  if (!error) config.appDirectory = executable.parent_path();
  // The state file lives in GLib's per-user configuration folder, under a folder named after the
  // application.
  config.stateFile = std::filesystem::path(g_get_user_config_dir()) / config.appName / "updater.json";
  return config;
}

Milliseconds RetryWait(int retry, std::optional<long long> retryAfterSeconds, const Config& config) {
  // Any retry other than 0 gets the second wait.
  Milliseconds wait = retry == 0 ? config.firstRetryWait : config.secondRetryWait;
  if (retryAfterSeconds) {
    // Retry-After is first clamped to one day, then to retryAfterCap, and is used only when it is
    // larger. On retry 0, Retry-After 10 gives max(1s, 10s) = 10s, and 120 gives 30s.
    Milliseconds asked = std::chrono::seconds(std::min<long long>(*retryAfterSeconds, 24 * 3600));
    wait = std::max(wait, std::min(asked, config.retryAfterCap));
  }
  return wait;
}

Milliseconds DownloadDeadline(const Config& config, std::uint64_t bytes) {
  // A rate of 0 is treated as 1 byte per second.
  std::uint64_t rate = std::max<std::uint64_t>(config.minimumDownloadRate, 1);
  // Whole seconds and the remainder are computed apart, which avoids bytes * 1000. For example,
  // 100000 bytes at 65536/s gives 1000 + 34464*1000/65536 = 1525 ms on top of requestDeadline.
  return config.requestDeadline + Milliseconds(bytes / rate * 1000 + (bytes % rate) * 1000 / rate);
}

std::string DurationText(Milliseconds duration) {
  long long total = duration.count();
  // Zero and any value that is not whole seconds show in milliseconds: 1500 gives "1500ms" and 0
  // gives "0ms".
  if (total % 1000 != 0 || total == 0) return std::to_string(total) + "ms";
  long long seconds = total / 1000;
  if (seconds < 60) return std::to_string(seconds) + "s";
  long long minutes = seconds / 60;
  // For example, 90000 gives "1m30s" and 3600000 gives "1h0m0s".
  if (minutes < 60) return std::to_string(minutes) + "m" + std::to_string(seconds % 60) + "s";
  return std::to_string(minutes / 60) + "h" + std::to_string(minutes % 60) + "m" + std::to_string(seconds % 60) + "s";
}

}  // namespace update
