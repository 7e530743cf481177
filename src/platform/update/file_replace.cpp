// Journaled, rename-based replacement. The journal lists every step before the first one runs;
// undoing a step looks only at the file system (is the backup there, is the staged file gone), so
// the same undo serves a failure now and a crash found at the next start, however far the steps
// got. Paths inside the application's folder are reached from a descriptor of that folder one
// component at a time, never through a symbolic link.
#include "platform/update/file_replace.h"
#include "core/try.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "core/log.h"
#include "core/quote.h"
#include "core/replace_file.h"
#include "platform/update/http_client.h"

namespace update {
namespace {

constexpr std::string_view kJournalHeader = "lumeno-update-journal 1";
constexpr std::string_view kJournalEnd = "end";
// The journal's name once every step is done.
constexpr std::string_view kCommittedSuffix = ".done";

// An owned descriptor.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

Descriptor openFolder(const std::filesystem::path& path) {
  return Descriptor(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// The folder holding `relative` below `root`, reached without following any link, and the last
// component's name. Fails when a folder on the way is missing or is not a real folder.
struct Parent {
  Descriptor folder;
  std::string name;
};

std::optional<Parent> openParent(int root, std::string_view relative) {
  Parent parent;
  int at = root;
  while (true) {
    std::size_t slash = relative.find('/');
    if (slash == std::string_view::npos) break;
    std::string part(relative.substr(0, slash));
    Descriptor next(::openat(at, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next) return std::nullopt;
    parent.folder = std::move(next);
    at = parent.folder.get();
    relative.remove_prefix(slash + 1);
  }
  if (at == root) parent.folder = Descriptor(::fcntl(root, F_DUPFD_CLOEXEC, 0));
  parent.name = std::string(relative);
  return parent;
}

enum class Found { Absent, Folder, Other };

Found inspect(int root, std::string_view relative) {
  auto parent = openParent(root, relative);
  if (!parent) return Found::Absent;
  struct stat info {};
  if (::fstatat(parent->folder.get(), parent->name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return Found::Absent;
  return S_ISDIR(info.st_mode) ? Found::Folder : Found::Other;
}

// One planned step. The backup of step N is the file "N" in the backup folder.
enum class StepKind : char {
  Replace = 'R',     // link the old entry into the backup, rename the staged one over it
  Create = 'N',      // rename the staged entry into a free path
  MakeFolder = 'D',  // create a folder
  MoveAside = 'X',   // rename the entry (a file, a link or an empty folder) into the backup
};

struct Step {
  StepKind kind;
  std::string path;
};

struct Journal {
  std::filesystem::path appDirectory;
  std::filesystem::path staging;
  std::filesystem::path backup;
  std::vector<Step> steps;
};

std::string encodeJournal(const Journal& journal) {
  std::string text(kJournalHeader);
  text += '\0';
  for (const auto& field : {journal.appDirectory.string(), journal.staging.string(), journal.backup.string()}) {
    text += field;
    text += '\0';
  }
  for (const Step& step : journal.steps) {
    text += char(step.kind);
    text += step.path;
    text += '\0';
  }
  text += kJournalEnd;
  text += '\0';
  return text;
}

// A journal cut short was never complete on disk, so no step of it ran.
std::optional<Journal> decodeJournal(std::string_view text) {
  std::vector<std::string_view> fields;
  while (!text.empty()) {
    std::size_t end = text.find('\0');
    if (end == std::string_view::npos) return std::nullopt;
    fields.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  if (fields.size() < 5 || fields.front() != kJournalHeader || fields.back() != kJournalEnd) return std::nullopt;
  Journal journal{
      std::filesystem::path(fields[1]), std::filesystem::path(fields[2]), std::filesystem::path(fields[3]), {}};
  for (std::size_t index = 4; index + 1 < fields.size(); ++index) {
    std::string_view field = fields[index];
    if (field.size() < 2 || !std::string_view("RNDX").contains(field[0])) return std::nullopt;
    journal.steps.push_back({StepKind(field[0]), std::string(field.substr(1))});
  }
  return journal;
}

// Makes the entries of a folder (a new, renamed or removed name) durable.
void syncFolder(const std::filesystem::path& folder) {
  Descriptor descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A folder that cannot be synced is still correct after a crash of the process; only a power
  // loss could then lose the last renames, which the next start undoes or finds done.
  if (descriptor) (void)::fsync(descriptor.get());
}

std::string errorText(const char* what, const std::string& path) {
  return fmt::format("{} {}: {}", what, lumeno::Quote(path), std::strerror(errno));
}

// Runs one step of the plan.
class Runner {
 public:
  Runner(int app, int staging, int backup) : app_(app), staging_(staging), backup_(backup) {}

  lumeno::Result<void> Do(std::size_t index, const Step& step) {
    auto target = openParent(app_, step.path);
    if (!target) return lumeno::Fail(errorText("reaching the folder of", step.path));
    std::string aside = std::to_string(index);
    switch (step.kind) {
      case StepKind::MakeFolder:
        if (::mkdirat(target->folder.get(), target->name.c_str(), 0755) != 0)
          return lumeno::Fail(errorText("creating", step.path));
        return {};
      case StepKind::MoveAside:
        if (::renameat(target->folder.get(), target->name.c_str(), backup_, aside.c_str()) != 0)
          return lumeno::Fail(errorText("moving aside", step.path));
        return {};
      case StepKind::Replace:
        // The old entry stays at its path until the new one is renamed over it.
        if (::linkat(target->folder.get(), target->name.c_str(), backup_, aside.c_str(), 0) != 0)
          return lumeno::Fail(errorText("keeping the old", step.path));
        [[fallthrough]];
      case StepKind::Create: {
        auto staged = openParent(staging_, step.path);
        if (!staged) return lumeno::Fail(errorText("reaching the new", step.path));
        unsigned flags = step.kind == StepKind::Create ? RENAME_NOREPLACE : 0;
        if (::renameat2(staged->folder.get(), staged->name.c_str(), target->folder.get(), target->name.c_str(),
                        flags) != 0)
          return lumeno::Fail(errorText("installing", step.path));
        return {};
      }
    }
    return {};
  }

  // Undoes step `index` from what the file system shows; a step that never ran is left alone. A
  // step that cannot be undone is logged: nothing better can be done with it than to go on with
  // the rest.
  void Undo(std::size_t index, const Step& step) {
    auto target = openParent(app_, step.path);
    if (!target) return;
    std::string aside = std::to_string(index);
    struct stat info {};
    bool backedUp = ::fstatat(backup_, aside.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    int result = 0;
    switch (step.kind) {
      case StepKind::MakeFolder:
        result = ::unlinkat(target->folder.get(), target->name.c_str(), AT_REMOVEDIR);
        if (result != 0 && errno == ENOENT) result = 0;
        break;
      case StepKind::MoveAside:
      case StepKind::Replace:
        if (!backedUp) return;
        // For a replacement whose rename never ran, both names are one file: rename does nothing
        // and the extra link goes.
        result = ::renameat(backup_, aside.c_str(), target->folder.get(), target->name.c_str());
        if (result == 0 && ::fstatat(backup_, aside.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
          result = ::unlinkat(backup_, aside.c_str(), 0);
        break;
      case StepKind::Create: {
        // The staged entry is gone only once it was renamed into place.
        auto staged = openParent(staging_, step.path);
        if (staged && ::fstatat(staged->folder.get(), staged->name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return;
        result = ::unlinkat(target->folder.get(), target->name.c_str(), 0);
        if (result != 0 && errno == ENOENT) result = 0;
        break;
      }
    }
    if (result != 0)
      lumeno::log::Printf("restoring {} after an interrupted update: {}", lumeno::ClipForLog(step.path),
                          std::strerror(errno));
  }

  void UndoAll(const std::vector<Step>& steps) {
    for (std::size_t index = steps.size(); index-- > 0;) Undo(index, steps[index]);
  }

 private:
  int app_;
  int staging_;
  int backup_;
};

// Plans the steps, looking at the application's folder as it is and as the earlier steps of the
// plan will have left it.
class Planner {
 public:
  Planner(int app, const std::vector<std::string>& remove) : app_(app), removed_(remove.begin(), remove.end()) {}

  lumeno::Result<std::vector<Step>> Plan(const UnpackedTree& tree) {
    for (const std::string& path : removed_) {
      if (state(path) != Found::Other) continue;
      add(StepKind::MoveAside, path, Found::Absent);
    }
    for (const UnpackedEntry& entry : tree.entries) {
      Found found = state(entry.path);
      if (entry.kind == EntryKind::Directory) {
        if (found == Found::Folder) continue;
        if (found == Found::Other) add(StepKind::MoveAside, entry.path, Found::Absent);
        add(StepKind::MakeFolder, entry.path, Found::Folder);
        fresh_.insert(entry.path);
        continue;
      }
      if (found == Found::Folder) {
        LUMENO_TRY(clearFolder(entry.path));
        found = Found::Absent;
      }
      add(found == Found::Absent ? StepKind::Create : StepKind::Replace, entry.path, Found::Other);
    }
    return std::move(steps_);
  }

 private:
  void add(StepKind kind, const std::string& path, Found after) {
    steps_.push_back({kind, path});
    planned_[path] = after;
  }

  Found state(const std::string& path) const {
    if (auto known = planned_.find(path); known != planned_.end()) return known->second;
    // Below a folder the plan creates there is nothing yet; below a path the plan turns into a
    // file or link there is nothing either.
    for (std::size_t slash = path.rfind('/'); slash != std::string::npos && slash > 0;
         slash = path.rfind('/', slash - 1)) {
      std::string ancestor = path.substr(0, slash);
      if (fresh_.contains(ancestor)) return Found::Absent;
      if (auto known = planned_.find(ancestor); known != planned_.end() && known->second != Found::Folder)
        return Found::Absent;
    }
    return inspect(app_, path);
  }

  // Plans moving aside a folder that a file or link takes the place of. Only files that the
  // removal steps move aside may be in it: anything else is the user's.
  lumeno::Result<void> clearFolder(const std::string& path) {
    std::vector<std::string> folders;
    if (auto listed = listFolder(path, folders); !listed) return listed;
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
      add(StepKind::MoveAside, *folder, Found::Absent);
    return {};
  }

  lumeno::Result<void> listFolder(const std::string& path, std::vector<std::string>& folders) {
    folders.push_back(path);
    auto parent = openParent(app_, path);
    Descriptor folder(
        parent ? ::openat(parent->folder.get(), parent->name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
               : -1);
    if (!folder) return lumeno::Fail(errorText("reading the folder", path));
    DIR* listing = ::fdopendir(::fcntl(folder.get(), F_DUPFD_CLOEXEC, 0));
    if (listing == nullptr) return lumeno::Fail(errorText("reading the folder", path));
    std::unique_ptr<DIR, int (*)(DIR*)> closer(listing, ::closedir);
    std::vector<std::string> children;
    while (dirent* entry = ::readdir(listing)) {
      std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      children.push_back(path + "/" + std::string(name));
    }
    for (const std::string& child : children) {
      Found found = state(child);
      if (found == Found::Absent) continue;
      if (found == Found::Folder) {
        if (auto listed = listFolder(child, folders); !listed) return listed;
        continue;
      }
      return lumeno::Fail(fmt::format("the update replaces the folder {}, which holds {} that no update installed",
                                      lumeno::Quote(path), lumeno::Quote(child)));
    }
    return {};
  }

  int app_;
  std::set<std::string> removed_;
  std::set<std::string> fresh_;
  std::map<std::string, Found> planned_;
  std::vector<Step> steps_;
};

bool sameFolder(const std::filesystem::path& first, const std::filesystem::path& second) {
  struct stat a {
  }, b{};
  return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

}  // namespace

std::set<std::string> ReadInstalledRecord(const std::filesystem::path& appDirectory) {
  std::set<std::string> files;
  auto read = lumeno::ReadWholeFile((appDirectory / kInstalledRecord).string());
  if (!read) return files;
  const std::string& contents = *read;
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
  return lumeno::ReplaceFileContent((folder / kInstalledRecord).string(), contents);
}

lumeno::Result<void> ReplaceFiles(const ReplacePlaces& places, const UnpackedTree& tree,
                                  const std::vector<std::string>& remove, std::stop_token cancel) {
  Descriptor app = openFolder(places.appDirectory);
  Descriptor staging = openFolder(places.staging);
  Descriptor backup = openFolder(places.backup);
  if (!app || !staging || !backup)
    return lumeno::Fail(fmt::format("cannot write next to the app: {}", std::strerror(errno)));

  auto steps = Planner(app.get(), remove).Plan(tree);
  LUMENO_TRY(steps);
  if (cancel.stop_requested()) return lumeno::Fail(std::string(kCancelled));

  // The staged files and the plan reach the disk before the first change: after a power loss the
  // next start must find both whole.
  Descriptor stagingContents(::open(places.staging.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!stagingContents || ::syncfs(stagingContents.get()) != 0)
    return lumeno::Fail(fmt::format("cannot write next to the app: {}", std::strerror(errno)));
  Journal journal{places.appDirectory, places.staging, places.backup, std::move(*steps)};
  if (auto written = lumeno::ReplaceFileContent(places.journal.string(), encodeJournal(journal), 0600); !written)
    return written;
  syncFolder(places.journal.parent_path());

  Runner runner(app.get(), staging.get(), backup.get());
  lumeno::Result<void> outcome;
  for (std::size_t index = 0; index < journal.steps.size() && outcome; ++index) {
    if (cancel.stop_requested())
      outcome = lumeno::Fail(std::string(kCancelled));
    else
      outcome = runner.Do(index, journal.steps[index]);
  }
  if (!outcome) {
    runner.UndoAll(journal.steps);
    syncFolder(places.appDirectory);
    // Undone: the journal has nothing left to say.
    ::unlink(places.journal.c_str());
    return outcome;
  }

  // Every rename reaches the disk before the journal stops asking for them to be undone. Should
  // syncing fail, a power loss could only lose renames that the next start then undoes.
  (void)::syncfs(stagingContents.get());
  std::filesystem::path committed = places.journal.string() + std::string(kCommittedSuffix);
  if (::rename(places.journal.c_str(), committed.c_str()) != 0) {
    runner.UndoAll(journal.steps);
    ::unlink(places.journal.c_str());
    return lumeno::Fail(fmt::format("cannot write next to the app: {}", std::strerror(errno)));
  }
  syncFolder(places.journal.parent_path());
  return {};
}

std::string WorkFolderPrefix(const std::filesystem::path& appDirectory) {
  return "." + appDirectory.filename().string() + "-update-";
}

bool RecoverInterruptedInstall(const std::filesystem::path& appDirectory) {
  if (appDirectory.empty() || !appDirectory.has_parent_path()) return false;
  std::string prefix = WorkFolderPrefix(appDirectory);
  std::error_code error;
  std::vector<std::filesystem::path> stale;
  for (const auto& entry : std::filesystem::directory_iterator(appDirectory.parent_path(), error)) {
    if (entry.path().filename().string().starts_with(prefix) && entry.is_directory() && !entry.is_symlink())
      stale.push_back(entry.path());
  }
  bool restored = false;
  for (const std::filesystem::path& work : stale) {
    // An installation still running holds its work folder locked.
    Descriptor lock(::open(work.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!lock || ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) continue;
    std::filesystem::path journalPath = work / "journal";
    if (auto text = lumeno::ReadWholeFile(journalPath.string())) {
      auto journal = decodeJournal(*text);
      Descriptor app = openFolder(appDirectory);
      Descriptor staging = journal ? openFolder(journal->staging) : Descriptor();
      Descriptor backup = journal ? openFolder(journal->backup) : Descriptor();
      if (journal && app && staging && backup && sameFolder(journal->appDirectory, appDirectory)) {
        lumeno::log::Printf("an update was interrupted; putting the files of {} back", appDirectory.string());
        Runner(app.get(), staging.get(), backup.get()).UndoAll(journal->steps);
        syncFolder(appDirectory);
        restored = true;
      }
      ::unlink(journalPath.c_str());
    }
    std::filesystem::remove_all(work, error);
    if (error) lumeno::log::Printf("removing {}: {}", work.string(), error.message());
  }
  return restored;
}

}  // namespace update
