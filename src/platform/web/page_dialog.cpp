/*
 * Builds the libadwaita message dialog for a page's request from a PageDialogSpec, sets it over
 * the window that hosts the view, and leaves it unshown so the caller can connect "response"
 * before presenting it.
 */
#include "platform/web/page_dialog.h"

namespace web {

GtkWindow* WindowOf(WebKitWebView* view) {
  GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(view));
  return root != nullptr && GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr;
}

AdwMessageDialog* NewPageDialog(WebKitWebView* view, const PageDialogSpec& spec) {
  // An empty heading falls back to the title, so a spec with only a title shows that text as both
  // window title and heading.
  const std::string& heading = spec.heading.empty() ? spec.title : spec.heading;
  auto* dialog = ADW_MESSAGE_DIALOG(adw_message_dialog_new(WindowOf(view), heading.c_str(), spec.body.c_str()));
  gtk_window_set_title(GTK_WINDOW(dialog), spec.title.c_str());
  for (const DialogButton& button : spec.buttons) {
    adw_message_dialog_add_response(dialog, button.id, button.label);
    adw_message_dialog_set_response_appearance(dialog, button.id, button.appearance);
  }
  if (spec.defaultButton != nullptr) adw_message_dialog_set_default_response(dialog, spec.defaultButton);
  if (spec.closeButton != nullptr) adw_message_dialog_set_close_response(dialog, spec.closeButton);
  // Only the page that asked waits for the answer; other tabs and windows stay usable.
  gtk_window_set_modal(GTK_WINDOW(dialog), FALSE);
  return dialog;
}

}  // namespace web
