// Opens the input form of the page bridge in a small native window of its own.
#include "shell/gtk/editor_window.h"
#include "core/try.h"

#include "appstate/store.h"
#include "platform/glib/ui_thread.h"
#include "platform/gtk/window.h"

namespace shell {

// Builds the form from the request, creates its window and records that window under a fresh
// handle. The form is shared by the view closure, so it lives as long as the window's view.
lumeno::Result<bridge::EditorHandle> EditorWindows::Open(ui::Window* parent, bridge::EditorRequest request,
                                                         std::function<void(bridge::ProcessResult)> answer,
                                                         std::function<void()> onClosed) {
  auto form = std::make_shared<EditorForm>();
  form->action = std::move(request.action);
  form->text = std::move(request.payload);
  form->answer = std::move(answer);

  gtkp::WindowOptions options;
  options.title = "数据处理";
  options.width = 460;
  options.height = 300;
  options.resizable = false;
  // The window is modal only when there is a parent, and it is owned only when that parent is a
  // GTK window.
  options.modal = parent != nullptr;
  if (gtkp::Window* owner = gtkp::AsGtkWindow(parent)) options.parent = owner->shared_from_this();
  // The view reads the accent on every draw through the store pointer, so a changed accent shows
  // on the next frame.
  const appstate::Store* store = &store_;
  options.view = [form, store](ui::Context& cx) { EditorFormView(cx, *form, store->Settings.Accent); };

  // From the call's worker thread the backend creates the window on the UI thread and waits.
  auto created = application_.CreateWindow(std::move(options));
  // If creation fails, the error is returned and no handle is used up.
  LUMENO_TRY(created);
  std::shared_ptr<gtkp::Window> window = *created;
  window->OnClosed(std::move(onClosed));

  // The lock guards only the counter and the map, which Close also uses.
  std::lock_guard lock(mutex_);
  bridge::EditorHandle handle = next_++;
  // The window is held weakly, so the map never keeps a closed window alive.
  windows_[handle] = window;
  return handle;
}

// An unknown or already closed handle returns at once. The entry is removed under the lock, and
// closing is posted to the UI thread, where the window is checked again because it may have closed
// in the meantime.
void EditorWindows::Close(bridge::EditorHandle handle) {
  std::weak_ptr<ui::Window> window;
  {
    std::lock_guard lock(mutex_);
    auto found = windows_.find(handle);
    if (found == windows_.end()) return;
    window = found->second;
    windows_.erase(found);
  }
  uithread::Post([window] {
    if (auto open = window.lock(); open && !open->IsDestroyed()) open->Close();
  });
}

}  // namespace shell
