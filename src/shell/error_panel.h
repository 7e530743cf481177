// The panel the page area shows instead of a page that cannot be shown: a title, the host, the
// reason in plain Chinese with the engine's own words beneath, and the actions a user can take.
// A failed load fills it here (LoadFailurePanel); other refusals (an untrusted certificate) fill
// the same panel with their own title, details (`extra`) and actions.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/handles.h"

namespace ui {
class Context;
}

namespace shell {

struct PanelAction {
  std::string label;
  bool primary = false;       // the default action: drawn as the primary button, run by Enter
  std::function<void()> run;  // runs once the frame is built
};

struct ErrorPanelContent {
  std::string title;
  std::string host;
  std::string reason;                       // one line a user understands
  std::string detail;                       // the engine's own message, in small text
  std::function<void(ui::Context&)> extra;  // more content under the reason, may be empty
  std::vector<PanelAction> actions;
};

// Builds the panel into the current parent; it grows to fill the page area.
void ErrorPanel(ui::Context& cx, const ErrorPanelContent& content);

// One line per kind of load failure.
std::string_view FailureReason(ui::LoadFailureKind kind);

// "无法打开此页面" with "重新加载" (the default) and "在浏览器中打开".
ErrorPanelContent LoadFailurePanel(const ui::LoadFailure& failure, std::function<void()> reload,
                                   std::function<void()> openInBrowser);

}  // namespace shell
