// What a user does to a page and sees of it besides its content: load progress and failures,
// reload and history, find, zoom, print and the page area's colour before the first paint.
#include <glib.h>

#include <algorithm>

#include "core/log.h"
#include "platform/web/load_failure.h"
#include "platform/web/view_core.h"

namespace web {
namespace {

// While a page loads, views animate their spinner at this pace.
constexpr guint kAnimationMs = 120;

GdkRGBA rgbaOf(ui::Color color) {
  return GdkRGBA{color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f};
}

gboolean onAnimationTick(gpointer data) {
  static_cast<WebKitView::Core*>(data)->announce();
  return G_SOURCE_CONTINUE;
}

void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* core = static_cast<WebKitView::Core*>(data);
  // What the load is for until it commits: the engine may commit an empty page instead.
  if (event == WEBKIT_LOAD_STARTED || event == WEBKIT_LOAD_REDIRECTED) {
    const char* uri = webkit_web_view_get_uri(view);
    core->requestedUri = uri != nullptr ? uri : "";
  }
  core->onLoadProgress(event);
}

void onProgressChanged(GObject*, GParamSpec*, gpointer core) {
  static_cast<WebKitView::Core*>(core)->onLoadProgress(WEBKIT_LOAD_STARTED);
}

gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, char* uri, GError* error, gpointer core) {
  return static_cast<WebKitView::Core*>(core)->onLoadFailed(uri, error);
}

// The page's web process ended under it: the view shows nothing until a new load, so the page
// area shows the failure panel, whose "重新加载" starts a new process at the same address. An end
// the program asked for is no failure.
void onWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  auto* core = static_cast<WebKitView::Core*>(data);
  const char* uri = webkit_web_view_get_uri(view);
  std::string url = uri != nullptr ? uri : core->requestedUri;
  bool memory = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT;
  core->load.failure = ui::LoadFailure{.kind = memory ? ui::LoadFailureKind::OutOfMemory : ui::LoadFailureKind::Crashed,
                                       .url = url,
                                       .host = HostOf(url.c_str())};
  core->load.loading = false;
  core->load.progress = 0;
  core->stopAnimation();
  lumeno::log::Printf("网页进程意外退出: {}: {}", url, memory ? "内存占用超过上限" : "崩溃");
  core->announce();
}

void onFoundText(WebKitFindController*, guint count, gpointer core) {
  static_cast<WebKitView::Core*>(core)->onFindAnswer(static_cast<int>(count));
}

void onFailedToFindText(WebKitFindController*, gpointer core) { static_cast<WebKitView::Core*>(core)->onFindAnswer(0); }

// The network came back while a failed page is shown: try it again by itself.
void onNetworkChanged(GNetworkMonitor*, gboolean available, gpointer data) {
  auto* core = static_cast<WebKitView::Core*>(data);
  if (!available || core->view == nullptr || !core->load.failure || core->load.loading) return;
  webkit_web_view_load_uri(core->view, core->load.failure->url.c_str());
}

gboolean onContextMenu(WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult* hit, gpointer core) {
  return static_cast<WebKitView::Core*>(core)->onContextMenu(menu, hit);
}

}  // namespace

void ConnectPageControls(WebKitView::Core& core) {
  g_signal_connect(core.view, "load-changed", G_CALLBACK(&onLoadChanged), &core);
  g_signal_connect(core.view, "notify::estimated-load-progress", G_CALLBACK(&onProgressChanged), &core);
  g_signal_connect(core.view, "load-failed", G_CALLBACK(&onLoadFailed), &core);
  g_signal_connect(core.view, "web-process-terminated", G_CALLBACK(&onWebProcessTerminated), &core);
  g_signal_connect(core.view, "context-menu", G_CALLBACK(&onContextMenu), &core);
  WebKitFindController* finder = webkit_web_view_get_find_controller(core.view);
  g_signal_connect(finder, "found-text", G_CALLBACK(&onFoundText), &core);
  g_signal_connect(finder, "failed-to-find-text", G_CALLBACK(&onFailedToFindText), &core);
  g_signal_connect(g_network_monitor_get_default(), "network-changed", G_CALLBACK(&onNetworkChanged), &core);
}

void DisconnectPageControls(WebKitView::Core& core) {
  g_signal_handlers_disconnect_by_data(g_network_monitor_get_default(), &core);
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_find_controller(core.view), &core);
  core.stopAnimation();
}

void WebKitView::Core::stopAnimation() {
  if (animationTimer == 0) return;
  g_source_remove(animationTimer);
  animationTimer = 0;
}

void WebKitView::Core::announce() {
  if (changed) changed();
}

