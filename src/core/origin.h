// The one origin of a web address, used both for the origin a web view trusts and for the
// address a page committed, so the two sides are always written the same way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace lumeno {

// "scheme://host[:port]": scheme and host in lower case, an internationalised host in its ASCII
// form, percent escapes of the host decoded, a trailing dot of the host dropped, an IP v6 literal
// in brackets, and the port only when it is not the scheme's default (80 for http and ws, 443
// for https and wss). Fails when the address does not parse or has no scheme or host.
Result<std::string> UrlOrigin(std::string_view url);

// Whether a page at `uri` may call native services: "about" and "file" pages always, others when
// their origin equals one of `trustedOrigins` (compared without regard to letter case, one
// trailing "/" of a trusted origin ignored).
bool OriginTrusted(std::string_view uri, const std::vector<std::string>& trustedOrigins);

}  // namespace lumeno
