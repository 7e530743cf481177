// A configuration file that cannot be used at start-up: explained in a dialog before the program
// ends, or moved aside so the program starts on the defaults. The file itself is never
// overwritten.
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "core/log.h"
#include "shell/app.h"

namespace shell {
namespace {

// "config.json.damaged-20261217-093015", in local time like the log lines.
std::string asidePath(const std::string& path) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return path + ".damaged-" + stamp;
}

}  // namespace

void app::explainLoadFailure(const lumeno::Error& error) {
  std::string path = store.ConfigPath();
  // The store's message starts with the path, which the dialog shows on a line of its own.
  std::string detail = error.message;
  if (detail.starts_with(path + ": ")) detail.erase(0, path.size() + 2);

  int answer =
      desktop.AskBeforeStart({.title = "设置文件已损坏",
                              .message = path + "\n\n" + detail +
                                         "\n\n“退出”不改动该文件；“备份并使用默认设置”把它改名留存，并以默认设置启动。",
                              .buttons = {"退出", "备份并使用默认设置"},
                              .defaultButton = 0,
                              .cancelButton = 0});
  if (answer != 1) std::exit(1);

  std::string aside = asidePath(path);
  std::error_code failed;
  std::filesystem::rename(path, aside, failed);
  if (failed) lumeno::log::Fatal("备份设置文件失败: " + failed.message());
  lumeno::log::Line("设置文件已改名为 " + aside + "，使用默认设置");
}

}  // namespace shell
