// The panel the page area shows instead of a page that cannot be shown: a title, the host, the
// reason in plain Chinese with the engine's own words beneath, and the actions a user can take.
// A failed load fills it here (LoadFailurePanel); a refused server certificate fills it with
// what the certificate says and the action that trusts it.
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

// What a user can do about a failed load.
struct FailureActions {
  std::function<void()> reload;
  std::function<void()> openInBrowser;
  std::function<void()> trustCertificate;  // a refused certificate only
};

// "无法打开此页面" with "重新加载" (the default) and "在浏览器中打开". A refused certificate
// shows "此网站的证书不受信任" (or "…已更换" when another one was trusted before) with its
// subject, issuer, validity, fingerprint and reasons, and "信任此证书（仅此主机）" besides.
ErrorPanelContent LoadFailurePanel(const ui::LoadFailure& failure, FailureActions actions);

}  // namespace shell
