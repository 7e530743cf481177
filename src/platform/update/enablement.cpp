// Enablement checks; the probe leaves nothing behind.
#include "platform/update/enablement.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace update {

bool CanWriteBeside(const std::filesystem::path& folder) {
  if (folder.empty() || !folder.has_parent_path()) return false;
  std::string probe = (folder.parent_path() / ".lumeno-update-probe-XXXXXX").string();
  if (::mkdtemp(probe.data()) == nullptr) return false;
  // The probe folder is empty; should removing it fail, a stray empty folder is all that is left.
  (void)::rmdir(probe.c_str());
  return true;
}

bool SystemOwnedFolder(const std::filesystem::path& folder) {
  std::string text = folder.lexically_normal().string();
  if (text == "/usr" || text.starts_with("/usr/")) return true;
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return true;
  return info.st_uid != ::geteuid();
}

bool UpdatingEnabled(const Config& config) {
  return !config.feedUrl.empty() && !config.publicKey.empty() && config.productionBuild &&
         !config.appDirectory.empty() && !SystemOwnedFolder(config.appDirectory) && CanWriteBeside(config.appDirectory);
}

}  // namespace update
