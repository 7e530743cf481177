// How the bridge reads the JSON pages send: the base reader, told to keep what strict decoding
// needs (repeated members, so the decoders can refuse them with a member path; string bytes that
// are not valid UTF-8), within size and depth limits, with failures worded as pages have always
// received them.
#pragma once

#include <cstddef>
#include <limits>
#include <string_view>

#include "core/error.h"
#include "core/json.h"

namespace bridge::json {

using lumeno::json::Kind;
using lumeno::json::KindName;
using lumeno::json::Member;
using lumeno::json::Value;

struct Limits {
  std::size_t maxBytes = 16u << 20;
  std::size_t maxDepth = 128;
  std::size_t maxValues = std::numeric_limits<std::size_t>::max();
};

// Parses one JSON text followed only by white space. Bytes of 0x80 and above inside strings are
// taken as they are, valid UTF-8 or not; a \u escape of a lone surrogate becomes U+FFFD. Failures
// read "invalid JSON at byte 10: unexpected end of text".
lumeno::Result<Value> Parse(std::string_view text, const Limits& limits = {});

}  // namespace bridge::json
