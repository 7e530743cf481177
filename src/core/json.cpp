// The strict JSON reader and the compact writer: the program's one JSON reader, for the
// configuration file, the bridge's messages, the update feed and state, and the window-state
// file. Ours rather than a general library because the configuration must be decoded strictly
// (duplicate names refused, numbers kept as written so they are written back byte for byte),
// every failure names its byte offset and problem so a user can be told where a file is
// damaged, and the bridge reads pages' text leniently (invalid UTF-8 kept, size and depth
// capped) with the same code.
#include "core/json.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_set>

#include "core/utf8.h"

namespace lumeno::json {
namespace {

// A byte as messages show it: 'x' when printable ASCII, 0x09 otherwise.
std::string describe(std::string_view subject) {
  // An empty subject is shown as "0x00". Space (0x20) and DEL (0x7f) are shown in hex, not quoted.
  auto byte = subject.empty() ? 0 : static_cast<unsigned char>(subject[0]);
  if (byte >= 0x21 && byte < 0x7f) return fmt::format("'{}'", subject[0]);
  return fmt::format("0x{:02x}", byte);
}

// A single-pass recursive descent over `text_`, with `position_` as the cursor. Each step either
// advances past what it read or records the first failure in `error_` and returns false, and
// callers pass that false straight up.
class Parser {
 public:
  // `options_` is held by reference, so the options object must outlive the parser.
  Parser(std::string_view text, const ParseOptions& options) : text_(text), options_(options) {}

  // Whether the whole text is one number, without white space around it.
  bool WholeNumber() {
    // Bails out before parseNumber on an empty string or a wrong first character, since peek does
    // not check the bounds.
    if (text_.empty() || (peek() != '-' && (peek() < '0' || peek() > '9'))) return false;
    Value value;
    return parseNumber(value) && atEnd();
  }

  // Reads the whole text into `value`; on failure `Error()` tells why.
  bool Document(Value& value) {
    // An oversized text is refused before any parsing. The offset is set to the limit itself, and
    // SyntaxError::What prints that offset as the number of bytes allowed.
    if (text_.size() > options_.maxBytes) return failAt(options_.maxBytes, Problem::TooLarge);
    skipSpace();
    if (!parseValue(value, 0)) return false;
    skipSpace();
    // Anything other than white space after the top-level value fails, so "1 2" is refused.
    if (position_ != text_.size()) return fail(Problem::TrailingData);
    return true;
  }

  SyntaxError& Error() { return error_; }

 private:
  // Steps return false once the text fails; error_ then holds the first failure.
  bool fail(Problem problem, std::string subject = {}) { return failAt(position_, problem, std::move(subject)); }
  // Records the failure and always returns false, so `return fail(...)` both reports the error and
  // ends the step.
  bool failAt(std::size_t offset, Problem problem, std::string subject = {}) {
    error_ = SyntaxError{.problem = problem, .offset = offset, .subject = std::move(subject)};
    return false;
  }

  bool atEnd() const { return position_ >= text_.size(); }
  // Reads without a bounds check; every caller checks atEnd first or knows a byte is there.
  char peek() const { return text_[position_]; }

  void skipSpace() {
    while (!atEnd()) {
      char c = peek();
      // Only JSON's four white-space bytes are skipped; other control bytes lead to an error.
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
      ++position_;
    }
  }

  bool consumeWord(std::string_view word) {
    // substr clamps at the end of the text, so "tru" at the very end fails the comparison instead
    // of reading past the end.
    if (text_.substr(position_, word.size()) != word) return false;
    position_ += word.size();
    return true;
  }

  bool parseValue(Value& value, std::size_t depth) {
    if (atEnd()) return fail(Problem::EndBeforeValue);
    // `values_` counts every value in the document, nested ones included, so the limit caps the
    // total and not the size of one container.
    if (++values_ > options_.maxValues) return fail(Problem::TooManyValues);
    // The value's offset is its first byte, recorded before parsing, so later errors can point
    // back to where the value began.
    value.offset = position_;
    switch (peek()) {
      // Containers are passed depth + 1; the check against maxDepth is made in parseObject and
      // parseArray.
      case '{': return parseObject(value, depth + 1);
      case '[': return parseArray(value, depth + 1);
      case '"': value.kind = Kind::String; return parseString(value.text);
      case 't':
        if (!consumeWord("true")) return fail(Problem::InvalidLiteral, "true");
        value.kind = Kind::Boolean;
        value.boolean = true;
        return true;
      case 'f':
        if (!consumeWord("false")) return fail(Problem::InvalidLiteral, "false");
        value.kind = Kind::Boolean;
        // For "false" only the kind is set; `boolean` keeps its default.
        return true;
      case 'n':
        if (!consumeWord("null")) return fail(Problem::InvalidLiteral, "null");
        value.kind = Kind::Null;
        return true;
      default:
        if (peek() == '-' || (peek() >= '0' && peek() <= '9')) return parseNumber(value);
        return fail(Problem::UnexpectedCharacter, std::string(1, peek()));
    }
  }

