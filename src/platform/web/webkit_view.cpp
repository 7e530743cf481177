/*
 * Runs the page bridge of one WebKit view. Each committed document gets a new generation number, a
 * fresh stop source and its own DocumentCalls. onScriptMessage checks the page's messages on the
 * UI thread and, for a current and trusted document, hands the call to a worker. The worker posts
 * its reply text back, and finishCall delivers it only while the view lives and the generation
 * still matches. Pending calls sit in `calls` under the page's id, each with a stop source linked
 * to the document's, so a Cancel, a new document or destroy stops them. The WebKitView methods
 * reach the core through RunHereOrWait.
 */
#include "platform/web/webkit_view.h"

#include <fmt/format.h>

#include "bridge/json_writer.h"
#include "bridge/message.h"
#include "core/log.h"
#include "core/origin.h"
#include "platform/glib/ui_thread.h"
#include "platform/web/sleep_watch.h"
#include "platform/web/view_core.h"

namespace web {
namespace {

// Gives the page's call its result as a JS string made in the call's own context.
void replyWith(WebKitScriptMessageReply* reply, JSCContext* context, const std::string& text) {
  g_autoptr(JSCValue) value = jsc_value_new_string(context, text.c_str());
  webkit_script_message_reply_return_value(reply, value);
}

}  // namespace

void WebKitView::Core::endDocument() {
  // Stopping the old source first fires each pending call's StopChild link. The fresh source keeps
  // the next document from starting out stopped.
  document.request_stop();
  document = std::stop_source();
  documentCalls = std::make_shared<bridge::DocumentCalls>();
  helloAnswered = false;
  // The calls of the old document are cancelled through their link; their replies are dropped.
  calls.clear();
}

void WebKitView::Core::onLoadChanged(WebKitLoadEvent event) {
  // Only a commit starts a new document; the started, redirected and finished events keep the
  // current one.
  if (event != WEBKIT_LOAD_COMMITTED) return;
  endDocument();
  // Bumped after endDocument. A generation-3 call finishing after the commit then meets generation
  // 4, and finishCall drops its reply.
  ++generation;
  const char* uri = webkit_web_view_get_uri(view);
  // A view with no URI is untrusted.
  trusted = uri != nullptr && lumeno::OriginTrusted(uri, trustedOrigins);
}

// Only the header line is read here, on the UI thread: a message from a document that is not the
// current one, or that may not call, or that is too large, is refused before anything else of it
// is read. The call's key and arguments are read on its worker.
gboolean WebKitView::Core::onScriptMessage(JSCValue* message, WebKitScriptMessageReply* reply) {
  if (!jsc_value_is_string(message)) return refuse(reply, "the message is not a string");
  g_autofree char* text = jsc_value_to_string(message);
  std::string_view received = text;
  // The size is checked before any parsing, so an oversized message costs only its length check.
  if (received.size() > bridge::kMaxMessageBytes) return refuse(reply, bridge::TooLargeText(received.size()));
  auto header = bridge::ParseMessageHeader(received);
  if (!header) {
    lumeno::log::Printf("无法解析网页发来的消息: {}", header.error().message);
    return refuse(reply, header.error().message);
  }
  JSCContext* context = jsc_value_get_context(message);

  // helloAnswered is cleared by endDocument, so each new document may ask once.
  if (header->type == bridge::MessageType::Hello) {
    // One generation per committed document: asking again is refused.
    if (helloAnswered) return refuse(reply, "the document has its generation already");
    helloAnswered = true;
    replyWith(reply, context, bridge::EncodeHelloReply(generation));
    return TRUE;
  }
  // The reply is null whether or not a call was found, so a stale or unknown Cancel is harmless.
  // Stopping leaves the entry, which finishCall removes once the worker answers.
  if (header->type == bridge::MessageType::Cancel) {
    if (header->generation == generation) {
      if (auto found = calls.find(header->id); found != calls.end()) found->second->stop.request_stop();
    }
    g_autoptr(JSCValue) nothing = jsc_value_new_null(context);
    webkit_script_message_reply_return_value(reply, nothing);
    return TRUE;
  }

  // A document that is no longer current is told so; its page is gone or rejects by itself.
  if (header->generation != generation) return refuse(reply, "the page was left before the call returned");
  // The refusal names the page's origin, or its full address when no origin can be read; a view
  // with no URI shows an empty address.
  if (!trusted) {
    const char* uri = webkit_web_view_get_uri(view);
    std::string address = uri != nullptr ? uri : "";
    auto origin = lumeno::UrlOrigin(address);
    return refuse(
        reply, fmt::format("this page ({}) may not call the application's native methods", origin ? *origin : address));
  }
  std::uint64_t id = header->id;
  // A pending call keeps its entry: replacing it would lose its link to the document.
  if (calls.contains(id)) return refuse(reply, fmt::format("call {} is still waiting for its reply", id));

  auto pending = std::make_shared<PendingCall>();
  pending->generation = generation;
  // The reply and context are referenced so they outlive this handler; the PendingCall destructor
  // releases both.
  pending->reply = webkit_script_message_reply_ref(reply);
  pending->context = JSC_CONTEXT(g_object_ref(context));
  // When the document's source stops, StopChild stops this call's source. The link is undone when
  // the PendingCall is destroyed.
  pending->link.emplace(document.get_token(), StopChild{pending->stop});
  calls[id] = pending;

  bridge::CallContext callContext{
      .stop = pending->stop.get_token(), .callingWindow = window, .document = documentCalls};
  // The worker holds only a weak reference. When the core is gone by the time the reply is posted,
  // lock fails and the reply is dropped.
  std::weak_ptr<Core> weak = weak_from_this();
  std::string body(header->body);
  auto started = workers->Run([services = services, callContext = std::move(callContext), body = std::move(body), id,
                               generation = generation, weak]() mutable {
    auto call = bridge::ParseCallBody(body);
    // The text is released once parsed, so it is not held while the service runs.
    body = {};
    auto result = call ? services->Call(callContext, call->key, call->arguments)
                       : lumeno::Result<std::string>(lumeno::Unexpected(call.error()));
    std::string reply =
        result ? bridge::EncodeCallSuccess(id, *result) : bridge::EncodeCallFailure(id, result.error().message);
    // Posted, never run here: after the loop stopped a worker must not touch the view.
    uithread::Post([weak, id, generation, reply = std::move(reply)] {
      if (auto core = weak.lock()) core->finishCall(id, generation, reply);
    });
  });
  // When no worker takes the call, it fails at once through finishCall. That removes its entry and
  // answers the page with the error.
  if (!started) finishCall(id, generation, bridge::EncodeCallFailure(id, started.error().message));
  return TRUE;
}

gboolean WebKitView::Core::refuse(WebKitScriptMessageReply* reply, const std::string& reason) {
  webkit_script_message_reply_return_error_message(reply, reason.c_str());
  return TRUE;
}

void WebKitView::Core::finishCall(std::uint64_t id, std::uint64_t callGeneration, const std::string& reply) {
  // A reply is dropped when the view is destroyed, the document has changed, or the entry is gone
  // (cleared by endDocument).
  if (view == nullptr || callGeneration != generation) return;
  auto found = calls.find(id);
  if (found == calls.end()) return;
  // The entry is erased before replying. The moved pointer keeps the reply and context alive until
  // this function returns.
  std::shared_ptr<PendingCall> pending = std::move(found->second);
  calls.erase(found);
  replyWith(pending->reply, pending->context, reply);
}

void WebKitView::Core::onTitleChanged() {
  const char* title = webkit_web_view_get_title(view);
  std::string text = title != nullptr ? title : "";
  for (auto& listener : titleListeners) {
    // Listeners run in the order they were added; the first Cancel skips the rest and the window
    // title.
    if (listener(text) == TitleChange::Cancel) return;
  }
  GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(view));
  if (root != nullptr && GTK_IS_WINDOW(root)) gtk_window_set_title(GTK_WINDOW(root), text.c_str());
}

