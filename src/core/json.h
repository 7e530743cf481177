// A small strict JSON reader (a DOM that keeps member order and number texts) and the compact
// writing of JSON texts. Used for the configuration file, the bridge's messages and the updater.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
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
  // A longer text is refused before any of it is read.
  std::size_t maxBytes = std::numeric_limits<std::size_t>::max();
  // More values (members and items count one each, containers included) are an error: each
  // takes about a hundred bytes once read.
  std::size_t maxValues = std::numeric_limits<std::size_t>::max();
};

// Each way a text can fail to be read, so that a caller can word the failure its own way.
enum class Problem {
  TooLarge,             // the text is longer than maxBytes
  TrailingData,         // more than white space after the value
  EndBeforeValue,       // the text ends where a value should start
  UnexpectedCharacter,  // a value cannot start with `subject`
  InvalidLiteral,       // not the literal `subject` ("true", "false", "null")
  NumberDigit,          // no digit after the minus sign
  LeadingZero,
  FractionDigit,  // no digit after the decimal point
  ExponentDigit,
  EndInString,
  ControlCharacter,  // raw control byte `subject` inside a string
  InvalidUtf8,
  EndInEscape,
  InvalidEscape,       // backslash followed by `subject`
  ShortUnicodeEscape,  // fewer than four characters left after \u
  BadUnicodeEscape,    // a character after \u that is not a hexadecimal digit
  LoneSurrogate,
  TooDeep,
  TooManyValues,
  EndInArray,
  ArraySeparator,  // neither ',' nor ']' after an element
  EndBeforeMemberName,
  MemberNameMissing,  // something other than a string where a member name belongs
  DuplicateName,      // the member `subject` occurs twice
  ColonMissing,
  EndInObject,
  ObjectSeparator,  // neither ',' nor '}' after a member
};

// Why and where a text could not be read.
struct SyntaxError {
  Problem problem = Problem::EndBeforeValue;
  // Byte offset of the fault; for TooLarge the first byte past the limit.
  std::size_t offset = 0;
  // What the problem names: the unexpected character, the literal, the repeated member name.
  std::string subject;

  // The reader's own words for the problem, without the offset: "expected ':' after the member name".
  std::string What() const;
};

// Parses exactly one JSON value, with white space allowed around it. Errors are sentences that
// name the byte offset, e.g. "JSON error at byte 12: expected ':' after the member name".
Result<Value> Parse(std::string_view text, const ParseOptions& options = {});

// Parse that also tells a failure's problem and offset apart, in `syntaxError`.
Result<Value> Parse(std::string_view text, const ParseOptions& options, SyntaxError& syntaxError);

// True when `text` is exactly one JSON number, e.g. "-1.5e3" (not "01", "NaN" or " 1").
bool IsNumber(std::string_view text);

// Appends `text` as a JSON string: in double quotes, escaping only what JSON requires (quote,
// backslash, control characters); other bytes, Chinese text included, are copied unchanged.
void AppendString(std::string& out, std::string_view text);

// AppendString without the quotes, for writers that escape more and hand the rest on.
void AppendEscaped(std::string& out, std::string_view text);

enum class MemberOrder { Document, ByName };

// How a value is written. Output is always compact.
struct WriteStyle {
  // Writes one string, quotes included; callers with stricter escaping rules pass their own.
  void (*appendString)(std::string& out, std::string_view text) = &AppendString;
  // ByName sorts each object's members by name (byte order, stable for repeated names).
  MemberOrder memberOrder = MemberOrder::Document;
};

// Appends the text of a value. Fails on a number whose text is not a JSON number, which only a
// value built by hand can hold. The style has no default so that a caller with its own
// AppendValue(out, value) never finds this one by argument lookup.
Result<void> AppendValue(std::string& out, const Value& value, const WriteStyle& style);

// The compact text of a parsed value: no white space, members in their order, numbers as written.
std::string Write(const Value& value);

}  // namespace lumeno::json
