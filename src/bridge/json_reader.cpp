// The bridge's reading options and its wording of reader failures. Pages show these texts and
// pass them on, so they keep their own short phrases; problems without one use the reader's.
#include "bridge/json_reader.h"

#include <fmt/format.h>

namespace bridge::json {
namespace {

using lumeno::json::Problem;
using lumeno::json::SyntaxError;

// Maps each reader problem to the bridge's own wording. The depth and value-count phrases include
// the configured limit, for example "nesting is deeper than 128 levels" with the defaults.
// Problems without a bridge phrase, and any problem value not listed, fall through to the reader's
// own text from What().
std::string phrase(const SyntaxError& error, const Limits& limits) {
  switch (error.problem) {
    case Problem::TrailingData: return "unexpected text after the JSON value";
    case Problem::EndBeforeValue: return "unexpected end of text";
    // An unexpected first character and a missing digit where a number starts are worded the same
    // for pages.
    case Problem::UnexpectedCharacter:
    case Problem::NumberDigit: return "expected a value";
    case Problem::InvalidLiteral: return "unknown literal";
    case Problem::FractionDigit: return "expected digits after '.'";
    case Problem::ExponentDigit: return "expected digits in an exponent";
    case Problem::EndInString: return "unterminated string";
    case Problem::ControlCharacter: return "control character in a string";
    case Problem::EndInEscape: return "unterminated escape";
    case Problem::InvalidEscape: return "unknown escape";
    case Problem::ShortUnicodeEscape: return "short \\u escape";
    case Problem::BadUnicodeEscape: return "bad hexadecimal digit in a \\u escape";
    case Problem::TooDeep: return fmt::format("nesting is deeper than {} levels", limits.maxDepth);
    case Problem::TooManyValues: return fmt::format("more than {} values", limits.maxValues);
    case Problem::EndInArray: return "unexpected end of text in an array";
    case Problem::ArraySeparator: return "expected ',' or ']'";
    case Problem::EndBeforeMemberName:
    case Problem::MemberNameMissing: return "expected a member name";
    case Problem::ColonMissing: return "expected ':'";
    case Problem::EndInObject: return "unexpected end of text in an object";
    case Problem::ObjectSeparator: return "expected ',' or '}'";
    case Problem::TooLarge:
    case Problem::LeadingZero:
    case Problem::InvalidUtf8:
    case Problem::LoneSurrogate:
    case Problem::DuplicateName: break;
  }
  return error.What();
}

}  // namespace

lumeno::Result<Value> Parse(std::string_view text, const Limits& limits) {
  // Repeated names are kept and string bytes go unchecked, so the decoders that follow can refuse
  // duplicates with a member path and still see the raw bytes.
  const lumeno::json::ParseOptions options{
      .rejectDuplicateNames = false,
      .validateUtf8 = false,
      .maxDepth = limits.maxDepth,
      .maxBytes = limits.maxBytes,
      .maxValues = limits.maxValues,
  };
  SyntaxError error;
  auto value = lumeno::json::Parse(text, options, error);
  if (value) return value;
  // An oversized text gets its own message with both byte counts instead of an offset, for example
  // 20000000 bytes against the default of 16777216.
  if (error.problem == Problem::TooLarge) {
    return lumeno::Fail(
        fmt::format("JSON text of {} bytes is larger than the {} bytes allowed", text.size(), limits.maxBytes));
  }
  // Every other failure is reported at the reader's byte offset, for example "invalid JSON at byte
  // 4: expected ':'".
  return lumeno::Fail(fmt::format("invalid JSON at byte {}: {}", error.offset, phrase(error, limits)));
}

}  // namespace bridge::json
