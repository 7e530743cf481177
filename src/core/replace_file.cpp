// Whole-file reads and crash-safe replacement of a file's content.
#include "core/replace_file.h"
#include "core/try.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace lumeno {
namespace {

Unexpected failure(std::string_view step, const std::string& path, int code) {
  std::string message(step);
  message += " ";
  message += path;
  message += ": ";
  message += std::strerror(code);
  return Fail(std::move(message));
}

std::string folderOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string join(const std::string& folder, const std::string& name) {
  if (folder == ".") return name;
  return (folder == "/" ? "" : folder) + "/" + name;
}

// The file a chain of symbolic links ends at (which need not exist yet); `path` itself when it
// is no link. Replacing the link instead would turn a linked configuration into a copy.
Result<std::string> finalTarget(std::string path) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char buffer[PATH_MAX];
    ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer - 1);
    if (length < 0) return failure("follow the link", path, errno);
    std::string target(buffer, static_cast<std::size_t>(length));
    path = target.starts_with('/') ? target : join(folderOf(path), target);
  }
  errno = ELOOP;
  return failure("follow the link", path, ELOOP);
}

// The temporary beside a file that a save left behind: ".<name>.json.XXXXXX" (mkostemp's six
// letters and digits) or "<name>.json.tmp".
bool isStaleTemporary(std::string_view name) {
  if (name.size() > 9 && name.ends_with(".json.tmp")) return true;
  if (name.size() < 13 || name[0] != '.') return false;
  std::string_view stem = name.substr(0, name.size() - 7);
  if (!stem.ends_with(".json") || name[name.size() - 7] != '.') return false;
  for (char c : name.substr(name.size() - 6)) {
    bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) return false;
  }
  return true;
}

}  // namespace

Result<void> WriteAll(int descriptor, std::string_view data, const std::string& what) {
  while (!data.empty()) {
    ssize_t written = ::write(descriptor, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return failure("write", what, errno);
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

Result<void> ReplaceFileContent(const std::string& path, std::string_view content, unsigned mode,
                                std::string_view temporaryName, int* systemError) {
  // Every failure below comes from a system call whose errno is still current.
  auto failed = [&](std::string_view step, const std::string& name) {
    if (systemError != nullptr) *systemError = errno;
    return failure(step, name, errno);
  };
  auto followed = finalTarget(path);
  if (!followed) {
    if (systemError != nullptr) *systemError = errno;
    return Unexpected(std::move(followed).error());
  }
  const std::string& target = *followed;
  std::string folder = folderOf(target);
  std::string name = nameOf(target);

  // A replaced file keeps its permission bits; a new one gets the asked ones.
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0) mode = existing.st_mode & 07777;

  std::string temporary;
  int descriptor = -1;
  if (temporaryName.empty()) {
    // mkostemp fills the template in place; an unopened file has nothing to remove.
    temporary = join(folder, "." + name + ".XXXXXX");
    descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
  } else {
    temporary = join(folder, std::string(temporaryName));
    descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  }
  if (descriptor < 0) return failed("create a temporary file for", target);
  // Closes the descriptor and removes the temporary file unless the rename went through.
  struct Cleanup {
    std::string path;
    int descriptor;
    bool done = false;
    ~Cleanup() {
      if (descriptor >= 0) ::close(descriptor);
      if (!done) ::unlink(path.c_str());
    }
  } cleanup{temporary, descriptor};

  if (auto written = WriteAll(descriptor, content, temporary); !written) {
    if (systemError != nullptr) *systemError = errno;
    return written;
  }
  // Set explicitly: the process umask may be stricter than the mode asked for.
  if (::fchmod(descriptor, mode) != 0) return failed("set the permissions of", temporary);
  if (::fsync(descriptor) != 0) return failed("flush", temporary);
  cleanup.descriptor = -1;
  if (::close(descriptor) != 0) return failed("close", temporary);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return failed("replace", target);
  cleanup.done = true;

  // Flushing the folder makes the rename itself durable. The new content is already in place
  // when this fails, so the failure is not reported: the file is whole either way.
  int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderDescriptor >= 0) {
    ::fsync(folderDescriptor);
    ::close(folderDescriptor);
  }
  return {};
}

Result<std::string> ReadWholeFile(const std::string& path, bool* missing) {
  if (missing != nullptr) *missing = false;
  int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    if (errno == ENOENT && missing != nullptr) {
      *missing = true;
      return std::string();
    }
    return failure("open", path, errno);
  }
  std::string content;
  struct stat info {};
  if (::fstat(descriptor, &info) == 0 && info.st_size > 0) {
    content.reserve(static_cast<std::size_t>(info.st_size));
  }
  char buffer[65536];
  while (true) {
    ssize_t count = ::read(descriptor, buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      int code = errno;
      ::close(descriptor);
      return failure("read", path, code);
    }
    if (count == 0) break;
    content.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(descriptor);
  return content;
}

int RemoveStaleTemporaries(const std::string& folder) {
  DIR* directory = ::opendir(folder.c_str());
  if (directory == nullptr) return 0;
  int removed = 0;
  while (dirent* entry = ::readdir(directory)) {
    if (!isStaleTemporary(entry->d_name)) continue;
    std::string path = join(folder, entry->d_name);
    struct stat info {};
    // Only plain files: a link or a folder of that name is not one of ours.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  ::closedir(directory);
  return removed;
}

}  // namespace lumeno
