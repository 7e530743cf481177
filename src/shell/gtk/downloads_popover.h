// The list of this run's downloads in a GTK popover. A popover is a surface of its own, so it
// shows over the hosted web views, which a list drawn by the toolkit would sit under.
#pragma once

#include "appstate/downloads.h"
#include "platform/gtk/window.h"
#include "platform/ui/geometry.h"

namespace shell {

// Shows the list in `window`, pointing at `anchor` (content coordinates). One list is open at a
// time; it follows the downloads' progress until it closes.
void ShowDownloadsPopover(gtkp::Window& window, ui::Rect anchor, appstate::DownloadList& downloads);

// Gives a web window a title strip with the same downloads button at its end, shown while the
// main window's button would be.
void AddDownloadsButton(gtkp::Window& window, appstate::DownloadList& downloads);

}  // namespace shell