void WebKitView::Core::destroy() {
  // A second call finds the view null and does nothing.
  if (view == nullptr) return;
  endDocument();
  DisconnectPageControls(*this);
  // The view is marked destroyed before handlers are disconnected and the widget is unparented.
  WebKitWebView* owned = view;
  view = nullptr;
  g_signal_handlers_disconnect_by_data(owned, this);
  // The content manager's script-message handler was connected with this core as its data.
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(owned), this);
  GtkWidget* widget = GTK_WIDGET(owned);
  GtkWidget* parent = gtk_widget_get_parent(widget);
  // Each container is left through its own API: a GtkOverlay's main child differs from its
  // overlays.
  if (parent != nullptr) {
    if (GTK_IS_WINDOW(parent))
      gtk_window_set_child(GTK_WINDOW(parent), nullptr);
    else if (GTK_IS_OVERLAY(parent) && gtk_overlay_get_child(GTK_OVERLAY(parent)) == widget)
      gtk_overlay_set_child(GTK_OVERLAY(parent), nullptr);
    else if (GTK_IS_OVERLAY(parent))
      gtk_overlay_remove_overlay(GTK_OVERLAY(parent), widget);
    else if (GTK_IS_BOX(parent))
      gtk_box_remove(GTK_BOX(parent), widget);
    else
      gtk_widget_unparent(widget);
  }
  // Releases the reference taken with g_object_ref_sink when the view was made.
  g_object_unref(owned);
}

