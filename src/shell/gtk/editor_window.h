// The native windows of the page bridge's input form (shell/editor_form).
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "bridge/editor_host.h"
#include "platform/gtk/application.h"
#include "shell/editor_form.h"

namespace appstate {
class Store;
}

namespace shell {

// Implements EditorHost with native GTK windows, and reads the accent from the store on each draw.
// mutex_ guards next_ and windows_, which Open and Close both change.
class EditorWindows : public bridge::EditorHost {
 public:
  EditorWindows(gtkp::Application& application, const appstate::Store& store)
      : application_(application), store_(store) {}

  lumeno::Result<bridge::EditorHandle> Open(ui::Window* parent, bridge::EditorRequest request,
                                            std::function<void(bridge::ProcessResult)> answer,
                                            std::function<void()> onClosed) override;
  void Close(bridge::EditorHandle handle) override;

 private:
  gtkp::Application& application_;
  const appstate::Store& store_;
  std::mutex mutex_;
  // The next handle to give out. It starts at 1, so issued handles are never 0.
  bridge::EditorHandle next_ = 1;
  // The open windows by handle. Close erases entries; the map holds only weak references.
  std::map<bridge::EditorHandle, std::weak_ptr<ui::Window>> windows_;
};

}  // namespace shell
