// Compact JSON output with the escaping pages and logs rely on: "<", ">" and "&" as \u003c,
// \u003e and \u0026, U+2028 and U+2029 escaped, and every byte that is not part of valid UTF-8
// replaced by U+FFFD, so the output is always valid UTF-8 whatever the input held.
#pragma once

#include <string>
#include <string_view>

#include "bridge/json_reader.h"

namespace bridge::json {

// Appends `text` as a JSON string, quotes included.
void AppendString(std::string& out, std::string_view text);

// Appends a parsed value; object members are written sorted by name (byte order), as a map's
// members are. Fails on a number lexeme that is not valid JSON.
lumeno::Result<void> AppendValue(std::string& out, const Value& value);

}  // namespace bridge::json
