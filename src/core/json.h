// A small strict JSON reader (a DOM that keeps member order and number texts) and the compact
// writing of JSON texts. Used for the configuration file, the bridge's messages and the updater.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.h"

namespace lumeno::json {

enum class Kind { Null, Boolean, Number, String, Array, Object };

struct Member;

// One parsed value. Only the fields of its kind are meaningful.
struct Value {
  Kind kind = Kind::Null;
  // Byte offset of the value's first character in the parsed text, for error messages.
  std::size_t offset = 0;
  bool boolean = false;
  // A string's decoded content, or a number's source text exactly as written ("-1.50e3").
  std::string text;
  std::vector<Value> items;
  // Object members in document order.
  std::vector<Member> members;

  // The last member named exactly `name`, or null (also when this is not an object).
  const Value* Find(std::string_view name) const;
  Value* Find(std::string_view name);

  // Number conversions. Integers must be written without fraction or exponent and fit the type
  // exactly; floats must fit the type's range (values too small to represent become zero).
  Result<std::int64_t> AsInt64() const;
  Result<double> AsDouble() const;
  Result<float> AsFloat() const;
};

// One object member: its decoded name and its value.
struct Member {
  std::string name;
  Value value;
};

// "a string", "an object", … for messages.
std::string_view KindName(Kind kind);

struct ParseOptions {
  // A member name that occurs twice in one object is an error naming the member.
  bool rejectDuplicateNames = true;
  // Invalid UTF-8 (and \u escapes of lone surrogates) is an error; when false, invalid bytes are
  // kept as they are and a lone surrogate escape becomes U+FFFD.
  bool validateUtf8 = true;
  // Arrays and objects nested deeper than this are an error.
  std::size_t maxDepth = 512;
};

// Parses exactly one JSON value, with white space allowed around it. Errors are sentences that
// name the byte offset, e.g. "JSON error at byte 12: expected ':' after the member name".
Result<Value> Parse(std::string_view text, const ParseOptions& options = {});

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view text);

// Appends `text` as a JSON string: in double quotes, escaping only what JSON requires (quote,
// backslash, control characters); other bytes, Chinese text included, are copied unchanged.
void AppendString(std::string& out, std::string_view text);

// The compact text of a value: no white space, members in their order, numbers as written.
std::string Write(const Value& value);

}  // namespace lumeno::json
