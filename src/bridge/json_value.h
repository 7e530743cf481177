// A JSON document tree that keeps what strict decoding needs: members in their order, duplicate
// members, number lexemes as written, and string bytes that are not valid UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace bridge::json {

enum class Kind { Null, Bool, Number, String, Array, Object };

struct Member;

struct Value {
  Kind kind = Kind::Null;
  bool boolean = false;
  // The number's lexeme for Number, the decoded bytes for String.
  std::string text;
  std::vector<Value> items;
  // Object members in document order; a name may occur more than once.
  std::vector<Member> members;
};

struct Member {
  std::string name;
  Value value;
};

struct Limits {
  std::size_t maxBytes = 16u << 20;
  std::size_t maxDepth = 128;
};

// Parses one JSON text (RFC 8259) followed only by whitespace. Bytes of 0x80 and above inside
// strings are taken as they are, valid UTF-8 or not; \u escapes are decoded to UTF-8, a lone
// surrogate becoming U+FFFD.
lumeno::Result<Value> Parse(std::string_view text, const Limits& limits = {});

// "a string", "an object" … for error texts.
std::string_view KindName(Kind kind);

}  // namespace bridge::json
