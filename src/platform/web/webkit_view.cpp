#include "platform/web/webkit_view.h"

#include <fmt/format.h>

#include "bridge/json_writer.h"
#include "bridge/message.h"
#include "core/log.h"
#include "platform/web/trust.h"
#include "platform/web/ui_thread.h"
#include "platform/web/view_core.h"

namespace web {
namespace {

void replyWith(WebKitScriptMessageReply* reply, JSCContext* context, const std::string& text) {
  g_autoptr(JSCValue) value = jsc_value_new_string(context, text.c_str());
  webkit_script_message_reply_return_value(reply, value);
}

}  // namespace

void WebKitView::Core::endDocument() {
  document.request_stop();
  document = std::stop_source();
  // The calls of the old document are cancelled through their link; their replies are dropped.
  calls.clear();
}

void WebKitView::Core::onLoadChanged(WebKitLoadEvent event) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  endDocument();
  ++generation;
  const char* uri = webkit_web_view_get_uri(view);
  trusted = uri != nullptr && IsTrusted(uri, trustedOrigins);
}

gboolean WebKitView::Core::onScriptMessage(JSCValue* message, WebKitScriptMessageReply* reply) {
  g_autofree char* text = jsc_value_is_string(message) ? jsc_value_to_string(message) : nullptr;
  auto parsed = text != nullptr ? bridge::ParsePageMessage(text)
                                : lumeno::Result<bridge::PageMessage>(lumeno::Fail("the message is not a string"));
  if (!parsed) {
    lumeno::log::Printf("无法解析网页发来的消息: {}", parsed.error().message);
    return FALSE;  // no reply
  }
  JSCContext* context = jsc_value_get_context(message);

  if (std::holds_alternative<bridge::HelloMessage>(*parsed)) {
    replyWith(reply, context, bridge::EncodeHelloReply(generation));
    return TRUE;
  }
  if (auto* cancel = std::get_if<bridge::CancelMessage>(&*parsed)) {
    if (cancel->generation == generation) {
      if (auto found = calls.find(cancel->id); found != calls.end()) found->second->stop.request_stop();
    }
    g_autoptr(JSCValue) nothing = jsc_value_new_null(context);
    webkit_script_message_reply_return_value(reply, nothing);
    return TRUE;
  }

  auto& call = std::get<bridge::CallMessage>(*parsed);
  std::uint64_t id = call.id;
  // A document that is no longer current gets nothing: its page is gone or will reject itself.
  if (call.generation != generation) return FALSE;
  if (!trusted) {
    const char* uri = webkit_web_view_get_uri(view);
    std::string origin = OriginOf(uri != nullptr ? uri : "").value_or(uri != nullptr ? uri : "");
    replyWith(reply, context,
              bridge::EncodeCallFailure(call.id, fmt::format("this page ({}) may not call the application's native methods", origin)));
    return TRUE;
  }

  auto pending = std::make_shared<PendingCall>();
  pending->generation = generation;
  pending->reply = webkit_script_message_reply_ref(reply);
  pending->context = JSC_CONTEXT(g_object_ref(context));
  pending->link.emplace(document.get_token(), StopChild{pending->stop});
  calls[call.id] = pending;

  bridge::CallContext callContext{.stop = pending->stop.get_token(), .callingWindow = window};
  std::weak_ptr<Core> weak = weak_from_this();
  auto started = workers->Run([services = services, callContext = std::move(callContext), call = std::move(call),
                               generation = generation, weak]() mutable {
    auto result = services->Call(callContext, call.key, call.arguments);
    RunOnUI([weak, id = call.id, generation, result = std::move(result)] {
      if (auto core = weak.lock()) core->finishCall(id, generation, result);
    });
  });
  if (!started) finishCall(id, generation, lumeno::Unexpected(started.error()));
  return TRUE;
}

void WebKitView::Core::finishCall(std::uint64_t id, std::uint64_t callGeneration,
                                  const lumeno::Result<std::string>& result) {
  if (view == nullptr || callGeneration != generation) return;
  auto found = calls.find(id);
  if (found == calls.end()) return;
  std::shared_ptr<PendingCall> pending = std::move(found->second);
  calls.erase(found);
  std::string reply = result ? bridge::EncodeCallSuccess(id, *result) : bridge::EncodeCallFailure(id, result.error().message);
  replyWith(pending->reply, pending->context, reply);
}

