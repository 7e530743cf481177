// The update state file "updater.json": the user's answers and the time of the last check.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/error.h"
#include "platform/update/time_text.h"

namespace update {

struct State {
  // Checks run automatically unless the file says false; nothing in the program sets it.
  std::optional<bool> automaticChecks;
  bool automaticDownloads = false;
  std::string skippedVersion;
  std::optional<TimePoint> lastCheck;  // last successful check

  bool operator==(const State&) const = default;
};

struct LoadedState {
  State state;
  // False after a read error other than a missing or damaged file: the state then lives in memory
  // only, so that a file we could not read is never overwritten.
  bool writable = true;
};

// Missing file: empty state. Damaged file: the members read before the damage. Never fails.
LoadedState LoadState(const std::filesystem::path& file);

// Compact JSON, written whole to "<file>.tmp" (mode 0644) and renamed over the file; creates the
// folder when missing. On failure the previous file stays as it was.
lumeno::Result<void> SaveState(const std::filesystem::path& file, const State& state);

}  // namespace update