  bool digitAt(std::size_t i) const { return i < text_.size() && text_[i] >= '0' && text_[i] <= '9'; }

  bool parseNumber(Value& value) {
    std::size_t start = position_;
    // A minus sign must be followed by a digit; "-" alone or "-a" fails with NumberDigit.
    if (peek() == '-') ++position_;
    if (!digitAt(position_)) return fail(Problem::NumberDigit);
    // A zero integer part must stand alone: "0.5" is read, and "01" fails with LeadingZero.
    if (text_[position_] == '0') {
      ++position_;
      if (digitAt(position_)) return fail(Problem::LeadingZero);
    } else {
      while (digitAt(position_)) ++position_;
    }
    // A decimal point needs at least one digit after it, so "1." fails with FractionDigit.
    if (!atEnd() && peek() == '.') {
      ++position_;
      if (!digitAt(position_)) return fail(Problem::FractionDigit);
      while (digitAt(position_)) ++position_;
    }
    // The exponent takes an optional sign and then at least one digit: "1e5" and "1E-5" are read,
    // and "1e" fails.
    if (!atEnd() && (peek() == 'e' || peek() == 'E')) {
      ++position_;
      if (!atEnd() && (peek() == '+' || peek() == '-')) ++position_;
      if (!digitAt(position_)) return fail(Problem::ExponentDigit);
      while (digitAt(position_)) ++position_;
    }
    value.kind = Kind::Number;
    // The number is kept as its text, not converted, so writing it back gives the same bytes;
    // conversion happens in AsInt64, AsDouble and AsFloat.
    value.text.assign(text_.substr(start, position_ - start));
    return true;
  }

