// The native input window that OpenEditor shows, as the bridge sees it. The shell implements it
// with the UI toolkit; tests use a fake.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "bridge/requests.h"
#include "core/error.h"
#include "platform/ui/handles.h"

namespace bridge {

struct EditorRequest {
  std::string action;   // shown after "动作："
  std::string payload;  // the initial text of the input
};

using EditorHandle = std::uint64_t;

class EditorHost {
 public:
  virtual ~EditorHost() = default;

  // Called on a worker thread. Creates the modal window "数据处理" (content 460 × 300, not
  // resizable, modal to `parent` when there is one, centred) on the UI thread and waits until it
  // exists. Its "确定" calls answer({true, text}); "取消" calls answer({false, "已取消"}); when
  // the window is gone, by any means, it calls onClosed. Both run on the UI thread and may run
  // after the call has returned.
  virtual lumeno::Result<EditorHandle> Open(ui::Window* parent, EditorRequest request,
                                            std::function<void(ProcessResult)> answer,
                                            std::function<void()> onClosed) = 0;

  // Called on a worker thread: posts the closing of the window to the UI thread and returns
  // without waiting. Closing a window that is already gone does nothing.
  virtual void Close(EditorHandle handle) = 0;
};

}  // namespace bridge
