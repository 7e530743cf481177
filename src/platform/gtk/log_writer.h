// Routing the messages of GLib and the libraries on it (GTK, libadwaita, WebKit) to our logger.
#pragma once

namespace gtkp {

// Installs the writer once per process; warnings, criticals and messages become log lines
// "<domain> 警告: <message>", debug and info stay with GLib's own filtering.
void RouteGLibLogs();

}  // namespace gtkp
