// Everything the self-update engine is configured with: build settings, places on disk and the
// durations of its timers. The durations are product constants; tests shorten them here.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace update {

using Milliseconds = std::chrono::milliseconds;

struct Config {
  // Whole address of the update feed (build setting); empty disables updating.
  std::string feedUrl;
  // Ed25519 public key as standard Base64 (build setting); empty disables updating.
  std::string publicKey;
  // Only production builds update themselves.
  bool productionBuild = true;
  // Folder of the running executable (links resolved): the folder an update replaces.
  std::filesystem::path appDirectory;
  // Where the user's answers and the last check time are kept ("updater.json").
  std::filesystem::path stateFile;
  std::string currentVersion;
  std::string appName;
  // Identifier of the application; used by the Windows uninstall entry only.
  std::string appId;
  std::string userAgent;

  Milliseconds checkInterval = std::chrono::hours(24);
  Milliseconds firstCheckDelay = std::chrono::seconds(10);
  // After a failed check the next one comes this long after the failure (or the interval, if shorter).
  Milliseconds failureRetryDelay = std::chrono::hours(1);
  // No timer is ever armed for less than this.
  Milliseconds minimumDelay = std::chrono::seconds(10);
  // An attempt that has no response headers after this long fails.
  Milliseconds responseTimeout = std::chrono::seconds(30);
  // A transfer that receives nothing for this long fails; tested every stallCheckInterval.
  Milliseconds stallTimeout = std::chrono::seconds(60);
  Milliseconds stallCheckInterval = std::chrono::seconds(15);
  // Waits before the first and second retry; a larger Retry-After wins, up to retryAfterCap.
  Milliseconds firstRetryWait = std::chrono::seconds(1);
  Milliseconds secondRetryWait = std::chrono::seconds(3);
  Milliseconds retryAfterCap = std::chrono::seconds(30);
  // A whole request (retries and redirects included) ends by this deadline; a download gets
  // this long plus its declared size at minimumDownloadRate.
  Milliseconds requestDeadline = std::chrono::minutes(1);
  std::uint64_t minimumDownloadRate = 64 * 1024;  // bytes per second
  // Progress reaches the window at most this often.
  Milliseconds progressInterval = std::chrono::milliseconds(100);
};

// The configuration of this build: build settings, the executable's folder and the state file in
// the user's configuration folder under the application's name.
Config DefaultConfig();

// The wait before retry number `retry` (0 or 1): 1 s then 3 s, or a larger Retry-After, capped.
Milliseconds RetryWait(int retry, std::optional<long long> retryAfterSeconds, const Config& config);

// How long a download of `bytes` may take: the manifest's deadline plus the time the bytes take at
// the slowest rate still counted as progress.
Milliseconds DownloadDeadline(const Config& config, std::uint64_t bytes);

// Writes a duration the way messages show it: "30s", "250ms", "1h0m0s".
std::string DurationText(Milliseconds duration);

}  // namespace update
