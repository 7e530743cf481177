// The downloads of this run: what the downloads button and its list show. Kept for the run only;
// touched on the UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace appstate {

enum class DownloadState { Running, Done, Failed, Cancelled };

struct Download {
  std::uint64_t id = 0;
  std::string name;  // the file's name (the final one once done)
  std::string path;  // where the finished file is; empty until done
  std::uint64_t received = 0;
  std::uint64_t total = 0;  // 0 when the server did not say
  DownloadState state = DownloadState::Running;
  std::string reason;            // why it failed, in Chinese
  std::function<void()> cancel;  // stops a running download
};

class DownloadList {
 public:
  // Adds a running download at the top of the list and returns its id.
  std::uint64_t Add(std::string name, std::function<void()> cancel);
  Download* Find(std::uint64_t id);
  const std::vector<Download>& Items() const { return items_; }

  void Progress(std::uint64_t id, std::uint64_t received, std::uint64_t total);
  void Finish(std::uint64_t id, std::string name, std::string path);
  void Fail(std::uint64_t id, std::string reason);
  void Cancelled(std::uint64_t id);

  // The button shows while something runs or a finished download has not been looked at.
  bool ButtonShown() const;
  // Share of the running downloads' bytes received (0 to 1); 1 when none is running.
  float Progress() const;
  // The user opened the list: everything finished so far counts as seen.
  void MarkSeen();

  // Runs after every change (the windows redraw their buttons and lists).
  void OnChanged(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

 private:
  void changed();
  void end(std::uint64_t id, DownloadState state);

  std::vector<Download> items_;  // newest first
  std::uint64_t nextId_ = 1;
  bool unseen_ = false;
  std::vector<std::function<void()>> listeners_;
};

// "12.5 MB", "830 KB", "512 B": sizes the way the list shows them.
std::string FormatSize(std::uint64_t bytes);
// The status line of one download: "3.1 MB / 10 MB", "已完成", "失败：原因", "已取消".
std::string DownloadStatus(const Download& download);

}  // namespace appstate
