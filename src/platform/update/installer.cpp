// The installation: a work folder beside the application's folder holds the download, the
// unpacked tree, the journal and the originals moved aside; it is removed when the installation
// ends, and by the next start when the process ended first.
#include "platform/update/installer.h"
#include "core/try.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <set>
#include <sstream>
#include <utility>

#include <fmt/format.h>

#include "core/log.h"
#include "core/quote.h"
#include "core/replace_file.h"
#include "platform/update/archive_unpack.h"
#include "platform/update/base64.h"
#include "platform/update/file_replace.h"
#include "platform/update/http_client.h"
#include "platform/update/signature.h"
#include "platform/update/uninstall_entry.h"
#include "platform/update/version.h"

namespace update {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Removes the work folder whatever way the installation ends. It stays locked while it exists, so
// that another start of the program does not take it for the leftover of a crash.
class WorkFolder {
 public:
  // Creates the folder with a unique name beside the application's folder: mkdtemp replaces the
  // trailing "XXXXXX" and creates the directory. The folder object is built before locking, so if
  // open or flock fails, returning destroys it and removes the new directory again.
  static lumeno::Result<WorkFolder> Create(const std::filesystem::path& appDirectory) {
    std::filesystem::path base = appDirectory.parent_path();
    std::string pattern = (base / (WorkFolderPrefix(appDirectory) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
      return lumeno::Fail(fmt::format("cannot write next to the app: {}", std::strerror(errno)));
    WorkFolder folder(pattern);
    // The lock is held on a descriptor of the directory itself. It stays taken until the
    // destructor closes that descriptor.
    folder.lock_ = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder.lock_ < 0 || ::flock(folder.lock_, LOCK_EX) != 0)
      return lumeno::Fail(fmt::format("cannot write next to the app: {}", std::strerror(errno)));
    return folder;
  }
  // Create returns the folder by moving it into a Result. The moved-from object is left with an
  // empty path and descriptor -1, so its destructor neither removes the folder nor closes the
  // lock.
  WorkFolder(WorkFolder&& other) noexcept
      : path_(std::exchange(other.path_, {})), lock_(std::exchange(other.lock_, -1)) {}
  // Removes the folder before closing the lock, so the folder never exists unlocked while this
  // object owns it.
  ~WorkFolder() {
    if (!path_.empty()) {
      std::error_code error;
      // The error_code overload keeps the destructor from throwing; a failed removal is only
      // logged.
      std::filesystem::remove_all(path_, error);
      if (error) lumeno::log::Printf("removing {}: {}", path_.string(), error.message());
    }
    if (lock_ >= 0) ::close(lock_);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  explicit WorkFolder(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
  int lock_ = -1;
};

// mkdir fails when the path already exists, so each staging or backup folder is always a new,
// empty one, readable only by the owner.
lumeno::Result<void> makeFolder(const std::filesystem::path& path) {
  if (::mkdir(path.c_str(), 0700) != 0)
    return lumeno::Fail(fmt::format("cannot write next to the app: {}", std::strerror(errno)));
  return {};
}

// Downloads `download` into `file`, checking its size, byte count and signature.
lumeno::Result<void> downloadVerified(const Config& config, const Download& download, const std::filesystem::path& file,
                                      InstallObserver& observer, std::stop_token cancel) {
  // The key is decoded only to check that it is 32 bytes before any byte is downloaded;
  // VerifyDigest is later given the Base64 text again.
  if (auto key = DecodeBase64(config.publicKey); !key || key->size() != 32)
    return lumeno::Fail("invalid update public key");
  // A feed that gives no size yields 0 and is refused here, as is anything above kMaxArchiveSize.
  if (download.size < 1 || download.size > kMaxArchiveSize)
    return lumeno::Fail(fmt::format("invalid size {}", download.size));
  const auto want = std::uint64_t(download.size);

  int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (descriptor < 0) return lumeno::Fail(fmt::format("cannot write next to the app: {}", std::strerror(errno)));
  // Closes the descriptor on every return from this function.
  std::unique_ptr<int, void (*)(int*)> closer(&descriptor, [](int* open) { ::close(*open); });

  // This state is shared by both sink callbacks. restart runs before every attempt, so hash is set
  // before the first write and is fresh for each retry.
  std::unique_ptr<Sha256> hash;
  std::uint64_t received = 0;
  auto lastProgress = SteadyClock::now();
  bool allBytesReported = false;
  std::optional<lumeno::Error> overflow;
  HttpSink sink;
  sink.restart = [&] {
    hash = std::make_unique<Sha256>();
    received = 0;
    allBytesReported = false;
    // A retry starts the file over; both calls fail only on a broken descriptor, which the
    // next write then reports.
    (void)::ftruncate(descriptor, 0);
    (void)::lseek(descriptor, 0, SEEK_SET);
  };
  // Receives each chunk of the body. It refuses to write past the expected size, writes and hashes
  // what fits, and reports progress.
  sink.write = [&](std::string_view data) -> lumeno::Result<bool> {
    // Checked before anything is written or hashed. For example, with want 1000 and received 900,
    // a 200-byte chunk gives 1100 and ends the request. The message is kept in `overflow` so the
    // caller can report it instead of HttpGet's own error.
    if (received + data.size() > want) {
      overflow = lumeno::Error{fmt::format("downloaded {} bytes, want {}", received + data.size(), want)};
      return lumeno::Unexpected(*overflow);
    }
    hash->Update(data);
    // A write may take only part of the chunk or be interrupted. The loop resumes at `done` until
    // the whole chunk is on disk, and retries after EINTR.
    for (std::size_t done = 0; done < data.size();) {
      ssize_t written = ::write(descriptor, data.data() + done, data.size() - done);
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) return lumeno::Fail(fmt::format("cannot write next to the app: {}", std::strerror(errno)));
      done += std::size_t(written);
    }
    received += data.size();
    auto now = SteadyClock::now();
    // OnAllBytes fires once, on the chunk that makes received equal want. Other chunks report
    // progress only when at least progressInterval has passed since the last report; the first
    // such report comes one interval after the download began.
    if (received == want && !allBytesReported) {
      allBytesReported = true;
      observer.OnAllBytes();
    } else if (now - lastProgress >= config.progressInterval) {
      lastProgress = now;
      observer.OnProgress(received, want);
    }
    return true;
  };

  auto fetched = HttpGet(config, download.url, sink, cancel, DownloadDeadline(config, want));
  if (!fetched) {
    // Cancellation is checked first, so a cancelled request always reports kCancelled, whatever
    // error HttpGet gave. A size overflow then reports its own message. Otherwise a final progress
    // call shows how far the download got.
    if (cancel.stop_requested()) return lumeno::Fail(std::string(kCancelled));
    if (overflow) return lumeno::Unexpected(*overflow);
    if (received < want) observer.OnProgress(received, want);
    return lumeno::Fail(fmt::format("downloading: {}", fetched.error().message));
  }
  // HttpGet can succeed with fewer bytes than expected, for example 800 of 1000. A short body is
  // an error, not something to verify.
  if (received != want) {
    observer.OnProgress(received, want);
    return lumeno::Fail(fmt::format("downloaded {} bytes, want {}", received, want));
  }
  // The digest of exactly the received bytes is checked against the download's signature.
  return VerifyDigest(config.publicKey, hash->Finish(), download.signature);
}

// Names the new version no longer has: the list a patch carries, taken out of the staged tree.
lumeno::Result<std::vector<std::string>> takeRemovedList(const std::filesystem::path& staging, UnpackedTree& tree) {
  // A patch without the list removes nothing.
  std::vector<std::string> removed;
  auto found = std::find_if(tree.entries.begin(), tree.entries.end(),
                            [](const UnpackedEntry& entry) { return entry.path == kDeltaRemovedList; });
  if (found == tree.entries.end()) return removed;
  // The list must be a regular file in the archive, not a directory or any other kind of entry.
  if (found->kind != EntryKind::File)
    return lumeno::Fail(fmt::format("unsupported entry in update archive: {}", lumeno::Quote(kDeltaRemovedList)));
  auto list = lumeno::ReadWholeFile((staging / kDeltaRemovedList).string());
  LUMENO_TRY(list);
  std::istringstream lines(*list);
  std::string line;
  // Blank lines are skipped. Any line CleanArchivePath rejects, or one naming the installed
  // record, fails the whole patch.
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    auto clean = CleanArchivePath(line);
    if (!clean || *clean == kInstalledRecord)
      return lumeno::Fail(fmt::format("invalid path in update archive: {}", lumeno::Quote(line)));
    removed.push_back(*clean);
  }
  // The list leaves the tree and the staging folder, so ReplaceFiles does not copy it into the
  // application.
  tree.entries.erase(found);
  std::filesystem::remove(staging / kDeltaRemovedList);
  return removed;
}

// The signed version file must name the release the feed offers, and that release must be newer
// than this program: an old archive, correctly signed, must not come back as a "new" version.
lumeno::Result<void> checkVersionFile(const Config& config, const std::filesystem::path& staging,
                                      const UnpackedTree& tree, const std::string& version) {
  auto found = std::find_if(tree.entries.begin(), tree.entries.end(),
                            [](const UnpackedEntry& entry) { return entry.path == kVersionFile; });
  // A missing version file, or one that is not a regular file, fails the installation.
  if (found == tree.entries.end() || found->kind != EntryKind::File)
    return lumeno::Fail(fmt::format("the update archive has no {} file", kVersionFile));
  auto read = lumeno::ReadWholeFile((staging / kVersionFile).string());
  LUMENO_TRY(read);
  std::string text = std::move(*read);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  if (text != version)
    return lumeno::Fail(fmt::format("the update archive holds version {}, not the offered {}",
                                    lumeno::Quote(text.substr(0, 64)), lumeno::Quote(version)));
  // An equal version is refused as well as an older one.
  if (CompareVersions(text, config.currentVersion) <= 0)
    return lumeno::Fail(fmt::format("the update archive's version {} is not newer than the running version {}",
                                    lumeno::Quote(text), lumeno::Quote(config.currentVersion)));
  return {};
}

// Unpacks `archive` into a fresh staging folder and puts it in place of the application's files.
// A patch adds to the files the last update installed; a full archive replaces them.
lumeno::Result<void> unpackAndReplace(const Config& config, const std::filesystem::path& work,
                                      const std::filesystem::path& archive, const std::string& label, bool isPatch,
                                      const std::string& version, std::stop_token cancel) {
  // The label, "patch" or "update", keeps the folders of a failed patch apart from those of the
  // full download that follows it in the same work folder.
  std::filesystem::path staging = work / (label + "-files");
  std::filesystem::path backup = work / (label + "-replaced");
  if (auto made = makeFolder(staging); !made) return made;
  if (auto made = makeFolder(backup); !made) return made;

  auto tree = UnpackArchive(archive, staging, cancel);
  LUMENO_TRY(tree);
  for (const UnpackedEntry& entry : tree->entries) {
    // The installed record is always written by the installer, never taken from an archive. Only a
    // patch may carry the removed list.
    if (entry.path == kInstalledRecord || (!isPatch && entry.path == kDeltaRemovedList))
      return lumeno::Fail(fmt::format("invalid path in update archive: {}", lumeno::Quote(entry.path)));
  }
  if (auto checked = checkVersionFile(config, staging, *tree, version); !checked) return checked;
  std::set<std::string> previous = ReadInstalledRecord(config.appDirectory);
  std::vector<std::string> removed;
  if (isPatch) {
    auto list = takeRemovedList(staging, *tree);
    LUMENO_TRY(list);
    // A patch may only remove what an update installed; anything else is the user's.
    std::copy_if(list->begin(), list->end(), std::back_inserter(removed),
                 [&](const std::string& path) { return previous.contains(path); });
  }

  // installed holds the non-directory entries of the archive; present also holds directories, so a
  // directory path in the archive is never counted as gone.
  std::set<std::string> installed;
  std::set<std::string> present;
  for (const UnpackedEntry& entry : tree->entries) {
    present.insert(entry.path);
    if (entry.kind != EntryKind::Directory) installed.insert(entry.path);
  }
  // A patch keeps every earlier installed path it does not ship, minus what it removes. For
  // example, record {a,b,c}, patch entries {a,d} and list {c} give installed {a,b,d} and removed
  // {c}. A full archive instead removes every earlier path it lacks: record {a,b} with archive
  // {a,c} gives removed {b}.
  if (isPatch) {
    for (const std::string& path : previous)
      if (!present.contains(path)) installed.insert(path);
    for (const std::string& path : removed) installed.erase(path);
  } else {
    for (const std::string& path : previous)
      if (!present.contains(path)) removed.push_back(path);
  }

  // The record is written into staging and added to the tree as a file, so ReplaceFiles moves it
  // in with the other files.
  if (auto written = WriteInstalledRecord(staging, installed); !written) return written;
  tree->entries.push_back({kInstalledRecord, EntryKind::File});
  // This is the last cancellation check before ReplaceFiles starts changing the application's
  // folder.
  if (cancel.stop_requested()) return lumeno::Fail(std::string(kCancelled));
  return ReplaceFiles(
      {.appDirectory = config.appDirectory, .staging = staging, .backup = backup, .journal = work / "journal"}, *tree,
      removed, cancel);
}

}  // namespace

lumeno::Result<void> Installer::Install(const Manifest& manifest, InstallObserver& observer, std::stop_token cancel) {
  auto installed = installFiles(manifest, observer, cancel);
#if defined(_WIN32)
  // The uninstall entry is updated only after the files were installed.
  if (installed) UpdateUninstallEntry(config_, manifest.version);
#endif
  return installed;
}

lumeno::Result<void> Installer::installFiles(const Manifest& manifest, InstallObserver& observer,
                                             std::stop_token cancel) {
  observer.OnDownloadStarted();
  // The work folder lives until installFiles returns; its destructor removes the download, the
  // staging trees and the journal on every path out.
  auto work = WorkFolder::Create(config_.appDirectory);
  LUMENO_TRY(work);

  // Takes the first patch whose starting version compares equal to the running version.
  auto delta = std::find_if(manifest.deltas.begin(), manifest.deltas.end(), [&](const Delta& candidate) {
    return CompareVersions(candidate.from, config_.currentVersion) == 0;
  });
  if (delta != manifest.deltas.end()) {
    std::filesystem::path patch = work->path() / "patch.tar.gz";
    auto applied = downloadVerified(config_, delta->download, patch, observer, cancel);
    // Unpacking starts only after the download passed its size and signature checks.
    if (applied)
      applied = unpackAndReplace(config_, work->path(), patch, "patch", /*isPatch=*/true, manifest.version, cancel);
    if (applied) return {};
    // A cancelled patch does not fall back to the full archive.
    if (cancel.stop_requested()) return lumeno::Fail(std::string(kCancelled));
    // Any other failure of the patch falls back to the full archive. Calling OnDownloadStarted
    // again lets the window restart its progress display.
    lumeno::log::Printf("applying the update patch failed: {}; downloading the whole update instead",
                        applied.error().message);
    observer.OnDownloadStarted();
  }

  std::filesystem::path archive = work->path() / "update.tar.gz";
  if (auto downloaded = downloadVerified(config_, manifest.archive, archive, observer, cancel); !downloaded)
    return downloaded;
  return unpackAndReplace(config_, work->path(), archive, "update", /*isPatch=*/false, manifest.version, cancel);
}

}  // namespace update