  bool parseHex4(char32_t& code) {
    // Checks that four bytes remain before reading any of them, so a truncated escape is
    // ShortUnicodeEscape and not a read past the end.
    if (position_ + 4 > text_.size()) return fail(Problem::ShortUnicodeEscape);
    code = 0;
    for (int k = 0; k < 4; ++k) {
      char c = text_[position_ + k];
      int digit;
      if (c >= '0' && c <= '9')
        digit = c - '0';
      else if (c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        digit = c - 'A' + 10;
      else
        return fail(Problem::BadUnicodeEscape);
      // Builds the value from the most significant digit first: "00e9" gives 0xe9.
      code = code * 16 + digit;
    }
    position_ += 4;
    return true;
  }

  bool parseEscape(std::string& out) {
    // `start` is the backslash, so InvalidEscape and LoneSurrogate errors point at the start of
    // the escape.
    std::size_t start = position_;
    ++position_;  // the backslash
    if (atEnd()) return fail(Problem::EndInEscape);
    char c = peek();
    ++position_;
    switch (c) {
      case '"': out.push_back('"'); return true;
      case '\\': out.push_back('\\'); return true;
      case '/': out.push_back('/'); return true;
      case 'b': out.push_back('\b'); return true;
      case 'f': out.push_back('\f'); return true;
      case 'n': out.push_back('\n'); return true;
      case 'r': out.push_back('\r'); return true;
      case 't': out.push_back('\t'); return true;
      case 'u': break;
      default: return failAt(start, Problem::InvalidEscape, std::string(1, c));
    }
    char32_t code = 0;
    if (!parseHex4(code)) return false;
    if (code >= 0xd800 && code <= 0xdbff && text_.substr(position_, 2) == "\\u") {
      std::size_t mark = position_;
      position_ += 2;
      char32_t second = 0;
      if (!parseHex4(second)) return false;
      if (second >= 0xdc00 && second <= 0xdfff) {
        utf8::Append(out, 0x10000 + ((code - 0xd800) << 10) + (second - 0xdc00));
        return true;
      }
      // The cursor goes back to the second backslash, so the first code unit is handled as a lone
      // surrogate and the second escape is parsed again on the next pass of parseString.
      position_ = mark;  // not a pair: the second escape is read on its own
    }
    // A lone surrogate fails when UTF-8 is being validated; otherwise it becomes U+FFFD, so the
    // output never holds an encoded surrogate.
    if (code >= 0xd800 && code <= 0xdfff) {
      if (options_.validateUtf8) return failAt(start, Problem::LoneSurrogate);
      code = 0xfffd;
    }
    utf8::Append(out, code);
    return true;
  }

  bool parseString(std::string& out) {
    // Called with the cursor on the opening quote; the cursor ends just past the closing quote.
    ++position_;  // the opening quote
    while (true) {
      // Copy the run of plain bytes in one go; strings are most of a document.
      std::size_t run = position_;
      // The scan stops at the quote, at a backslash, at a control byte, or at a byte where
      // utf8::Decode reports a zero length. Whole multi-byte sequences are skipped in one step.
      while (run < text_.size()) {
        auto byte = static_cast<unsigned char>(text_[run]);
        if (byte < 0x80) {
          if (byte == '"' || byte == '\\' || byte < 0x20) break;
          ++run;
          continue;
        }
        std::size_t length = utf8::Decode(text_, run).length;
        if (length == 0) break;
        run += length;
      }
      // The run is copied in one append, which may be empty, before the byte that stopped it is
      // handled.
      out.append(text_.substr(position_, run - position_));
      position_ = run;
      if (atEnd()) return fail(Problem::EndInString);
      auto byte = static_cast<unsigned char>(peek());
      if (byte == '"') {
        ++position_;
        return true;
      }
      if (byte == '\\') {
        if (!parseEscape(out)) return false;
      } else if (byte < 0x20) {
        return fail(Problem::ControlCharacter, std::string(1, static_cast<char>(byte)));
      } else {
        // The run above stops at a byte that does not start a well-formed sequence.
        if (options_.validateUtf8) return fail(Problem::InvalidUtf8);
        // In lenient mode the bad byte is copied as it is and the scan goes on with the next byte.
        out.push_back(static_cast<char>(byte));
        ++position_;
      }
    }
  }

  bool parseArray(Value& value, std::size_t depth) {
    // The depth check comes before anything else, so a deep nesting fails at the bracket that goes
    // one level too far.
    if (depth > options_.maxDepth) return fail(Problem::TooDeep);
    value.kind = Kind::Array;
    ++position_;
    skipSpace();
    // An empty array is taken at once. Otherwise an element is required after every comma, so
    // "[1,]" fails on the ']'.
    if (!atEnd() && peek() == ']') {
      ++position_;
      return true;
    }
    while (true) {
      skipSpace();
      // The element is added before it is parsed; on failure the partial array is abandoned along
      // with the whole parse.
      Value& item = value.items.emplace_back();
      if (!parseValue(item, depth)) return false;
      skipSpace();
      if (atEnd()) return fail(Problem::EndInArray);
      if (peek() == ',') {
        ++position_;
        continue;
      }
      if (peek() == ']') {
        ++position_;
        return true;
      }
      return fail(Problem::ArraySeparator);
    }
  }

  bool parseObject(Value& value, std::size_t depth) {
    if (depth > options_.maxDepth) return fail(Problem::TooDeep);
    value.kind = Kind::Object;
    ++position_;
    skipSpace();
    if (!atEnd() && peek() == '}') {
      ++position_;
      return true;
    }
    // Small objects are checked for repeated names by a scan; large ones through a set.
    constexpr std::size_t kScanLimit = 16;
    // The set stays empty, and is never allocated, for objects of sixteen members or fewer.
    std::unordered_set<std::string> seen;
    // Most objects are records of a handful of members; this saves the first regrowths.
    value.members.reserve(8);
    while (true) {
      skipSpace();
      if (atEnd()) return fail(Problem::EndBeforeMemberName);
      // After '{' or ',' only a quoted name is allowed, so "{1:2}" and a trailing comma as in
      // "{\"a\":1,}" fail here.
      if (peek() != '"') return fail(Problem::MemberNameMissing);
      std::size_t nameOffset = position_;
      auto& member = value.members.emplace_back();
      if (!parseString(member.name)) return false;
      // A duplicate is reported at the offset of its name. When duplicates are allowed, both
      // members are kept.
      if (options_.rejectDuplicateNames && repeated(value.members, seen, kScanLimit)) {
        return failAt(nameOffset, Problem::DuplicateName, member.name);
      }
      skipSpace();
      if (atEnd() || peek() != ':') return fail(Problem::ColonMissing);
      ++position_;
      skipSpace();
      if (!parseValue(member.value, depth)) return false;
      skipSpace();
      if (atEnd()) return fail(Problem::EndInObject);
      if (peek() == ',') {
        ++position_;
        continue;
      }
      if (peek() == '}') {
        ++position_;
        return true;
      }
      return fail(Problem::ObjectSeparator);
    }
  }

  // Whether the last member's name occurred before in `members`.
  static bool repeated(const std::vector<Member>& members, std::unordered_set<std::string>& seen,
                       std::size_t scanLimit) {
    // The new member has already been added, so the earlier names are members[0] to members[count
    // - 2].
    const std::string& name = members.back().name;
    std::size_t count = members.size();
    if (count <= scanLimit) {
      for (std::size_t i = 0; i + 1 < count; ++i) {
        if (members[i].name == name) return true;
      }
      return false;
    }
    // The object has just passed the scan limit, at seventeen members, so the set is filled once
    // with the sixteen earlier names. Later calls only insert the new name.
    if (seen.empty()) {
      for (std::size_t i = 0; i + 1 < count; ++i) seen.insert(members[i].name);
    }
    // insert reports false for a name already in the set, and that is a repeat.
    return !seen.insert(name).second;
  }

  std::string_view text_;
  const ParseOptions& options_;
  std::size_t position_ = 0;
  std::size_t values_ = 0;
  SyntaxError error_;
};

// A number without a fraction or an exponent; "-12" counts, while "1.0" and "1e3" do not.
bool plainInteger(std::string_view text) { return text.find_first_of(".eE") == std::string_view::npos; }

// The power of ten of the number's leading digit, for telling overflow from underflow once
// the number is out of double's range.
long long decimalMagnitude(std::string_view text) {
  long long exponent = 0;
  if (std::size_t e = text.find_first_of("eE"); e != std::string_view::npos) {
    std::string_view digits = text.substr(e + 1);
    bool negative = !digits.empty() && digits[0] == '-';
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
    for (char c : digits) {
      // The exponent digits are gathered as a number, stopping once it passes a million, so a very
      // long exponent cannot overflow the sum.
      exponent = exponent * 10 + (c - '0');
      if (exponent > 1'000'000) break;  // far beyond any double either way
    }
    if (negative) exponent = -exponent;
    text = text.substr(0, e);
  }
  if (!text.empty() && text[0] == '-') text.remove_prefix(1);
  std::size_t point = text.find('.');
  std::string_view integral = text.substr(0, point);
  // For a nonzero integer part, the magnitude is the exponent plus the count of integer digits
  // minus one. "123e400" gives 400 + 3 - 1 = 402.
  if (integral != "0") return exponent + static_cast<long long>(integral.size()) - 1;
  std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
  std::size_t first = fraction.find_first_not_of('0');
  if (first == std::string_view::npos) return 0;
  // For a zero integer part, it is the exponent minus the leading zeros of the fraction, minus
  // one. "0.003e5" gives 5 - 2 - 1 = 2, and 300 is indeed of order 10^2. An all-zero fraction
  // gives 0.
  return exponent - static_cast<long long>(first) - 1;
}

}  // namespace

const Value* Value::Find(std::string_view name) const {
  // Searches from the last member, so when duplicate names were allowed, the last occurrence wins.
  for (auto it = members.rbegin(); it != members.rend(); ++it) {
    if (it->name == name) return &it->value;
  }
  return nullptr;
}

// Shares the const lookup; casting away const is sound because `*this` is itself non-const here.
Value* Value::Find(std::string_view name) { return const_cast<Value*>(static_cast<const Value&>(*this).Find(name)); }

Result<std::int64_t> Value::AsInt64() const {
  if (kind != Kind::Number) return Fail(fmt::format("{} is not a number", KindName(kind)));
  // Integers must be written as integers: "1.0" and "1e3" are refused even though their values are
  // whole.
  if (!plainInteger(text)) return Fail(fmt::format("the number {} is not an integer", text));
  std::int64_t number = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // Values beyond the int64 range fail: "9223372036854775808" is refused, and
  // "-9223372036854775808" is read.
  if (error == std::errc::result_out_of_range || end != text.data() + text.size()) {
    return Fail(fmt::format("the number {} is out of the range of a 64-bit integer", text));
  }
  return number;
}

Result<double> Value::AsDouble() const {
  if (kind != Kind::Number) return Fail(fmt::format("{} is not a number", KindName(kind)));
  double number = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error == std::errc::result_out_of_range) {
    // Out of range with a negative magnitude means underflow, which gives a zero that keeps the
    // sign: "-1e-400" gives -0.0. A positive magnitude, as in "1e400", is an overflow and an
    // error.
    if (decimalMagnitude(text) < 0) return text[0] == '-' ? -0.0 : 0.0;
    return Fail(fmt::format("the number {} is out of the range of a 64-bit float", text));
  }
  if (error != std::errc() || end != text.data() + text.size()) {
    return Fail(fmt::format("the number {} cannot be read", text));
  }
  return number;
}

Result<float> Value::AsFloat() const {
  // The kind is checked here too, so a non-number gets the "not a number" message and not the
  // float-range one.
  if (kind != Kind::Number) return Fail(fmt::format("{} is not a number", KindName(kind)));
  auto number = AsDouble();
  // Values beyond the largest float by half a step or more would round to infinity.
  constexpr double kLimit = 3.4028235677973366e38;  // FLT_MAX + half an ulp
  // A failed double conversion can only be an overflow here, since the number was written by the
  // reader's grammar; it is reported as out of the float's range.
  if (!number || std::fabs(*number) >= kLimit) {
    return Fail(fmt::format("the number {} is out of the range of a 32-bit float", text));
  }
  float single = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), single);
  // Rounded straight from the text when the library manages it; values too small for a float
  // are reported as out of range there and take the double's nearest float instead.
  if (error == std::errc() && end == text.data() + text.size()) return single;
  // Reached when the float parse does not succeed, for example on a value too small for a float;
  // the double's rounding is used instead.
  return static_cast<float>(*number);
}

