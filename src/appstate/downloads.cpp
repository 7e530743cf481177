/*
 * Keeps this run's downloads, newest first, and turns each one into the text of the list. Add
 * hands out ids counting up from 1. Progress, Finish and Fail act on an entry only while it is
 * Running, so reports that arrive after it ended are ignored. The ending calls go through end,
 * which drops the cancel callback and marks the list unseen until MarkSeen. Each mutating call
 * then runs every listener in the order it was registered.
 */
#include "appstate/downloads.h"

#include <algorithm>

#include <fmt/format.h>

namespace appstate {

// Inserting at the front shifts every entry, so a pointer from Find does not survive a later Add.
// The id is read back from front() because download has been moved.
std::uint64_t DownloadList::Add(std::string name, std::function<void()> cancel) {
  Download download;
  download.id = nextId_++;
  download.name = std::move(name);
  download.cancel = std::move(cancel);
  items_.insert(items_.begin(), std::move(download));
  changed();
  return items_.front().id;
}

// A linear search by id; returns null for an unknown id.
Download* DownloadList::Find(std::uint64_t id) {
  auto found = std::find_if(items_.begin(), items_.end(), [id](const Download& d) { return d.id == id; });
  return found == items_.end() ? nullptr : &*found;
}

void DownloadList::Progress(std::uint64_t id, std::uint64_t received, std::uint64_t total) {
  Download* download = Find(id);
  if (download == nullptr || download->state != DownloadState::Running) return;
  download->received = received;
  download->total = total;
  changed();
}

// Does not notify listeners; each caller calls changed() itself after its own edits.
void DownloadList::end(std::uint64_t id, DownloadState state) {
  Download* download = Find(id);
  if (download == nullptr || download->state != DownloadState::Running) return;
  download->state = state;
  download->cancel = nullptr;
  unseen_ = true;
}

// Name and path are set while the entry is still Running, since end ignores any other state. An
// unknown total takes the received count, so a finished 5 MB download with no announced size shows
// "已完成 · 5.0 MB".
void DownloadList::Finish(std::uint64_t id, std::string name, std::string path) {
  Download* download = Find(id);
  if (download == nullptr || download->state != DownloadState::Running) return;
  download->name = std::move(name);
  download->path = std::move(path);
  if (download->total == 0) download->total = download->received;
  end(id, DownloadState::Done);
  changed();
}

void DownloadList::Fail(std::uint64_t id, std::string reason) {
  Download* download = Find(id);
  if (download == nullptr || download->state != DownloadState::Running) return;
  download->reason = std::move(reason);
  end(id, DownloadState::Failed);
  changed();
}

// Needs no check of its own: end ignores ids that are unknown or no longer Running, though
// listeners still run.
void DownloadList::Cancelled(std::uint64_t id) {
  end(id, DownloadState::Cancelled);
  changed();
}

bool DownloadList::ButtonShown() const {
  return unseen_ ||
         std::any_of(items_.begin(), items_.end(), [](const Download& d) { return d.state == DownloadState::Running; });
}

// Sums over running downloads only. max(total, received) keeps the share at or below 1 and counts
// an unknown total as what has arrived: 5 of 10 plus 3 of unknown gives 8 / 13 ≈ 0.62.
float DownloadList::Progress() const {
  std::uint64_t received = 0, total = 0;
  bool running = false;
  for (const Download& d : items_) {
    if (d.state != DownloadState::Running) continue;
    running = true;
    received += d.received;
    total += std::max(d.total, d.received);
  }
  if (!running) return 1;
  return total == 0 ? 0 : static_cast<float>(static_cast<double>(received) / static_cast<double>(total));
}

void DownloadList::MarkSeen() {
  if (!unseen_) return;
  unseen_ = false;
  changed();
}

void DownloadList::changed() {
  for (auto& listener : listeners_) listener();
}

// Divides by 1024 until the value is below 1024 or the unit is GB, with one decimal below 10. For
// example, 1536 gives "1.5 KB", 1048576 gives "1.0 MB" and 20480 gives "20 KB".
std::string FormatSize(std::uint64_t bytes) {
  if (bytes < 1024) return fmt::format("{} B", bytes);
  double value = static_cast<double>(bytes) / 1024;
  const char* unit = "KB";
  for (const char* larger : {"MB", "GB"}) {
    if (value < 1024) break;
    value /= 1024;
    unit = larger;
  }
  return value < 10 ? fmt::format("{:.1f} {}", value, unit) : fmt::format("{:.0f} {}", value, unit);
}

std::string DownloadStatus(const Download& download) {
  switch (download.state) {
    case DownloadState::Done: return fmt::format("已完成 · {}", FormatSize(download.total));
    case DownloadState::Failed: return "失败：" + download.reason;
    case DownloadState::Cancelled: return "已取消";
    case DownloadState::Running: break;
  }
  // A running download with an unknown total shows only the bytes received.
  if (download.total == 0) return FormatSize(download.received);
  return fmt::format("{} / {}", FormatSize(download.received), FormatSize(download.total));
}

}  // namespace appstate
