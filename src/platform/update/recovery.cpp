/*
 * Handles an interrupted install at start-up. If the running executable is not the file now in the
 * application folder, it restarts from that file. It gives up silently when updating cannot apply,
 * when recovery returns false, or when either file cannot be examined.
 */
#include "platform/update/recovery.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/log.h"
#include "platform/update/enablement.h"
#include "platform/update/file_replace.h"

namespace update {

void RecoverInterruptedUpdate(const Config& config, char** arguments) {
  // An empty feed, key or folder, a non-production build, or a system-owned folder ends here
  // before any file is touched.
  if (config.feedUrl.empty() || config.publicKey.empty() || !config.productionBuild || config.appDirectory.empty() ||
      SystemOwnedFolder(config.appDirectory))
    return;
  if (!RecoverInterruptedInstall(config.appDirectory)) return;

  struct stat running {
  }, installed{};
  std::error_code error;
  std::string name = std::filesystem::read_symlink("/proc/self/exe", error).filename().string();
  if (error || name.empty()) return;
  // A replaced executable reads "<name> (deleted)".
  if (auto suffix = name.find(" (deleted)"); suffix != std::string::npos) name.erase(suffix);
  std::filesystem::path path = config.appDirectory / name;
  if (::stat("/proc/self/exe", &running) != 0 || ::stat(path.c_str(), &installed) != 0) return;
  // Matching device and inode mean the running program is the installed file, so no restart is
  // needed.
  if (running.st_dev == installed.st_dev && running.st_ino == installed.st_ino) return;
  ::execv(path.c_str(), arguments);
  // execv returns only on failure. The failure is logged and this process carries on.
  lumeno::log::Printf("starting {} again after putting it back: {}", path.string(), std::strerror(errno));
}

}  // namespace update
