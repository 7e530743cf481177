// HTTP sign-in (Basic, Digest, NTLM, Negotiate: whatever the engine offers) in a dialog with the
// host and realm. Remembered passwords go to the desktop's secret store through the engine's own
// credential storage, never into our files.
#include <fmt/format.h>

#include <map>
#include <memory>
#include <string>

#include "platform/web/page_dialog.h"
#include "platform/web/page_requests.h"

namespace web {
namespace {

// The user name last typed per host, so that a retry does not make the user type it again.
// Held for the run only; passwords are never kept here.
std::map<std::string, std::string>& lastUserNames() {
  static std::map<std::string, std::string> names;
  return names;
}

// Created when the dialog opens and deleted in onResponse. A non-zero cancelledHandler means the
// request still awaits an answer; zero means the engine cancelled it and only its reference
// remains to drop.
struct PendingSignIn {
  std::string host;
  WebKitAuthenticationRequest* request = nullptr;  // owned reference
  GtkWidget* window = nullptr;
  GtkWidget* user = nullptr;
  GtkWidget* password = nullptr;
  GtkWidget* remember = nullptr;  // absent when the engine cannot store credentials
  gulong cancelledHandler = 0;
};

// Clears the handler id before closing the window, so the close response that follows only
// releases the request and does not answer it.
void onRequestCancelled(WebKitAuthenticationRequest*, gpointer data) {
  auto* pending = static_cast<PendingSignIn*>(data);
  g_signal_handler_disconnect(pending->request, pending->cancelledHandler);
  pending->cancelledHandler = 0;
  gtk_window_close(GTK_WINDOW(pending->window));
}

void onResponse(AdwMessageDialog*, const char* response, gpointer data) {
  std::unique_ptr<PendingSignIn> pending(static_cast<PendingSignIn*>(data));
  // Answers only a request that is still live; after an engine cancel, only the unref below runs.
  if (pending->cancelledHandler != 0) {
    g_signal_handler_disconnect(pending->request, pending->cancelledHandler);
    if (g_strcmp0(response, "sign-in") == 0) {
      bool remember = pending->remember != nullptr && gtk_check_button_get_active(GTK_CHECK_BUTTON(pending->remember));
      // Without the remember box ticked, the credential is kept for the session only.
      WebKitCredential* credential = webkit_credential_new(
          gtk_editable_get_text(GTK_EDITABLE(pending->user)), gtk_editable_get_text(GTK_EDITABLE(pending->password)),
          remember ? WEBKIT_CREDENTIAL_PERSISTENCE_PERMANENT : WEBKIT_CREDENTIAL_PERSISTENCE_FOR_SESSION);
      // Stored even if the password proves wrong, so that the retry dialog starts with the same
      // name.
      lastUserNames()[pending->host] = gtk_editable_get_text(GTK_EDITABLE(pending->user));
      webkit_authentication_request_authenticate(pending->request, credential);
      webkit_credential_free(credential);
    } else {
      webkit_authentication_request_cancel(pending->request);
    }
  }
  g_object_unref(pending->request);
}

// Places a right-aligned label in column 0 and the expanding field in column 1 of the row, and
// returns the field so the caller can keep it.
GtkWidget* labelled(GtkWidget* grid, int row, const char* text, GtkWidget* field) {
  GtkWidget* label = gtk_label_new(text);
  gtk_label_set_xalign(GTK_LABEL(label), 1);
  gtk_grid_attach(GTK_GRID(grid), label, 0, row, 1, 1);
  gtk_widget_set_hexpand(field, TRUE);
  gtk_grid_attach(GTK_GRID(grid), field, 1, row, 1, 1);
  return field;
}

// Claims every authentication request by returning TRUE and answers it later from the dialog's
// response.
gboolean onAuthenticate(WebKitWebView* view, WebKitAuthenticationRequest* request, gpointer) {
  std::string host = webkit_authentication_request_get_host(request);
  const char* realm = webkit_authentication_request_get_realm(request);
  std::string body = realm != nullptr && *realm != '\0' ? fmt::format("{} 要求登录：“{}”", host, realm)
                                                        : fmt::format("{} 要求登录", host);
  // For a proxy, this text replaces the realm text, because the host is then the proxy's.
  if (webkit_authentication_request_is_for_proxy(request)) body = fmt::format("代理服务器 {} 要求登录", host);

  AdwMessageDialog* adw =
      NewPageDialog(view, {.title = "登录",
                           .body = body,
                           .buttons = {{"cancel", "取消"}, {"sign-in", "登录", ADW_RESPONSE_SUGGESTED}},
                           .defaultButton = "sign-in",
                           .closeButton = "cancel"});
  GtkWidget* window = GTK_WIDGET(adw);
  auto* pending = new PendingSignIn{
      .host = host, .request = WEBKIT_AUTHENTICATION_REQUEST(g_object_ref(request)), .window = window};
  GtkWidget* grid = gtk_grid_new();
  gtk_grid_set_row_spacing(GTK_GRID(grid), 8);
  gtk_grid_set_column_spacing(GTK_GRID(grid), 8);
  int row = 0;
  // On a retry, an error line spanning both columns goes above the fields and pushes them down one
  // row.
  if (webkit_authentication_request_is_retry(request)) {
    GtkWidget* wrong = gtk_label_new("用户名或密码不正确");
    gtk_widget_add_css_class(wrong, "error");
    gtk_grid_attach(GTK_GRID(grid), wrong, 0, row++, 2, 1);
  }
  pending->user = labelled(grid, row++, "用户名", gtk_entry_new());
  pending->password = labelled(grid, row++, "密码", gtk_password_entry_new());
  // Enter in either field triggers the default "sign-in" response.
  gtk_entry_set_activates_default(GTK_ENTRY(pending->user), TRUE);
  g_object_set(pending->password, "activates-default", TRUE, nullptr);
  // The host's last typed name goes in first; a credential the engine proposes then overrides it
  // and fills the password as well.
  if (auto last = lastUserNames().find(host); last != lastUserNames().end())
    gtk_editable_set_text(GTK_EDITABLE(pending->user), last->second.c_str());
  if (WebKitCredential* proposed = webkit_authentication_request_get_proposed_credential(request)) {
    if (const char* user = webkit_credential_get_username(proposed))
      gtk_editable_set_text(GTK_EDITABLE(pending->user), user);
    if (webkit_credential_has_password(proposed))
      gtk_editable_set_text(GTK_EDITABLE(pending->password), webkit_credential_get_password(proposed));
    webkit_credential_free(proposed);
  }
  // The remember box exists only when the engine can save credentials, and onResponse treats its
  // absence as unticked.
  if (webkit_authentication_request_can_save_credentials(request)) {
    pending->remember = gtk_check_button_new_with_label("记住密码");
    gtk_grid_attach(GTK_GRID(grid), pending->remember, 1, row++, 1, 1);
  }
  adw_message_dialog_set_extra_child(adw, grid);

  // The id is kept so that either handler can disconnect it, and its being zero is what tells
  // onResponse the request was cancelled.
  pending->cancelledHandler = g_signal_connect(request, "cancelled", G_CALLBACK(&onRequestCancelled), pending);
  g_signal_connect(window, "response", G_CALLBACK(&onResponse), pending);
  gtk_window_present(GTK_WINDOW(window));
  gtk_widget_grab_focus(pending->user);
  return TRUE;
}

}  // namespace

// The Core is passed as user data, but onAuthenticate does not use it; it needs only the view.
void ConnectSignInSignals(WebKitView::Core& core) {
  g_signal_connect(core.view, "authenticate", G_CALLBACK(&onAuthenticate), &core);
}

}  // namespace web
