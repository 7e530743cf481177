// What keeps a web view from being put to sleep besides the page's waiting calls: a form the
// user edited and has not sent, a download under way, sound playing.
#pragma once

#include <webkit/webkit.h>

namespace web {

// Watches `view` for edited forms through a script in the isolated `world` that tells
// `manager`. Once per view, before its first page, on the UI thread.
void WatchFormEdits(WebKitUserContentManager* manager, WebKitWebView* view, const char* world);

// Counts the downloads each view of `session` has running. Once per run, on the UI thread.
void WatchDownloads(WebKitNetworkSession* session);

// True when `view` has no edited form, no download under way and plays no sound.
bool NothingUnderWay(WebKitWebView* view);

}  // namespace web