void WebKitView::Core::onLoadProgress(WebKitLoadEvent event) {
  if (view == nullptr) return;
  load.loading = webkit_web_view_is_loading(view);
  load.progress = load.loading ? webkit_web_view_get_estimated_load_progress(view) : 0;
  // A committed main-frame load is a page: whatever failed before is over, unless the page is
  // the empty one the engine shows for an address it refuses without a load error.
  if (event == WEBKIT_LOAD_COMMITTED) {
    const char* committed = webkit_web_view_get_uri(view);
    load.failure = RefusedLoad(requestedUri, committed != nullptr ? committed : "");
    if (load.failure) lumeno::log::Printf("网页加载失败: {}: 网页引擎拒绝打开此地址", load.failure->url);
  }
  if (event == WEBKIT_LOAD_FINISHED && !load.failure && !finishedOnce) {
    finishedOnce = true;
    // From now on a page without a background of its own shows the engine's default white.
    GdkRGBA white{1, 1, 1, 1};
    webkit_web_view_set_background_color(view, &white);
  }
  if (load.loading && animationTimer == 0) {
    animationTimer = g_timeout_add(kAnimationMs, &onAnimationTick, this);
  } else if (!load.loading) {
    stopAnimation();
  }
  announce();
}

gboolean WebKitView::Core::onLoadFailed(const char* uri, GError* error) {
  auto kind = ClassifyLoadError(g_quark_to_string(error->domain), error->code, error->message);
  // A cancel is no failure: nothing to show.
  if (!kind) return TRUE;
  load.failure =
      ui::LoadFailure{.kind = *kind, .url = uri != nullptr ? uri : "", .host = HostOf(uri), .message = error->message};
  lumeno::log::Printf("网页加载失败: {}: {}", load.failure->url, load.failure->message);
  announce();
  // Where our panel is drawn the engine's own error page stays away; a view nothing is drawn
  // around keeps the engine's page rather than going blank.
  return ownErrorPanel ? TRUE : FALSE;
}

void WebKitView::Core::onFindAnswer(int count) {
  find.searched = true;
  find.count = std::max(0, count);
  if (find.count == 0) {
    find.current = 0;
  } else {
    find.current = std::clamp(find.current == 0 ? 1 : find.current, 1, find.count);
  }
  announce();
}

ui::PageLoad WebKitView::Load() const { return core_->load; }

void WebKitView::Reload(bool bypassCache) {
  if (core_->view == nullptr) return;
  // A failed page has no document to reload: load its address again.
  if (core_->load.failure && !core_->load.failure->url.empty()) {
    webkit_web_view_load_uri(core_->view, core_->load.failure->url.c_str());
  } else if (bypassCache) {
    webkit_web_view_reload_bypass_cache(core_->view);
  } else {
    webkit_web_view_reload(core_->view);
  }
}

void WebKitView::GoBack() {
  if (core_->view != nullptr && webkit_web_view_can_go_back(core_->view)) webkit_web_view_go_back(core_->view);
}

void WebKitView::GoForward() {
  if (core_->view != nullptr && webkit_web_view_can_go_forward(core_->view)) webkit_web_view_go_forward(core_->view);
}

void WebKitView::StopLoading() {
  if (core_->view != nullptr) webkit_web_view_stop_loading(core_->view);
}

double WebKitView::Zoom() const { return core_->view != nullptr ? webkit_web_view_get_zoom_level(core_->view) : 1.0; }

void WebKitView::SetZoom(double level) {
  if (core_->view == nullptr) return;
  webkit_web_view_set_zoom_level(core_->view, level);
  core_->announce();
}

void WebKitView::Print() {
  if (core_->view == nullptr) return;
  g_autoptr(WebKitPrintOperation) operation = webkit_print_operation_new(core_->view);
  GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(core_->view));
  webkit_print_operation_run_dialog(operation, root != nullptr && GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr);
}

void WebKitView::Find(const std::string& text, ui::FindStep step) {
  if (core_->view == nullptr) return;
  WebKitFindController* finder = webkit_web_view_get_find_controller(core_->view);
  ui::FindState& find = core_->find;
  if (text.empty()) {
    webkit_find_controller_search_finish(finder);
    find = ui::FindState{};
    core_->announce();
    return;
  }
  if (step == ui::FindStep::First || text != find.text) {
    find = ui::FindState{.text = text};
    webkit_find_controller_search(finder, text.c_str(),
                                  WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND, G_MAXUINT);
    return;
  }
  if (find.count == 0) return;
  // The engine does not say which match it moved to; it wraps around, and so does the count.
  if (step == ui::FindStep::Next) {
    find.current = find.current % find.count + 1;
    webkit_find_controller_search_next(finder);
  } else {
    find.current = find.current <= 1 ? find.count : find.current - 1;
    webkit_find_controller_search_previous(finder);
  }
  core_->announce();
}

void WebKitView::EndFind() {
  if (core_->view == nullptr) return;
  webkit_find_controller_search_finish(webkit_web_view_get_find_controller(core_->view));
  core_->find = ui::FindState{};
}

ui::FindState WebKitView::Found() const { return core_->find; }

void WebKitView::SetBackground(ui::Color color) {
  if (core_->view == nullptr || core_->finishedOnce || color == core_->background) return;
  core_->background = color;
  GdkRGBA rgba = rgbaOf(color);
  webkit_web_view_set_background_color(core_->view, &rgba);
}

void WebKitView::DrawOwnErrorPanel() { core_->ownErrorPanel = true; }

void WebKitView::OnChanged(std::function<void()> listener) { core_->changed = std::move(listener); }

void WebKitView::OnOpenInBrowser(std::function<void(const std::string&)> listener) {
  core_->openInBrowser = std::move(listener);
}

}  // namespace web
