// The page bridge's input window ("数据处理") as a view: display-free, so that it is tested by
// label like the main window; src/shell/gtk/editor_window opens it in a native window.
#pragma once

#include <functional>
#include <string>

#include "bridge/requests.h"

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

}  // namespace shell
