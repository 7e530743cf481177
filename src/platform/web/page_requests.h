// What pages ask of the program (new windows and outside links, dialogs, sign-in, uploads,
// certificates): the signal hooks of each kind live in a file of their own.
#pragma once

#include "platform/web/view_core.h"

namespace web {

void ConnectNewWindowSignals(WebKitView::Core& core);     // new_windows.cpp
void ConnectScriptDialogSignals(WebKitView::Core& core);  // script_dialogs.cpp
void ConnectSignInSignals(WebKitView::Core& core);        // sign_in.cpp
void ConnectUploadSignals(WebKitView::Core& core);        // uploads.cpp
void ConnectPermissionSignals(WebKitView::Core& core);    // permissions.cpp
void ConnectCertificateSignals(WebKitView::Core& core);   // certificates.cpp

// Connects every kind to a new view.
inline void ConnectPageRequestSignals(WebKitView::Core& core) {
  ConnectNewWindowSignals(core);
  ConnectScriptDialogSignals(core);
  ConnectSignInSignals(core);
  ConnectUploadSignals(core);
  ConnectPermissionSignals(core);
  ConnectCertificateSignals(core);
}

}  // namespace web