std::string_view KindName(Kind kind) {
  switch (kind) {
    case Kind::Null: return "null";
    case Kind::Boolean: return "a boolean";
    case Kind::Number: return "a number";
    case Kind::String: return "a string";
    case Kind::Array: return "an array";
    case Kind::Object: return "an object";
  }
  // Reached only when `kind` holds a value outside the enumeration.
  return "a value";
}

std::string SyntaxError::What() const {
  switch (problem) {
    // For TooLarge, `offset` holds the limit, so the message names the number of bytes allowed.
    case Problem::TooLarge: return fmt::format("the text is longer than the {} bytes allowed", offset);
    case Problem::TrailingData: return "unexpected data after the JSON value";
    case Problem::EndBeforeValue: return "unexpected end of input, a value was expected";
    case Problem::UnexpectedCharacter: return fmt::format("unexpected character {}", describe(subject));
    case Problem::InvalidLiteral: return fmt::format("invalid literal, expected {}", subject);
    case Problem::NumberDigit: return "a digit was expected in the number";
    case Problem::LeadingZero: return "a number must not start with a leading zero";
    case Problem::FractionDigit: return "a digit was expected after the decimal point";
    case Problem::ExponentDigit: return "a digit was expected in the exponent";
    case Problem::EndInString: return "unexpected end of input inside a string";
    case Problem::ControlCharacter:
      return fmt::format("control character {} inside a string must be escaped", describe(subject));
    case Problem::InvalidUtf8: return "the text is not valid UTF-8";
    case Problem::EndInEscape: return "unexpected end of input in a string escape";
    case Problem::InvalidEscape: return fmt::format("invalid escape \\{} in a string", describe(subject));
    case Problem::ShortUnicodeEscape:
    // Both a truncated escape and a bad digit give the same message, which asks for four
    // hexadecimal digits.
    case Problem::BadUnicodeEscape: return "a \\u escape needs four hexadecimal digits";
    case Problem::LoneSurrogate: return "a \\u escape names a lone surrogate";
    case Problem::TooDeep: return "arrays and objects are nested too deeply";
    case Problem::TooManyValues: return "the text holds more values than allowed";
    case Problem::EndInArray: return "unexpected end of input inside an array";
    case Problem::ArraySeparator: return "expected ',' or ']' after an array element";
    case Problem::EndBeforeMemberName:
    case Problem::EndInObject: return "unexpected end of input inside an object";
    case Problem::MemberNameMissing: return "expected a member name in double quotes";
    case Problem::DuplicateName: return fmt::format("the member name \"{}\" occurs twice in one object", subject);
    case Problem::ColonMissing: return "expected ':' after the member name";
    case Problem::ObjectSeparator: return "expected ',' or '}' after an object member";
  }
  return "the text is not JSON";
}