void WebKitView::Core::onTitleChanged() {
  const char* title = webkit_web_view_get_title(view);
  std::string text = title != nullptr ? title : "";
  for (auto& listener : titleListeners) {
    if (listener(text) == TitleChange::Cancel) return;
  }
  GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(view));
  if (root != nullptr && GTK_IS_WINDOW(root)) gtk_window_set_title(GTK_WINDOW(root), text.c_str());
}

void WebKitView::Core::destroy() {
  if (view == nullptr) return;
  endDocument();
  WebKitWebView* owned = view;
  view = nullptr;
  g_signal_handlers_disconnect_by_data(owned, this);
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(owned), this);
  GtkWidget* widget = GTK_WIDGET(owned);
  GtkWidget* parent = gtk_widget_get_parent(widget);
  if (parent != nullptr) {
    if (GTK_IS_WINDOW(parent)) gtk_window_set_child(GTK_WINDOW(parent), nullptr);
    else if (GTK_IS_OVERLAY(parent) && gtk_overlay_get_child(GTK_OVERLAY(parent)) == widget) gtk_overlay_set_child(GTK_OVERLAY(parent), nullptr);
    else if (GTK_IS_OVERLAY(parent)) gtk_overlay_remove_overlay(GTK_OVERLAY(parent), widget);
    else if (GTK_IS_BOX(parent)) gtk_box_remove(GTK_BOX(parent), widget);
    else gtk_widget_unparent(widget);
  }
  g_object_unref(owned);
}

WebKitView::~WebKitView() { Destroy(); }

bool WebKitView::HasPage() const {
  bool has = false;
  RunOnUISync([&] { has = core_->view != nullptr && webkit_web_view_get_uri(core_->view) != nullptr; });
  return has;
}

void WebKitView::ToggleInspector() {
  RunOnUISync([&] {
    if (core_->view == nullptr) return;
    WebKitWebInspector* inspector = webkit_web_view_get_inspector(core_->view);
    if (core_->inspectorOpen) {
      webkit_web_inspector_close(inspector);
      core_->inspectorOpen = false;
    } else {
      webkit_web_inspector_show(inspector);
      core_->inspectorOpen = true;
    }
  });
}

bool WebKitView::InspectorOpen() const {
  bool open = false;
  RunOnUISync([&] { open = core_->view != nullptr && core_->inspectorOpen; });
  return open;
}

void WebKitView::Destroy() { RunOnUISync([&] { core_->destroy(); }); }

GtkWidget* WebKitView::Widget() const { return core_->view != nullptr ? GTK_WIDGET(core_->view) : nullptr; }

void WebKitView::OnPageTitle(std::function<TitleChange(const std::string&)> listener) {
  core_->titleListeners.push_back(std::move(listener));
}

lumeno::Result<void> WebKitView::Emit(std::string_view event, std::string_view payloadJson) {
  if (core_->view == nullptr) return lumeno::Fail("the web view is destroyed");
  if (!core_->services->HasEvent(event)) return lumeno::Fail(fmt::format("event {} is not declared", event));
  auto payload = bridge::json::Parse(payloadJson);
  if (!payload) return lumeno::Fail(fmt::format("the payload of event {} is not JSON: {}", event, payload.error().message));
  std::string detail = "{\"event\":";
  bridge::json::AppendString(detail, event);
  detail += ",\"payload\":";
  if (auto written = bridge::json::AppendValue(detail, *payload); !written) return written;
  detail += "}";
  std::string script = "document.dispatchEvent(new CustomEvent('lumeno:event', {detail: ";
  bridge::json::AppendString(script, detail);
  script += "}));";
  webkit_web_view_evaluate_javascript(core_->view, script.c_str(), static_cast<gssize>(script.size()), "lumeno",
                                      nullptr, nullptr, nullptr, nullptr);
  return {};
}

}  // namespace web
