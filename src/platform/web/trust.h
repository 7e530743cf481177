// Which committed documents may call the bridge: "about" and "file" pages, and pages whose
// origin is the view's trusted origin.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace web {

// "scheme://host[:port]" in lower case, or nothing when the URI has no scheme or host.
std::optional<std::string> OriginOf(std::string_view uri);

// Origins compare without regard to letter case; one trailing "/" of a trusted origin is ignored.
bool IsTrusted(std::string_view uri, const std::vector<std::string>& trustedOrigins);

}  // namespace web
