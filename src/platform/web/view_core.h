// The state of one web view that its signal handlers and finishing calls share. Touched on the
// UI thread only; workers reach it by posting to the UI thread with a weak reference.
#pragma once

#include <webkit/webkit.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "appstate/site_decisions.h"
#include "bridge/services.h"
#include "bridge/workers.h"
#include "platform/ui/certificate.h"
#include "platform/web/webkit_view.h"

namespace web {

class WebKitEngine;

// Requests stop on a call's own source when its document's context is cancelled.
struct StopChild {
  std::stop_source child;
  void operator()() { child.request_stop(); }
};

struct PendingCall {
  std::uint64_t generation = 0;
  std::stop_source stop;
  std::optional<std::stop_callback<StopChild>> link;
  WebKitScriptMessageReply* reply = nullptr;  // owned
  JSCContext* context = nullptr;              // owned; where the reply value is made

  ~PendingCall() {
    if (reply != nullptr) webkit_script_message_reply_unref(reply);
    if (context != nullptr) g_object_unref(context);
  }
};

struct WebKitView::Core : std::enable_shared_from_this<WebKitView::Core> {
  WebKitWebView* view = nullptr;  // owned reference; null once destroyed
  std::vector<std::string> trustedOrigins;
  std::shared_ptr<ui::Window> window;
  const bridge::Services* services = nullptr;
  std::shared_ptr<bridge::Workers> workers;

  // The current document: its generation, whether it may call, and its context.
  std::uint64_t generation = 0;
  bool trusted = false;
  std::stop_source document;
  std::shared_ptr<bridge::DocumentCalls> documentCalls = std::make_shared<bridge::DocumentCalls>();
  // Whether the current document was told its generation.
  bool helloAnswered = false;
  std::map<std::uint64_t, std::shared_ptr<PendingCall>> calls;

  bool inspectorOpen = false;
  std::vector<std::function<TitleChange(const std::string&)>> titleListeners;
  WebKitEngine* engine = nullptr;  // makes the views of the windows the page opens
  std::function<std::shared_ptr<PageView>(const NewWindowRequest&)> newWindowHandler;
  std::function<void(int, int)> readyToShow;
  std::function<void()> closeRequest;
  // Page dialogs of the current document (script_dialogs.cpp).
  int dialogsAsked = 0;
  bool dialogsSilenced = false;
  // Permissions and notifications (permissions.cpp): the name the user knows the site by, the
  // remembered answers, and how to bring the page to the front.
  std::string siteName;
  appstate::SiteDecisionFile* siteDecisions = nullptr;
  std::function<void()> bringToFront;
  // A refused server certificate (certificates.cpp; the failure in `load` describes it): what
  // trusting it allows, and how often the page was loaded again after its certificate was allowed.
  std::shared_ptr<GTlsCertificate> refusedCertificate;
  std::string refusedUri;
  int reloadsAfterTrust = 0;

  // What the views show of the page (page_controls.cpp): load, find and zoom, and who to tell.
  ui::PageLoad load;
  ui::FindState find;
  bool finishedOnce = false;   // a load has finished: the page paints its own background now
  ui::Color background;        // the page area's colour until then
  guint animationTimer = 0;    // redraws while loading, so spinners turn
  bool ownErrorPanel = false;  // failed loads show the views' panel, not the engine's page
  std::string requestedUri;    // what the main-frame load under way was asked for
  std::function<void()> changed;
  std::function<void(const std::string&)> openInBrowser;

  // Handlers, named after their signals.
  void onLoadChanged(WebKitLoadEvent event);
  gboolean onScriptMessage(JSCValue* message, WebKitScriptMessageReply* reply);
  void onTitleChanged();
  void onLoadProgress(WebKitLoadEvent event);
  gboolean onLoadFailed(const char* uri, GError* error);
  void onFindAnswer(int count);
  gboolean onContextMenu(WebKitContextMenu* menu, WebKitHitTestResult* hit);
  void announce();
  void stopAnimation();
  // New windows and links leaving the program (new_windows.cpp).
  GtkWidget* onCreate(WebKitNavigationAction* action);
  gboolean onDecidePolicy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
  void onReadyToShow();
  void onClose();
  gboolean onScriptDialog(WebKitScriptDialog* dialog);
  gboolean onPermissionRequest(WebKitPermissionRequest* request);
  gboolean onShowNotification(WebKitNotification* notification);
  gboolean onTlsErrors(const char* uri, GTlsCertificate* certificate, GTlsCertificateFlags errors);
  void trustCertificate();

  void endDocument();
  // Answers a message with an error: the page's call fails with `reason`.
  gboolean refuse(WebKitScriptMessageReply* reply, const std::string& reason);
  // Delivers the reply text of a finished call, unless its document is gone.
  void finishCall(std::uint64_t id, std::uint64_t generation, const std::string& reply);
  void destroy();
};

// Connects the signals behind load progress and failures, find, the context menu and the page
// area's first colour (page_controls.cpp).
void ConnectPageControls(WebKitView::Core& core);
// Undoes what the view's destruction does not: handlers on shared objects, the animation timer.
void DisconnectPageControls(WebKitView::Core& core);

}  // namespace web