// Destroy may already have run; destroy's null check makes this call a no-op then.
WebKitView::~WebKitView() { Destroy(); }

bool WebKitView::HasPage() const {
  bool has = false;
  (void)uithread::RunHereOrWait(
      [&] { has = core_->view != nullptr && webkit_web_view_get_uri(core_->view) != nullptr; });
  return has;
}

void WebKitView::ToggleInspector() {
  (void)uithread::RunHereOrWait([&] {
    if (core_->view == nullptr) return;
    WebKitWebInspector* inspector = webkit_web_view_get_inspector(core_->view);
    // The inspector's "closed" handler also clears inspectorOpen when the user closes it.
    if (core_->inspectorOpen) {
      webkit_web_inspector_close(inspector);
      core_->inspectorOpen = false;
    } else {
      webkit_web_inspector_show(inspector);
      core_->inspectorOpen = true;
    }
  });
}

std::string WebKitView::CurrentURL() const {
  std::string uri;
  (void)uithread::RunHereOrWait([&] {
    const char* shown = core_->view != nullptr ? webkit_web_view_get_uri(core_->view) : nullptr;
    if (shown != nullptr) uri = shown;
  });
  return uri;
}

bool WebKitView::MaySleep() const {
  bool may = false;
  (void)uithread::RunHereOrWait(
      [&] { may = core_->view != nullptr && core_->calls.empty() && NothingUnderWay(core_->view); });
  return may;
}

bool WebKitView::InspectorOpen() const {
  bool open = false;
  (void)uithread::RunHereOrWait([&] { open = core_->view != nullptr && core_->inspectorOpen; });
  return open;
}

// Right here on the UI thread (a tab closing); from elsewhere once the loop runs it. When the
// loop has ended for good the view goes with the process.
void WebKitView::Destroy() {
  (void)uithread::RunHereOrWait([&] { core_->destroy(); });
}

GtkWidget* WebKitView::Widget() const { return core_->view != nullptr ? GTK_WIDGET(core_->view) : nullptr; }

void WebKitView::OnPageTitle(std::function<TitleChange(const std::string&)> listener) {
  // Listeners are kept in the order they are added and run in that order on every title change.
  core_->titleListeners.push_back(std::move(listener));
}

lumeno::Result<void> WebKitView::Emit(std::string_view event, std::string_view payloadJson) {
  // Checked in order: a destroyed view, an undeclared event, a payload that is not JSON.
  if (core_->view == nullptr) return lumeno::Fail("the web view is destroyed");
  if (!core_->services->HasEvent(event)) return lumeno::Fail(fmt::format("event {} is not declared", event));
  auto payload = bridge::json::Parse(payloadJson);
  if (!payload)
    return lumeno::Fail(fmt::format("the payload of event {} is not JSON: {}", event, payload.error().message));
  // Event "ready" with payload {"a":1} gives {"event":"ready","payload":{"a":1}}. AppendString
  // then quotes it, so the CustomEvent's detail is a string holding that JSON text.
  std::string detail = "{\"event\":";
  bridge::json::AppendString(detail, event);
  detail += ",\"payload\":";
  if (auto written = bridge::json::AppendValue(detail, *payload); !written) return written;
  detail += "}";
  std::string script = "document.dispatchEvent(new CustomEvent('lumeno:event', {detail: ";
  bridge::json::AppendString(script, detail);
  script += "}));";
  // No callback is passed, so errors in the script go unreported; Emit succeeds once evaluation is
  // requested.
  webkit_web_view_evaluate_javascript(core_->view, script.c_str(), static_cast<gssize>(script.size()), "lumeno",
                                      nullptr, nullptr, nullptr, nullptr);
  return {};
}

}  // namespace web
