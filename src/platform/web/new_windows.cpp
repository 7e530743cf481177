// New windows asked for by pages (target=_blank, window.open, forms with a target) and links
// that leave the program (mailto:, tel:), on WebKitGTK's `create` and navigation policies.
#include "appstate/link_routing.h"
#include "platform/web/page_requests.h"
#include "platform/web/webkit_engine.h"

namespace web {
namespace {

// The signal handlers below only forward to Core, whose address is the user data given in
// ConnectNewWindowSignals.
GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer core) {
  return static_cast<WebKitView::Core*>(core)->onCreate(action);
}

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer core) {
  return static_cast<WebKitView::Core*>(core)->onDecidePolicy(decision, type);
}

void onReadyToShow(WebKitWebView*, gpointer core) { static_cast<WebKitView::Core*>(core)->onReadyToShow(); }

void onClose(WebKitWebView*, gpointer core) { static_cast<WebKitView::Core*>(core)->onClose(); }

// The navigation's target address, or "" when it has no request or the request has no address.
std::string uriOf(WebKitNavigationAction* action) {
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
  return uri != nullptr ? uri : "";
}

}  // namespace

// Every handler gets &core as its data, so core must stay valid while these connections can fire.
void ConnectNewWindowSignals(WebKitView::Core& core) {
  g_signal_connect(core.view, "create", G_CALLBACK(&onCreate), &core);
  g_signal_connect(core.view, "decide-policy", G_CALLBACK(&onDecidePolicy), &core);
  g_signal_connect(core.view, "ready-to-show", G_CALLBACK(&onReadyToShow), &core);
  g_signal_connect(core.view, "close", G_CALLBACK(&onClose), &core);
}

// Returns nullptr, so no new window, when nobody handles new windows or the view is gone.
// Otherwise the handler decides, and the widget of the view it returns becomes the page's new
// window.
GtkWidget* WebKitView::Core::onCreate(WebKitNavigationAction* action) {
  if (!newWindowHandler || view == nullptr) return nullptr;
  const char* opener = webkit_web_view_get_uri(view);
  NewWindowRequest request{.url = uriOf(action),
                           .openerUrl = opener != nullptr ? opener : "",
                           .userGesture = webkit_navigation_action_is_user_gesture(action) != FALSE};
  // Captures the engine and this view by value. A handler can then build a view related to the
  // opener, sharing its web process, into a window of its own choosing.
  request.createRelated = [engine = engine, opener = view](std::shared_ptr<ui::Window> window,
                                                           const ui::WebViewOptions& options) {
    return std::shared_ptr<PageView>(engine->CreateRelatedView(opener, std::move(window), options));
  };
  // Without an engine the handler is not asked, since createRelated could not work.
  std::shared_ptr<PageView> created = engine != nullptr ? newWindowHandler(request) : nullptr;
  return created ? created->Widget() : nullptr;
}

gboolean WebKitView::Core::onDecidePolicy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
  // Only navigations are checked here; every other decision type keeps the engine's default.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;  // the engine's default
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  std::string url = uriOf(action);
  // Ordinary page addresses navigate as usual.
  if (!appstate::IsSystemHandlerLink(url)) return FALSE;
  // A mail or phone link is not a page: the system's handler takes it, the page stays.
  webkit_policy_decision_ignore(decision);
  if (newWindowHandler) {
    const char* opener = webkit_web_view_get_uri(view);
    // The same request type, marked inPlace and without createRelated, since no view is to be
    // created for it.
    newWindowHandler(NewWindowRequest{.url = url,
                                      .openerUrl = opener != nullptr ? opener : "",
                                      .userGesture = webkit_navigation_action_is_user_gesture(action) != FALSE,
                                      .inPlace = true});
  }
  // TRUE tells the engine the decision has been made here.
  return TRUE;
}

// A one-shot listener: it is moved out and cleared before the call, so a later ready-to-show does
// nothing. The listener may also install a new one.
void WebKitView::Core::onReadyToShow() {
  if (!readyToShow || view == nullptr) return;
  GdkRectangle geometry{};
  // The window size the page asked for, passed on as width and height.
  webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(view), &geometry);
  auto listener = std::move(readyToShow);
  readyToShow = nullptr;
  listener(geometry.width, geometry.height);
}

// Without a listener the page's request to close is ignored.
void WebKitView::Core::onClose() {
  if (closeRequest) closeRequest();
}

// Each setter replaces any earlier listener.
void WebKitView::OnNewWindow(std::function<std::shared_ptr<PageView>(const NewWindowRequest&)> handler) {
  core_->newWindowHandler = std::move(handler);
}

void WebKitView::OnReadyToShow(std::function<void(int, int)> listener) { core_->readyToShow = std::move(listener); }

void WebKitView::OnCloseRequest(std::function<void()> listener) { core_->closeRequest = std::move(listener); }

}  // namespace web
