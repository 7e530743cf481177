// Temporary folders and a configuration with every duration shortened for tests.
#pragma once

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "platform/update/config.h"

namespace update::test {

class TestFolder {
 public:
  TestFolder() {
    // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is a writable
    // std::string handed over by data().
    std::string pattern = (std::filesystem::temp_directory_path() / "lumeno-update-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  // Removes the folder together with everything a test left inside it.
  ~TestFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Durations shrink to milliseconds so retries, timeouts and stall detection finish inside a test:
// the stall timeout of 300 ms spans three 100 ms stall checks, and the 10 and 20 ms retry waits
// both stay under the 40 ms Retry-After cap.
inline Config FastConfig() {
  using namespace std::chrono_literals;
  Config config;
  config.currentVersion = "0.1.5";
  config.appName = "Lumeno 工具箱";
  config.userAgent = "LumenoUpdater/0.1.5";
  config.firstCheckDelay = 10ms;
  config.minimumDelay = 10ms;
  config.responseTimeout = 300ms;
  config.stallTimeout = 300ms;
  config.stallCheckInterval = 100ms;
  config.firstRetryWait = 10ms;
  config.secondRetryWait = 20ms;
  config.retryAfterCap = 40ms;
  config.progressInterval = 0ms;
  return config;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  // Binary mode returns the bytes unchanged; a file that cannot be opened reads as an empty
  // string.
  std::ifstream stream(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::filesystem::path& path, const std::string& contents) {
  // Missing parent folders are created first, so a test can write a nested path in one call.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << contents;
}

// Every entry below `folder`: path → file contents, "->target" for links, "/" for folders.
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> entries;
  // Without options the recursive iterator does not descend into symlinked folders, so a link to a
  // folder is recorded once as a link.
  for (auto it = std::filesystem::recursive_directory_iterator(folder);
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    // Keys are relative to folder, so two trees with the same contents give equal maps wherever
    // they sit.
    std::string name = std::filesystem::relative(it->path(), folder).string();
    // Links are checked before folders because is_directory follows a link and would report its
    // target.
    if (it->is_symlink())
      entries[name] = "->" + std::filesystem::read_symlink(it->path()).string();
    else if (it->is_directory())
      entries[name] = "/";
    else
      entries[name] = ReadFile(it->path());
  }
  return entries;
}

}  // namespace update::test
