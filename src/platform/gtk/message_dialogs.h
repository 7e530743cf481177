// The view's alert dialogs as native message dialogs over a window: one per (id, serial) the
// view lists, answered once with DialogAnswered, closed when the view stops listing it.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/gtk/canvas_input.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/ui/frame_output.h"

namespace gtkp {

class MessageDialogs {
 public:
  explicit MessageDialogs(InputSink sink);
  ~MessageDialogs();
  MessageDialogs(const MessageDialogs&) = delete;
  MessageDialogs& operator=(const MessageDialogs&) = delete;

  // Shows the requests not shown yet as modal dialogs of `parent` and closes the unlisted ones.
  void Update(const std::vector<ui::DialogRequest>& requests, GtkWindow* parent);

 private:
  using Key = std::pair<ui::Id, std::uint64_t>;
  struct Dialog;

  InputSink sink_;
  std::map<Key, std::unique_ptr<Dialog>> dialogs_;
};

}  // namespace gtkp
