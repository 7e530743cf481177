// Whole-file reads and crash-safe replacement of a file's content.
#include "core/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

}  // namespace

Result<void> ReplaceFileContent(const std::string& path, std::string_view content, unsigned mode) {
  std::string folder = ".";
  std::string name = path;
  if (auto slash = path.rfind('/'); slash != std::string::npos) {
    folder = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
  std::string templatePath = (folder == "/" ? "" : folder) + "/." + name + ".XXXXXX";
  if (folder == ".") templatePath = "." + name + ".XXXXXX";

  // mkostemp fills the template in place; an unopened file has nothing to remove.
  int descriptor = ::mkostemp(templatePath.data(), O_CLOEXEC);
  if (descriptor < 0) return failure("create a temporary file for", path, errno);
  // Closes the descriptor and removes the temporary file unless the rename went through.
  struct Cleanup {
    std::string path;
    int descriptor;
    bool done = false;
    ~Cleanup() {
      if (descriptor >= 0) ::close(descriptor);
      if (!done) ::unlink(path.c_str());
    }
  } cleanup{templatePath, descriptor};

  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    ssize_t written = ::write(descriptor, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return failure("write", templatePath, errno);
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  if (::fchmod(descriptor, mode) != 0) return failure("set the permissions of", templatePath, errno);
  if (::fsync(descriptor) != 0) return failure("flush", templatePath, errno);
  cleanup.descriptor = -1;
  if (::close(descriptor) != 0) return failure("close", templatePath, errno);
  if (::rename(templatePath.c_str(), path.c_str()) != 0) return failure("replace", path, errno);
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

}  // namespace lumeno
