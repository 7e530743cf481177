// The dialogs a page's requests open (its questions, sign-in, permissions): libadwaita message
// dialogs over the page's window that are not modal to it, so only the asking page waits.
#pragma once

#include <adwaita.h>
#include <webkit/webkit.h>

#include <string>
#include <vector>

namespace web {

struct DialogButton {
  const char* id;
  const char* label;
  AdwResponseAppearance appearance = ADW_RESPONSE_DEFAULT;
};

struct PageDialogSpec {
  std::string title;  // the window's title; also its heading unless one is given
  std::string heading;
  std::string body;
  std::vector<DialogButton> buttons;
  const char* defaultButton = nullptr;
  const char* closeButton = nullptr;  // the answer when the dialog is closed without a choice
};

// The window the view is shown in, or null.
GtkWindow* WindowOf(WebKitWebView* view);

// Makes the dialog (not yet shown: connect "response", then gtk_window_present it).
AdwMessageDialog* NewPageDialog(WebKitWebView* view, const PageDialogSpec& spec);

}  // namespace web