Result<Value> Parse(std::string_view text, const ParseOptions& options, SyntaxError& syntaxError) {
  Parser parser(text, options);
  Value value;
  if (!parser.Document(value)) {
    // The detailed error is moved out for callers that want the problem and offset; the returned
    // message also carries the byte offset.
    syntaxError = std::move(parser.Error());
    return Fail(fmt::format("JSON error at byte {}: {}", syntaxError.offset, syntaxError.What()));
  }
  return value;
}

Result<Value> Parse(std::string_view text, const ParseOptions& options) {
  // For callers that need only the message; the detailed error is discarded.
  SyntaxError unused;
  return Parse(text, options, unused);
}

// Default options are used, and the temporary lives until the end of the full expression, which
// covers the parser's reference to it.
bool IsNumber(std::string_view text) { return Parser(text, ParseOptions{}).WholeNumber(); }

void AppendEscaped(std::string& out, std::string_view text) {
  // Only the low sixteen hex digits are needed, indexed by each half of a control byte.
  static constexpr char kHex[] = "0123456789abcdef";
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    // Bytes of 0x20 and above other than quote and backslash, UTF-8 bytes included, pass through
    // and are copied later as part of a run.
    if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
    // The plain run since the last escape is flushed before the escape is written, so each plain
    // byte is copied exactly once.
    out.append(text.substr(plain, i - plain));
    plain = i + 1;
    switch (byte) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out.push_back(kHex[byte >> 4]);
        out.push_back(kHex[byte & 0xf]);
    }
  }
  // Copies whatever is left after the last escaped byte; for text with no special bytes, this
  // copies all of it.
  out.append(text.substr(plain));
}

