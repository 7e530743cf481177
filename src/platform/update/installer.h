// Installing a release: patch or archive download, verification, safe unpacking, replacement.
#pragma once

#include <cstdint>
#include <stop_token>

#include "core/error.h"
#include "platform/update/config.h"
#include "platform/update/manifest.h"

namespace update {

// A patch archive may hold this list of paths (one per line) that the new version no longer has.
inline constexpr const char* kDeltaRemovedList = ".lumeno-delta-removed";
// Every release archive (and patch) holds this file at its root: its version, covered by the
// archive's signature. The feed's version alone is not signed.
inline constexpr const char* kVersionFile = ".lumeno-version";
// Archives are at most this large.
inline constexpr std::int64_t kMaxArchiveSize = 1024ll * 1024 * 1024;

// What the installation tells the window. Called on the installing thread.
class InstallObserver {
 public:
  virtual ~InstallObserver() = default;
  // A download begins; its size is not shown yet.
  virtual void OnDownloadStarted() {}
  // Bytes received so far of `total`; at most every progress interval and once at the end.
  virtual void OnProgress(std::uint64_t /*received*/, std::uint64_t /*total*/) {}
  // Every byte is there; verification and unpacking follow.
  virtual void OnAllBytes() {}
};

class Installer {
 public:
  explicit Installer(const Config& config) : config_(config) {}

  // Installs the release named by the manifest over the application's folder. On failure or
  // cancellation the application's folder is left as it was.
  lumeno::Result<void> Install(const Manifest& manifest, InstallObserver& observer, std::stop_token cancel);

 private:
  lumeno::Result<void> installFiles(const Manifest& manifest, InstallObserver& observer, std::stop_token cancel);

  const Config& config_;
};

}  // namespace update
