// The native input window of the page bridge ("数据处理"), drawn with the toolkit.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "bridge/editor_host.h"
#include "platform/gtk/application.h"

namespace appstate {
class Store;
}
namespace ui {
class Context;
}

namespace shell {

// What one editor window shows and answers with; touched on the UI thread only.
struct EditorForm {
  std::string action;
  std::string text;
  std::function<void(bridge::ProcessResult)> answer;
};

// The form's view: the action, a prompt, the input and "确定" / "取消".
void EditorFormView(ui::Context& cx, EditorForm& form, const std::string& accent);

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
  bridge::EditorHandle next_ = 1;
  std::map<bridge::EditorHandle, std::weak_ptr<ui::Window>> windows_;
};

}  // namespace shell