void AppendString(std::string& out, std::string_view text) {
  out.push_back('"');
  AppendEscaped(out, text);
  out.push_back('"');
}

Result<void> AppendValue(std::string& out, const Value& value, const WriteStyle& style) {
  switch (value.kind) {
    case Kind::Null: out += "null"; return {};
    case Kind::Boolean: out += value.boolean ? "true" : "false"; return {};
    case Kind::Number:
      // A number's text is checked before it is written, so a hand-built Value with text such as
      // "1." or "NaN" cannot produce invalid JSON.
      if (!IsNumber(value.text)) return Fail(fmt::format("{:?} is not a JSON number", value.text));
      out += value.text;
      return {};
    case Kind::String: style.appendString(out, value.text); return {};
    case Kind::Array:
      out.push_back('[');
      for (std::size_t i = 0; i < value.items.size(); ++i) {
        if (i > 0) out.push_back(',');
        // The first failure stops the writing and is returned; `out` keeps whatever was already
        // appended.
        if (auto written = AppendValue(out, value.items[i], style); !written) return written;
      }
      out.push_back(']');
      return {};
    case Kind::Object: {
      // Sorting pointers leaves the Value's own member order unchanged. stable_sort keeps members
      // of equal name in their original order.
      std::vector<const Member*> members;
      members.reserve(value.members.size());
      for (const Member& member : value.members) members.push_back(&member);
      if (style.memberOrder == MemberOrder::ByName) {
        std::stable_sort(members.begin(), members.end(),
                         [](const Member* a, const Member* b) { return a->name < b->name; });
      }
      out.push_back('{');
      for (std::size_t i = 0; i < members.size(); ++i) {
        if (i > 0) out.push_back(',');
        style.appendString(out, members[i]->name);
        out.push_back(':');
        if (auto written = AppendValue(out, members[i]->value, style); !written) return written;
      }
      out.push_back('}');
      return {};
    }
  }
  return {};
}

std::string Write(const Value& value) {
  std::string out;
  // A parsed value's numbers are the reader's own texts, so writing cannot fail.
  (void)AppendValue(out, value, {});
  return out;
}

}  // namespace lumeno::json
