// The strict JSON reader and the compact writer.
#include "core/json.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_set>

namespace lumeno::json {
namespace {

// Length of the UTF-8 sequence at text[i], or 0 when it is not well-formed.
std::size_t utf8Length(std::string_view text, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t length;
  unsigned char low = 0x80, high = 0xbf;  // allowed range of the second byte
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;   // overlong
    if (lead == 0xed) high = 0x9f;  // surrogates
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;   // overlong
    if (lead == 0xf4) high = 0x8f;  // past U+10FFFF
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if ((byte(i + k) & 0xc0) != 0x80) return 0;
  }
  return length;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xc0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xe0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
  } else {
    out.push_back(static_cast<char>(0xf0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
  }
}

class Parser {
 public:
  Parser(std::string_view text, const ParseOptions& options) : text_(text), options_(options) {}

  Result<Value> Document() {
    skipSpace();
    Value value;
    if (auto parsed = parseValue(value, 0); !parsed) return Unexpected(std::move(parsed).error());
    skipSpace();
    if (position_ != text_.size()) return fail("unexpected data after the JSON value");
    return value;
  }

 private:
  Unexpected fail(std::string_view what) const { return failAt(position_, what); }
  Unexpected failAt(std::size_t offset, std::string_view what) const {
    return Fail(fmt::format("JSON error at byte {}: {}", offset, what));
  }

  bool atEnd() const { return position_ >= text_.size(); }
  char peek() const { return text_[position_]; }

  void skipSpace() {
    while (!atEnd()) {
      char c = peek();
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
      ++position_;
    }
  }

  bool consumeWord(std::string_view word) {
    if (text_.substr(position_, word.size()) != word) return false;
    position_ += word.size();
    return true;
  }

  Result<void> parseValue(Value& value, std::size_t depth) {
    if (atEnd()) return fail("unexpected end of input, a value was expected");
    value.offset = position_;
    switch (peek()) {
      case '{':
        return parseObject(value, depth + 1);
      case '[':
        return parseArray(value, depth + 1);
      case '"':
        value.kind = Kind::String;
        return parseString(value.text);
      case 't':
        if (!consumeWord("true")) return fail("invalid literal, expected true");
        value.kind = Kind::Boolean;
        value.boolean = true;
        return {};
      case 'f':
        if (!consumeWord("false")) return fail("invalid literal, expected false");
        value.kind = Kind::Boolean;
        return {};
      case 'n':
        if (!consumeWord("null")) return fail("invalid literal, expected null");
        value.kind = Kind::Null;
        return {};
      default:
        if (peek() == '-' || (peek() >= '0' && peek() <= '9')) return parseNumber(value);
        return fail(fmt::format("unexpected character {}", describe(peek())));
    }
  }

  static std::string describe(char c) {
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x21 && byte < 0x7f) return fmt::format("'{}'", c);
    return fmt::format("0x{:02x}", byte);
  }

  bool digitAt(std::size_t i) const { return i < text_.size() && text_[i] >= '0' && text_[i] <= '9'; }

  Result<void> parseNumber(Value& value) {
    std::size_t start = position_;
    if (peek() == '-') ++position_;
    if (!digitAt(position_)) return fail("a digit was expected in the number");
    if (text_[position_] == '0') {
      ++position_;
      if (digitAt(position_)) return fail("a number must not start with a leading zero");
    } else {
      while (digitAt(position_)) ++position_;
    }
    if (!atEnd() && peek() == '.') {
      ++position_;
      if (!digitAt(position_)) return fail("a digit was expected after the decimal point");
      while (digitAt(position_)) ++position_;
    }
    if (!atEnd() && (peek() == 'e' || peek() == 'E')) {
      ++position_;
      if (!atEnd() && (peek() == '+' || peek() == '-')) ++position_;
      if (!digitAt(position_)) return fail("a digit was expected in the exponent");
      while (digitAt(position_)) ++position_;
    }
    value.kind = Kind::Number;
    value.text.assign(text_.substr(start, position_ - start));
    return {};
  }

  Result<char32_t> parseHex4() {
    if (position_ + 4 > text_.size()) return fail("a \\u escape needs four hexadecimal digits");
    char32_t code = 0;
    for (int k = 0; k < 4; ++k) {
      char c = text_[position_ + k];
      int digit;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      else return fail("a \\u escape needs four hexadecimal digits");
      code = code * 16 + digit;
    }
    position_ += 4;
    return code;
  }

  Result<void> parseEscape(std::string& out) {
    std::size_t start = position_;
    ++position_;  // the backslash
    if (atEnd()) return fail("unexpected end of input in a string escape");
    char c = peek();
    ++position_;
    switch (c) {
      case '"': out.push_back('"'); return {};
      case '\\': out.push_back('\\'); return {};
      case '/': out.push_back('/'); return {};
      case 'b': out.push_back('\b'); return {};
      case 'f': out.push_back('\f'); return {};
      case 'n': out.push_back('\n'); return {};
      case 'r': out.push_back('\r'); return {};
      case 't': out.push_back('\t'); return {};
      case 'u': break;
      default: return failAt(start, fmt::format("invalid escape \\{} in a string", describe(c)));
    }
    auto first = parseHex4();
    if (!first) return Unexpected(std::move(first).error());
    char32_t code = *first;
    if (code >= 0xd800 && code <= 0xdbff && text_.substr(position_, 2) == "\\u") {
      std::size_t mark = position_;
      position_ += 2;
      auto second = parseHex4();
      if (!second) return Unexpected(std::move(second).error());
      if (*second >= 0xdc00 && *second <= 0xdfff) {
        appendUtf8(out, 0x10000 + ((code - 0xd800) << 10) + (*second - 0xdc00));
        return {};
      }
      position_ = mark;  // not a pair: the second escape is read on its own
    }
    if (code >= 0xd800 && code <= 0xdfff) {
      if (options_.validateUtf8) return failAt(start, "a \\u escape names a lone surrogate");
      code = 0xfffd;
    }
    appendUtf8(out, code);
    return {};
  }

  Result<void> parseString(std::string& out) {
    ++position_;  // the opening quote
    while (true) {
      // Copy the run of plain bytes in one go; strings are most of a document.
      std::size_t run = position_;
      while (run < text_.size()) {
        auto byte = static_cast<unsigned char>(text_[run]);
        if (byte < 0x80) {
          if (byte == '"' || byte == '\\' || byte < 0x20) break;
          ++run;
          continue;
        }
        std::size_t length = utf8Length(text_, run);
        if (length == 0) break;
        run += length;
      }
      out.append(text_.substr(position_, run - position_));
      position_ = run;
      if (atEnd()) return fail("unexpected end of input inside a string");
      auto byte = static_cast<unsigned char>(peek());
      if (byte == '"') {
        ++position_;
        return {};
      }
      if (byte == '\\') {
        if (auto escaped = parseEscape(out); !escaped) return escaped;
      } else if (byte < 0x20) {
        return fail(fmt::format("control character 0x{:02x} inside a string must be escaped", byte));
      } else {
        // The run above stops at a byte that does not start a well-formed sequence.
        if (options_.validateUtf8) return fail("the text is not valid UTF-8");
        out.push_back(static_cast<char>(byte));
        ++position_;
      }
    }
  }

  Result<void> parseArray(Value& value, std::size_t depth) {
    if (depth > options_.maxDepth) return fail("arrays and objects are nested too deeply");
    value.kind = Kind::Array;
    ++position_;
    skipSpace();
    if (!atEnd() && peek() == ']') {
      ++position_;
      return {};
    }
    while (true) {
      skipSpace();
      Value& item = value.items.emplace_back();
      if (auto parsed = parseValue(item, depth); !parsed) return parsed;
      skipSpace();
      if (atEnd()) return fail("unexpected end of input inside an array");
      if (peek() == ',') {
        ++position_;
        continue;
      }
      if (peek() == ']') {
        ++position_;
        return {};
      }
      return fail("expected ',' or ']' after an array element");
    }
  }

  Result<void> parseObject(Value& value, std::size_t depth) {
    if (depth > options_.maxDepth) return fail("arrays and objects are nested too deeply");
    value.kind = Kind::Object;
    ++position_;
    skipSpace();
    if (!atEnd() && peek() == '}') {
      ++position_;
      return {};
    }
    // Small objects are checked for repeated names by a scan; large ones through a set.
    constexpr std::size_t kScanLimit = 16;
    std::unordered_set<std::string> seen;
    // Most objects are records of a handful of members; this saves the first regrowths.
    value.members.reserve(8);
    while (true) {
      skipSpace();
      if (atEnd()) return fail("unexpected end of input inside an object");
      if (peek() != '"') return fail("expected a member name in double quotes");
      std::size_t nameOffset = position_;
      auto& member = value.members.emplace_back();
      if (auto parsed = parseString(member.name); !parsed) return parsed;
      if (options_.rejectDuplicateNames && repeated(value.members, seen, kScanLimit)) {
        return failAt(nameOffset, fmt::format("the member name \"{}\" occurs twice in one object",
                                              member.name));
      }
      skipSpace();
      if (atEnd() || peek() != ':') return fail("expected ':' after the member name");
      ++position_;
      skipSpace();
      if (auto parsed = parseValue(member.value, depth); !parsed) return parsed;
      skipSpace();
      if (atEnd()) return fail("unexpected end of input inside an object");
      if (peek() == ',') {
        ++position_;
        continue;
      }
      if (peek() == '}') {
        ++position_;
        return {};
      }
      return fail("expected ',' or '}' after an object member");
    }
  }

  // Whether the last member's name occurred before in `members`.
  static bool repeated(const std::vector<Member>& members,
                       std::unordered_set<std::string>& seen, std::size_t scanLimit) {
    const std::string& name = members.back().name;
    std::size_t count = members.size();
    if (count <= scanLimit) {
      for (std::size_t i = 0; i + 1 < count; ++i) {
        if (members[i].name == name) return true;
      }
      return false;
    }
    if (seen.empty()) {
      for (std::size_t i = 0; i + 1 < count; ++i) seen.insert(members[i].name);
    }
    return !seen.insert(name).second;
  }

  std::string_view text_;
  const ParseOptions& options_;
  std::size_t position_ = 0;
};

bool plainInteger(std::string_view text) {
  return text.find_first_of(".eE") == std::string_view::npos;
}

// The power of ten of the number's leading digit, for telling overflow from underflow once
// the number is out of double's range.
long long decimalMagnitude(std::string_view text) {
  long long exponent = 0;
  if (std::size_t e = text.find_first_of("eE"); e != std::string_view::npos) {
    std::string_view digits = text.substr(e + 1);
    bool negative = !digits.empty() && digits[0] == '-';
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
    for (char c : digits) {
      exponent = exponent * 10 + (c - '0');
      if (exponent > 1'000'000) break;  // far beyond any double either way
    }
    if (negative) exponent = -exponent;
    text = text.substr(0, e);
  }
  if (!text.empty() && text[0] == '-') text.remove_prefix(1);
  std::size_t point = text.find('.');
  std::string_view integral = text.substr(0, point);
  if (integral != "0") return exponent + static_cast<long long>(integral.size()) - 1;
  std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
  std::size_t first = fraction.find_first_not_of('0');
  if (first == std::string_view::npos) return 0;
  return exponent - static_cast<long long>(first) - 1;
}

}  // namespace

