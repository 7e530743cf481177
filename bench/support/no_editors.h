// An editor host for benchmarks that run the page bridge without a shell: pages that ask for
// the input window are refused.
#pragma once

#include "bridge/editor_host.h"

namespace benchsupport {

class NoEditors : public bridge::EditorHost {
 public:
  lumeno::Result<bridge::EditorHandle> Open(ui::Window*, bridge::EditorRequest,
                                            std::function<void(bridge::ProcessResult)>,
                                            std::function<void()>) override {
    return lumeno::Fail("no input windows in this benchmark");
  }
  void Close(bridge::EditorHandle) override {}
};

}  // namespace benchsupport
