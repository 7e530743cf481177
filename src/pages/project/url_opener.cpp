/*
 * Launches a program through GLib with the URL as one argv entry and returns once it has started.
 * The child is left unreaped so a detached thread can wait on it. That thread reports a non-zero
 * exit or a killing signal to the log and to onFailure. A spawn error is returned to the caller
 * directly.
 */
#include "pages/project/url_opener.h"

#include <glib.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "core/log.h"

namespace pages {

lumeno::Result<void> OpenWithSystem(const std::string& url, const std::string& program,
                                    std::function<void(const std::string&)> onFailure) {
  // The URL is one argument vector entry: no shell ever sees it.
  gchar* argv[] = {const_cast<gchar*>(program.c_str()), const_cast<gchar*>(url.c_str()), nullptr};
  GPid pid = 0;
  g_autoptr(GError) error = nullptr;
  if (!g_spawn_async(
          nullptr, argv, nullptr,
          static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL),
          nullptr, nullptr, &pid, &error)) {
    return lumeno::Fail(error != nullptr ? error->message : "cannot start " + program);
  }
  std::thread([pid, program, onFailure = std::move(onFailure)] {
    int status = 0;
    // Retried on EINTR. Any other error is logged and the thread gives up without calling
    // onFailure.
    while (waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) {
        lumeno::log::Printf("打开浏览器失败: waitpid: {}", g_strerror(errno));
        return;
      }
    }
    bool failed = true;
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
      lumeno::log::Printf("打开浏览器失败: {} exit status {}", program, WEXITSTATUS(status));
    } else if (WIFSIGNALED(status)) {
      lumeno::log::Printf("打开浏览器失败: {} {}", program, g_strsignal(WTERMSIG(status)));
    } else {
      failed = false;
    }
    if (failed && onFailure) onFailure("系统浏览器没有打开这个网址（" + program + " 报告了错误）");
  }).detach();
  return {};
}

}  // namespace pages
