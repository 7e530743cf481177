// GLib, GTK and WebKit messages through the program's logger, so they carry its time stamp and
// land where every other line of the program goes.
#include "platform/gtk/log_writer.h"

#include <glib.h>

#include <mutex>
#include <string>

#include "core/log.h"

namespace gtkp {
namespace {

GLogWriterOutput writeThroughLogger(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer) {
  // Debug and info messages stay with GLib, which shows them only when G_MESSAGES_DEBUG asks.
  if (level & (G_LOG_LEVEL_DEBUG | G_LOG_LEVEL_INFO)) {
    return g_log_writer_default(level, fields, count, nullptr);
  }
  std::string domain = "GLib";
  std::string message;
  for (gsize i = 0; i < count; ++i) {
    std::string_view key = fields[i].key;
    if (fields[i].length >= 0) continue;  // binary fields carry nothing for a log line
    if (key == "GLIB_DOMAIN") domain = static_cast<const char*>(fields[i].value);
    if (key == "MESSAGE") message = static_cast<const char*>(fields[i].value);
  }
  const char* kind = (level & G_LOG_LEVEL_ERROR)      ? "错误"
                     : (level & G_LOG_LEVEL_CRITICAL) ? "严重"
                     : (level & G_LOG_LEVEL_WARNING)  ? "警告"
                                                      : "消息";
  lumeno::log::Line(domain + " " + kind + ": " + message);
  return G_LOG_WRITER_HANDLED;
}

}  // namespace

void RouteGLibLogs() {
  // GLib allows one writer per process; tests create several applications.
  static std::once_flag once;
  std::call_once(once, [] { g_log_set_writer_func(writeThroughLogger, nullptr, nullptr); });
}

}  // namespace gtkp
