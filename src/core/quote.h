// Quoting of texts for messages: the "%q" form (double quotes, backslash escapes).
#pragma once

#include <string>
#include <string_view>

namespace lumeno {

// Returns the text in double quotes; quotes, backslashes and non-printable characters are written
// as backslash escapes (\n, \t, \x07, \u00a0 …). Valid UTF-8 that is printable stays as it is,
// so Chinese text reads naturally; invalid bytes become \x escapes.
std::string Quote(std::string_view text);

}  // namespace lumeno
