// The system's file chooser (GtkFileChooserNative: the desktop portal's chooser where there is
// one, GTK's own dialog elsewhere), modal over a window.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>

namespace gtkp {

struct FileChooserOptions {
  bool save = false;          // a chooser for a new file (with a name field) instead of opening one
  std::string title;          // window title
  std::string suggestedName;  // save: the proposed file name
};

// Shows the chooser and returns at once; `done` runs on the UI thread with the chosen file's path,
// or with nothing when the user cancelled.
void ShowFileChooser(GtkWindow* parent, const FileChooserOptions& options,
                     std::function<void(std::optional<std::string>)> done);

}  // namespace gtkp
