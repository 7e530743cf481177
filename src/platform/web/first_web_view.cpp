#include "platform/web/first_web_view.h"

#include <webkit/webkit.h>

#include "core/log.h"
#include "platform/glib/ui_thread.h"
#include "platform/web/sleep_watch.h"

namespace web {
namespace {

constexpr guint kNetworkMemoryLimitMebibytes = 512;

enum class Stage { NotStarted, Clearing, Done };
// Only the UI thread reads and sets this, so no lock is needed.
Stage stage = Stage::NotStarted;

void onCleared(GObject* source, GAsyncResult* result, gpointer) {
  g_autoptr(GError) error = nullptr;
  if (!webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, &error)) {
    std::string message = error != nullptr ? error->message : "unknown failure";
    lumeno::log::LineAndNotice("清理缓存失败: " + message, "清理网页缓存失败：" + message);
  }
  stage = Stage::Done;
}

}  // namespace

void BeforeFirstWebView() {
  (void)uithread::RunHereOrWait([] {
    if (stage == Stage::NotStarted) {
      stage = Stage::Clearing;
      // The network process lives as long as the program, all day: past this size it gives its
      // caches back instead of growing. Only possible before the session exists.
      g_autoptr(WebKitMemoryPressureSettings) pressure = webkit_memory_pressure_settings_new();
      webkit_memory_pressure_settings_set_memory_limit(pressure, kNetworkMemoryLimitMebibytes);
      webkit_network_session_set_memory_pressure_settings(pressure);
      WebKitNetworkSession* session = webkit_network_session_get_default();
      WatchDownloads(session);
      WebKitWebsiteDataManager* manager = webkit_network_session_get_website_data_manager(session);
      webkit_website_data_manager_clear(manager, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr, onCleared, nullptr);
    }
    // Wait on the UI thread without returning to the caller's loop: the answer comes through it.
    // A view asked for meanwhile (from an event this loop runs) waits here for the same answer.
    while (stage != Stage::Done) g_main_context_iteration(nullptr, TRUE);
  });
}

}  // namespace web
