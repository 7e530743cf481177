// Quoting of texts for messages: the "%q" form (double quotes, backslash escapes).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lumeno {

// Returns the text in double quotes; quotes, backslashes and non-printable characters are written
// as backslash escapes (\n, \t, \x07, \u00a0 …). Valid UTF-8 that is printable stays as it is,
// so Chinese text reads naturally; invalid bytes become \x escapes.
std::string Quote(std::string_view text);

// Text that a page or a server supplied, made safe for one log line: characters that are not
// printable (line breaks included) are escaped as Quote does, and a text longer than `keep` bytes
// is cut there and ends with "…(共 N 字节)", its whole length.
std::string ClipForLog(std::string_view text, std::size_t keep = 300);

}  // namespace lumeno