const Value* Value::Find(std::string_view name) const {
  for (auto it = members.rbegin(); it != members.rend(); ++it) {
    if (it->name == name) return &it->value;
  }
  return nullptr;
}

Value* Value::Find(std::string_view name) {
  return const_cast<Value*>(static_cast<const Value&>(*this).Find(name));
}

Result<std::int64_t> Value::AsInt64() const {
  if (kind != Kind::Number) return Fail(fmt::format("{} is not a number", KindName(kind)));
  if (!plainInteger(text)) return Fail(fmt::format("the number {} is not an integer", text));
  std::int64_t number = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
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
    if (decimalMagnitude(text) < 0) return text[0] == '-' ? -0.0 : 0.0;
    return Fail(fmt::format("the number {} is out of the range of a 64-bit float", text));
  }
  if (error != std::errc() || end != text.data() + text.size()) {
    return Fail(fmt::format("the number {} cannot be read", text));
  }
  return number;
}

Result<float> Value::AsFloat() const {
  if (kind != Kind::Number) return Fail(fmt::format("{} is not a number", KindName(kind)));
  auto number = AsDouble();
  // Values beyond the largest float by half a step or more would round to infinity.
  constexpr double kLimit = 3.4028235677973366e38;  // FLT_MAX + half an ulp
  if (!number || std::fabs(*number) >= kLimit) {
    return Fail(fmt::format("the number {} is out of the range of a 32-bit float", text));
  }
  float single = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), single);
  // Rounded straight from the text when the library manages it; values too small for a float
  // are reported as out of range there and take the double's nearest float instead.
  if (error == std::errc() && end == text.data() + text.size()) return single;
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
  return "a value";
}

Result<Value> Parse(std::string_view text, const ParseOptions& options) {
  return Parser(text, options).Document();
}

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = utf8Length(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

void AppendString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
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
  out.append(text.substr(plain));
  out.push_back('"');
}

namespace {

void writeValue(std::string& out, const Value& value) {
  switch (value.kind) {
    case Kind::Null: out += "null"; return;
    case Kind::Boolean: out += value.boolean ? "true" : "false"; return;
    case Kind::Number: out += value.text; return;
    case Kind::String: AppendString(out, value.text); return;
    case Kind::Array:
      out.push_back('[');
      for (std::size_t i = 0; i < value.items.size(); ++i) {
        if (i > 0) out.push_back(',');
        writeValue(out, value.items[i]);
      }
      out.push_back(']');
      return;
    case Kind::Object:
      out.push_back('{');
      for (std::size_t i = 0; i < value.members.size(); ++i) {
        if (i > 0) out.push_back(',');
        AppendString(out, value.members[i].name);
        out.push_back(':');
        writeValue(out, value.members[i].value);
      }
      out.push_back('}');
      return;
  }
}

}  // namespace

std::string Write(const Value& value) {
  std::string out;
  writeValue(out, value);
  return out;
}

}  // namespace lumeno::json
