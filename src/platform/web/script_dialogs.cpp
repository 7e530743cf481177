// The page's alert, confirm, prompt and leave-page questions as dialogs in the theme, with
// Chinese buttons and the page's host as title. They are not modal: the asking page waits for
// its answer, the other tabs and windows stay usable. From the third dialog of one document on,
// a check box lets the user silence the page.
#include <memory>
#include <string>

#include "platform/web/page_dialog.h"
#include "platform/web/page_requests.h"

namespace web {
namespace {

using Core = WebKitView::Core;

struct PendingDialog {
  std::weak_ptr<Core> core;
  WebKitScriptDialog* dialog = nullptr;  // owned reference, answered once
  GtkWidget* window = nullptr;
  GtkWidget* entry = nullptr;       // prompt only
  GtkWidget* stopAsking = nullptr;  // from the third dialog on
  WebKitWebView* view = nullptr;    // weak: a closed tab or window answers "cancel"
};

std::string hostOf(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  g_autoptr(GUri) parsed = uri != nullptr ? g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr) : nullptr;
  const char* host = parsed != nullptr ? g_uri_get_host(parsed) : nullptr;
  return host != nullptr && *host != '\0' ? host : "网页";
}

void onViewGone(gpointer data, GObject*) {
  auto* pending = static_cast<PendingDialog*>(data);
  pending->view = nullptr;
  // Closing answers with the close response: cancelled.
  gtk_window_close(GTK_WINDOW(pending->window));
}

void onResponse(AdwMessageDialog*, const char* response, gpointer data) {
  std::unique_ptr<PendingDialog> pending(static_cast<PendingDialog*>(data));
  if (pending->view != nullptr) g_object_weak_unref(G_OBJECT(pending->view), &onViewGone, pending.get());
  bool accepted = g_strcmp0(response, "ok") == 0 || g_strcmp0(response, "leave") == 0;
  switch (webkit_script_dialog_get_dialog_type(pending->dialog)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      webkit_script_dialog_confirm_set_confirmed(pending->dialog, accepted);
      break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
      // Not setting a text answers null, as a cancelled prompt does.
      if (accepted)
        webkit_script_dialog_prompt_set_text(pending->dialog, gtk_editable_get_text(GTK_EDITABLE(pending->entry)));
      break;
    case WEBKIT_SCRIPT_DIALOG_ALERT: break;
  }
  if (pending->stopAsking != nullptr && gtk_check_button_get_active(GTK_CHECK_BUTTON(pending->stopAsking))) {
    if (auto core = pending->core.lock()) core->dialogsSilenced = true;
  }
  webkit_script_dialog_close(pending->dialog);
  webkit_script_dialog_unref(pending->dialog);
}

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer core) {
  // A new document starts with a clean slate.
  if (event != WEBKIT_LOAD_COMMITTED) return;
  static_cast<Core*>(core)->dialogsAsked = 0;
  static_cast<Core*>(core)->dialogsSilenced = false;
}

gboolean onScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer core) {
  return static_cast<Core*>(core)->onScriptDialog(dialog);
}

}  // namespace

void ConnectScriptDialogSignals(Core& core) {
  g_signal_connect(core.view, "script-dialog", G_CALLBACK(&onScriptDialog), &core);
  g_signal_connect(core.view, "load-changed", G_CALLBACK(&onLoadChanged), &core);
}

gboolean Core::onScriptDialog(WebKitScriptDialog* dialog) {
  WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
  if (dialogsSilenced) {
    // Answered at once as the user asked: nothing confirmed, no text, and leaving allowed so a
    // silenced page cannot keep the user on it.
    if (type == WEBKIT_SCRIPT_DIALOG_CONFIRM) webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
    if (type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
    return TRUE;
  }
  ++dialogsAsked;
  std::string body = type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM ? "此页面可能有尚未保存的内容。确定要离开吗？"
                                                                        : webkit_script_dialog_get_message(dialog);
  PageDialogSpec spec{.title = hostOf(view), .body = body};
  switch (type) {
    case WEBKIT_SCRIPT_DIALOG_ALERT:
      spec.buttons = {{"ok", "确定"}};
      spec.defaultButton = spec.closeButton = "ok";
      break;
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      spec.buttons = {{"cancel", "留下"}, {"leave", "离开", ADW_RESPONSE_DESTRUCTIVE}};
      spec.defaultButton = spec.closeButton = "cancel";
      break;
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
      spec.buttons = {{"cancel", "取消"}, {"ok", "确定", ADW_RESPONSE_SUGGESTED}};
      spec.defaultButton = "ok";
      spec.closeButton = "cancel";
      break;
  }
  AdwMessageDialog* adw = NewPageDialog(view, spec);
  GtkWidget* window = GTK_WIDGET(adw);
  auto* pending = new PendingDialog{
      .core = weak_from_this(), .dialog = webkit_script_dialog_ref(dialog), .window = window, .view = view};

  GtkWidget* extra = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
  if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
    pending->entry = gtk_entry_new();
    gtk_editable_set_text(GTK_EDITABLE(pending->entry), webkit_script_dialog_prompt_get_default_text(dialog));
    gtk_entry_set_activates_default(GTK_ENTRY(pending->entry), TRUE);
    gtk_box_append(GTK_BOX(extra), pending->entry);
  }
  if (dialogsAsked >= 3) {
    pending->stopAsking = gtk_check_button_new_with_label("阻止此页面继续弹出对话框");
    gtk_box_append(GTK_BOX(extra), pending->stopAsking);
  }
  if (gtk_widget_get_first_child(extra) != nullptr) adw_message_dialog_set_extra_child(adw, extra);

  g_object_weak_ref(G_OBJECT(view), &onViewGone, pending);
  g_signal_connect(window, "response", G_CALLBACK(&onResponse), pending);
  gtk_window_present(GTK_WINDOW(window));
  return TRUE;
}

}  // namespace web
