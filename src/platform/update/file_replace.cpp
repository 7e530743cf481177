// Rename-based replacement with a journal: every step is recorded so it can be undone in reverse.
#include "platform/update/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "core/log.h"
#include "core/quote.h"
#include "platform/update/http_client.h"

namespace update {
namespace {

struct Step {
  enum class Kind { MovedAside, CreatedDirectory, Installed };
  Kind kind;
  std::string path;         // relative to the application's folder
  std::filesystem::path aside;  // where a moved-aside original waits
};

class Journal {
 public:
  Journal(const std::filesystem::path& appDirectory, const std::filesystem::path& backup)
      : app_(appDirectory), backup_(backup) {}

  lumeno::Result<void> MoveAside(const std::string& path) {
    std::filesystem::path aside = backup_ / std::to_string(steps_.size());
    if (::rename((app_ / path).c_str(), aside.c_str()) != 0)
      return lumeno::Fail(fmt::format("moving {} aside: {}", lumeno::Quote(path), std::strerror(errno)));
    steps_.push_back({Step::Kind::MovedAside, path, aside});
    return {};
  }

  lumeno::Result<void> CreateDirectory(const std::string& path, mode_t mode) {
    if (::mkdir((app_ / path).c_str(), mode) != 0)
      return lumeno::Fail(fmt::format("creating {}: {}", lumeno::Quote(path), std::strerror(errno)));
    steps_.push_back({Step::Kind::CreatedDirectory, path, {}});
    return {};
  }

  lumeno::Result<void> Install(const std::filesystem::path& from, const std::string& path) {
    if (::rename(from.c_str(), (app_ / path).c_str()) != 0)
      return lumeno::Fail(fmt::format("installing {}: {}", lumeno::Quote(path), std::strerror(errno)));
    steps_.push_back({Step::Kind::Installed, path, {}});
    return {};
  }

  // Undoes every step, newest first. A step that cannot be undone is logged: there is nothing
  // better to do with it than to go on restoring the rest.
  void RollBack() {
    for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
      std::filesystem::path target = app_ / step->path;
      int result = 0;
      switch (step->kind) {
        case Step::Kind::Installed: result = ::unlink(target.c_str()); break;
        case Step::Kind::CreatedDirectory: result = ::rmdir(target.c_str()); break;
        case Step::Kind::MovedAside: result = ::rename(step->aside.c_str(), target.c_str()); break;
      }
      if (result != 0)
        lumeno::log::Printf("restoring {} after a failed update: {}", target.string(), std::strerror(errno));
    }
    steps_.clear();
  }

 private:
  std::filesystem::path app_;
  std::filesystem::path backup_;
  std::vector<Step> steps_;
};

bool exists(const std::filesystem::path& path, struct stat& info) { return ::lstat(path.c_str(), &info) == 0; }

lumeno::Result<void> applyAll(Journal& journal, const std::filesystem::path& appDirectory,
                              const std::filesystem::path& staging, const UnpackedTree& tree,
                              const std::vector<std::string>& remove, std::stop_token cancel) {
  for (const UnpackedEntry& entry : tree.entries) {
    if (cancel.stop_requested()) return lumeno::Fail(std::string(kCancelled));
    std::filesystem::path target = appDirectory / entry.path;
    struct stat info{};
    bool present = exists(target, info);
    if (entry.kind == EntryKind::Directory) {
      if (present && S_ISDIR(info.st_mode)) continue;
      if (present) {
        if (auto moved = journal.MoveAside(entry.path); !moved) return moved;
      }
      struct stat staged{};
      mode_t mode = ::lstat((staging / entry.path).c_str(), &staged) == 0 ? (staged.st_mode & 0777) : 0755;
      if (auto created = journal.CreateDirectory(entry.path, mode); !created) return created;
      continue;
    }
    if (present) {
      if (auto moved = journal.MoveAside(entry.path); !moved) return moved;
    }
    if (auto installed = journal.Install(staging / entry.path, entry.path); !installed) return installed;
  }
  for (const std::string& path : remove) {
    if (cancel.stop_requested()) return lumeno::Fail(std::string(kCancelled));
    struct stat info{};
    if (!exists(appDirectory / path, info)) continue;
    if (auto moved = journal.MoveAside(path); !moved) return moved;
  }
  return {};
}

}  // namespace

std::set<std::string> ReadInstalledRecord(const std::filesystem::path& appDirectory) {
  std::set<std::string> files;
  std::ifstream stream(appDirectory / kInstalledRecord, std::ios::binary);
  if (!stream) return files;
  std::string contents((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  std::size_t start = 0;
  while (start < contents.size()) {
    std::size_t end = contents.find('\0', start);
    if (end == std::string::npos) end = contents.size();
    // Only clean relative names are trusted: the record must never point outside the folder.
    if (auto clean = CleanArchivePath(std::string_view(contents).substr(start, end - start))) files.insert(*clean);
    start = end + 1;
  }
  return files;
}

lumeno::Result<void> WriteInstalledRecord(const std::filesystem::path& folder, const std::set<std::string>& files) {
  std::string contents;
  for (const std::string& file : files) {
    contents += file;
    contents += '\0';
  }
  std::filesystem::path path = folder / kInstalledRecord;
  std::ofstream stream(path, std::ios::binary | std::ios::trunc);
  stream.write(contents.data(), std::streamsize(contents.size()));
  stream.close();
  if (!stream) return lumeno::Fail(fmt::format("writing {}: cannot write the file", path.string()));
  return {};
}

lumeno::Result<void> ReplaceFiles(const std::filesystem::path& appDirectory, const std::filesystem::path& staging,
                                  const std::filesystem::path& backup, const UnpackedTree& tree,
                                  const std::vector<std::string>& remove, std::stop_token cancel) {
  Journal journal(appDirectory, backup);
  auto applied = applyAll(journal, appDirectory, staging, tree, remove, cancel);
  if (!applied) journal.RollBack();
  return applied;
}

}  // namespace update
