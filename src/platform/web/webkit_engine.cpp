#include "platform/web/webkit_engine.h"
#include "core/try.h"

#include <webkit/webkit.h>

#include <fmt/format.h>

#include "core/log.h"
#include "platform/glib/ui_thread.h"
#include "platform/web/first_web_view.h"
#include "platform/web/page_requests.h"
#include "platform/web/runtime_scripts.h"
#include "platform/web/sleep_watch.h"
#include "platform/web/view_core.h"

namespace web {
namespace {

constexpr const char* kWorld = "lumeno";
// Past this size a web process gives its caches back instead of growing (a tab stays open all day).
constexpr guint kWebProcessMemoryLimitMebibytes = 1024;
constexpr const char* kHandler = "lumeno";

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer core) {
  static_cast<WebKitView::Core*>(core)->onLoadChanged(event);
}

gboolean onScriptMessage(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer core) {
  return static_cast<WebKitView::Core*>(core)->onScriptMessage(message, reply);
}

void onTitleChanged(GObject*, GParamSpec*, gpointer core) { static_cast<WebKitView::Core*>(core)->onTitleChanged(); }

void onInspectorClosed(WebKitWebInspector*, gpointer core) {
  static_cast<WebKitView::Core*>(core)->inspectorOpen = false;
}

WebKitUserContentManager* newContentManager() {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  WebKitUserScript* runtime = webkit_user_script_new(kRuntimeScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  WebKitUserScript* bridgeWorld =
      webkit_user_script_new_for_world(kBridgeWorldScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld, nullptr, nullptr);
  // The page's runtime must exist before the bridge script can answer it.
  webkit_user_content_manager_add_script(manager, runtime);
  webkit_user_content_manager_add_script(manager, bridgeWorld);
  webkit_user_script_unref(runtime);
  webkit_user_script_unref(bridgeWorld);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandler, kWorld);
  return manager;
}

// A window reference that does not own its window, for views created from a borrowed window.
std::shared_ptr<ui::Window> borrow(ui::Window& window) {
  return std::shared_ptr<ui::Window>(std::shared_ptr<void>(), &window);
}

}  // namespace

WebKitEngine::WebKitEngine(const bridge::Services& services, EngineOptions options)
    : services_(services), workers_(std::make_shared<bridge::Workers>()), options_(std::move(options)) {
  uithread::Adopt();
}

void WebKitEngine::start() {
  BeforeFirstWebView();
  // The clearing runs the loop: a view asked for meanwhile may have started the engine.
  if (settings_ != nullptr) return;
  if (options_.downloads != nullptr) downloads_.emplace(*options_.downloads);
  bool software = options_.cpuOrGpu == "CPU";
  if (software) {
    // Web processes read these when they start: no DMA-BUF buffers shared with the GPU, Mesa's
    // software rasteriser for whatever GL remains, and CPU painting of page content.
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", TRUE);
    g_setenv("LIBGL_ALWAYS_SOFTWARE", "1", TRUE);
    g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", TRUE);
  }
  WebKitSettings* settings = webkit_settings_new();
  // Popups reach our own routing, which lets only the opener's origin open windows unasked.
  webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
  if (software || !options_.compositing)
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  settings_ = G_OBJECT(settings);
  // The views share a web context of their own, made after the cache model is set: the model is
  // global, and only a context made after it keeps no web process of a closed or sleeping tab
  // alive for later (by default one per site, for half an hour, with all its memory). Leaner
  // memory caches come with it.
  webkit_web_context_set_cache_model(webkit_web_context_get_default(), WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
  g_autoptr(WebKitMemoryPressureSettings) pressure = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(pressure, kWebProcessMemoryLimitMebibytes);
  context_ = G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", pressure, nullptr));
}

WebKitEngine::~WebKitEngine() {
  if (settings_ != nullptr) g_object_unref(settings_);
  if (context_ != nullptr) g_object_unref(context_);
}

lumeno::Result<std::shared_ptr<ui::WebView>> WebKitEngine::CreateWebView(ui::Window& window,
                                                                         const ui::WebViewOptions& options) {
  auto view = CreateView(borrow(window), options);
  LUMENO_TRY(view);
  return std::shared_ptr<ui::WebView>(*view);
}

lumeno::Result<std::shared_ptr<PageView>> WebKitEngine::CreatePageView(std::shared_ptr<ui::Window> window,
                                                                       const ui::WebViewOptions& options) {
  auto view = CreateView(std::move(window), options);
  LUMENO_TRY(view);
  return std::shared_ptr<PageView>(*view);
}

lumeno::Result<std::shared_ptr<WebKitView>> WebKitEngine::CreateView(std::shared_ptr<ui::Window> window,
                                                                     const ui::WebViewOptions& options) {
  return createView(std::move(window), options, nullptr);
}

std::shared_ptr<WebKitView> WebKitEngine::CreateRelatedView(WebKitWebView* opener, std::shared_ptr<ui::Window> window,
                                                            const ui::WebViewOptions& options) {
  auto created = createView(std::move(window), options, opener);
  return created ? *created : nullptr;
}

lumeno::Result<std::shared_ptr<WebKitView>> WebKitEngine::createView(std::shared_ptr<ui::Window> window,
                                                                     const ui::WebViewOptions& options,
                                                                     WebKitWebView* related) {
  std::shared_ptr<WebKitView> created;
  auto ran = uithread::RunHereOrWait([&] {
    if (settings_ == nullptr) start();
    auto core = std::make_shared<WebKitView::Core>();
    core->trustedOrigins = options.trustedOrigins;
    core->siteName = options.siteName;
    core->bringToFront = options.bringToFront;
    core->siteDecisions = options_.siteDecisions;
    core->engine = this;
    core->window = window;
    core->services = &services_;
    core->workers = workers_;

    WebKitSettings* settings = WEBKIT_SETTINGS(settings_);
    if (options.developerTools) webkit_settings_set_enable_developer_extras(settings, TRUE);
    WebKitUserContentManager* manager = newContentManager();
    // A related view shares its opener's web process and session, so the opener's scripts reach
    // it (window.opener, postMessage) and its sign-in holds.
    GtkWidget* widget = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "settings", settings,
                                                "user-content-manager", manager, "related-view", related, nullptr));
    core->view = WEBKIT_WEB_VIEW(g_object_ref_sink(widget));
    WatchFormEdits(manager, core->view, kWorld);
    g_object_unref(manager);

    g_signal_connect(core->view, "load-changed", G_CALLBACK(&onLoadChanged), core.get());
    g_signal_connect(core->view, "notify::title", G_CALLBACK(&onTitleChanged), core.get());
    g_signal_connect(manager, "script-message-with-reply-received::lumeno", G_CALLBACK(&onScriptMessage), core.get());
    g_signal_connect(webkit_web_view_get_inspector(core->view), "closed", G_CALLBACK(&onInspectorClosed), core.get());
    ConnectPageControls(*core);
    ConnectPageRequestSignals(*core);

    // Closing the hosting window ends the document's calls, like leaving the page does.
    if (window) {
      window->OnClosed([weak = std::weak_ptr<WebKitView::Core>(core)] {
        if (auto alive = weak.lock()) alive->endDocument();
      });
    }
    if (!options.url.empty()) webkit_web_view_load_uri(core->view, options.url.c_str());
    created = std::make_shared<WebKitView>(std::move(core));
  });
  LUMENO_TRY(ran);
  return created;
}

}  // namespace web
