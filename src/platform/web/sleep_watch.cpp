#include "platform/web/sleep_watch.h"

namespace web {
namespace {

constexpr const char* kEditsHandler = "lumenoFormEdits";
constexpr const char* kEditedKey = "lumeno-form-edited";
constexpr const char* kDownloadsKey = "lumeno-downloads";

// Runs in the isolated world: it sees the page's events but the page cannot reach it. An input
// into a form field (or an editable element) marks the document edited; submitting a form
// clears the mark. Only changes are posted.
constexpr const char* kFormEditsScript = R"js(
(() => {
  let edited = false;
  const tell = (value) => {
    if (value === edited) return;
    edited = value;
    window.webkit.messageHandlers.lumenoFormEdits.postMessage(value);
  };
  const isField = (target) => target instanceof Element &&
      (target.matches('input, textarea, select') || target.isContentEditable);
  for (const type of ['input', 'change']) {
    document.addEventListener(type, (event) => { if (isField(event.target)) tell(true); }, true);
  }
  document.addEventListener('submit', () => tell(false), true);
})();
)js";

void onFormEdits(WebKitUserContentManager*, JSCValue* value, gpointer view) {
  g_object_set_data(G_OBJECT(view), kEditedKey, GINT_TO_POINTER(jsc_value_to_boolean(value) ? 1 : 0));
}

void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  // A new document starts unedited.
  if (event == WEBKIT_LOAD_COMMITTED) g_object_set_data(G_OBJECT(view), kEditedKey, nullptr);
}

void addDownloads(WebKitWebView* view, int change) {
  if (view == nullptr) return;
  int running = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(view), kDownloadsKey)) + change;
  g_object_set_data(G_OBJECT(view), kDownloadsKey, GINT_TO_POINTER(running > 0 ? running : 0));
}

void onDownloadFinished(WebKitDownload* download, gpointer) {
  // "finished" follows "failed" too, so it ends every download once.
  addDownloads(webkit_download_get_web_view(download), -1);
}

void onDownloadStarted(WebKitNetworkSession*, WebKitDownload* download, gpointer) {
  addDownloads(webkit_download_get_web_view(download), +1);
  g_signal_connect(download, "finished", G_CALLBACK(onDownloadFinished), nullptr);
}

}  // namespace

void WatchFormEdits(WebKitUserContentManager* manager, WebKitWebView* view, const char* world) {
  WebKitUserScript* script =
      webkit_user_script_new_for_world(kFormEditsScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  webkit_user_content_manager_register_script_message_handler(manager, kEditsHandler, world);
  // The view owns the manager, so the view outlives every message.
  g_signal_connect(manager, "script-message-received::lumenoFormEdits", G_CALLBACK(onFormEdits), view);
  g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), nullptr);
}

void WatchDownloads(WebKitNetworkSession* session) {
  g_signal_connect(session, "download-started", G_CALLBACK(onDownloadStarted), nullptr);
}

bool NothingUnderWay(WebKitWebView* view) {
  return g_object_get_data(G_OBJECT(view), kEditedKey) == nullptr &&
         g_object_get_data(G_OBJECT(view), kDownloadsKey) == nullptr && !webkit_web_view_is_playing_audio(view);
}

}  // namespace web
