/*
 * Parses JSON by recursive descent into the Value tree of json_value.h. Parse makes a Parser, and
 * Document checks the byte limit, reads one value and then allows only white space. parseValue
 * dispatches on the first byte to the object, array, string, literal and number readers. These
 * advance one shared position_ and recurse through parseValue with a depth count. The first
 * failure is stored in error_ with its byte offset, and each caller unwinds by returning false.
 */
#include "bridge/json_value.h"

#include <fmt/format.h>

namespace bridge::json {
namespace {

// Writes one code point as 1 to 4 UTF-8 bytes; for example U+00E9 gives 0xC3 0xA9 (0xC0|3, then
// 0x80|0x29).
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
  Parser(std::string_view text, const Limits& limits) : text_(text), limits_(limits) {}

  lumeno::Result<Value> Document() {
    if (text_.size() > limits_.maxBytes)
      return lumeno::Fail(fmt::format("JSON text of {} bytes is larger than the {} bytes allowed",
                                      text_.size(), limits_.maxBytes));
    Value value;
    if (!parseValue(value, 0)) return lumeno::Fail(error_);
    skipSpace();
    // Trailing text fails here: in "{} x" the message names byte 3, where the x stands.
    if (position_ != text_.size()) return lumeno::Fail(describe("unexpected text after the JSON value"));
    return value;
  }

 private:
  std::string describe(std::string_view problem) const {
    return fmt::format("invalid JSON at byte {}: {}", position_, problem);
  }

  // Only the first failure is kept, with the offset position_ has at that moment, so the message
  // points at where parsing stopped.
  bool fail(std::string_view problem) {
    if (error_.empty()) error_ = describe(problem);
    return false;
  }

  void skipSpace() {
    while (position_ < text_.size()) {
      char c = text_[position_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
      ++position_;
    }
  }

  // Compares exact bytes, so "tru" fails at the literal's first byte, while "truex" passes here
  // and fails later as trailing text or a missing separator.
  bool literal(std::string_view word) {
    if (text_.substr(position_, word.size()) != word) return fail("unknown literal");
    position_ += word.size();
    return true;
  }

  // Any byte that opens no other kind is read as a number, so a stray x is reported by parseNumber
  // as "expected a value".
  bool parseValue(Value& out, std::size_t depth) {
    skipSpace();
    if (position_ >= text_.size()) return fail("unexpected end of text");
    switch (text_[position_]) {
      case '{': return parseObject(out, depth + 1);
      case '[': return parseArray(out, depth + 1);
      case '"': out.kind = Kind::String; return parseString(out.text);
      case 't': out.kind = Kind::Bool; out.boolean = true; return literal("true");
      case 'f': out.kind = Kind::Bool; out.boolean = false; return literal("false");
      case 'n': out.kind = Kind::Null; return literal("null");
      default: out.kind = Kind::Number; return parseNumber(out.text);
    }
  }

  // The outermost object or array is depth 1, so the default maxDepth of 128 allows 128 nested
  // containers and fails on the 129th.
  bool enter(std::size_t depth) {
    if (depth > limits_.maxDepth)
      return fail(fmt::format("nesting is deeper than {} levels", limits_.maxDepth));
    return true;
  }

  // Members are appended in document order, and repeated names are all kept. A member's value is
  // read at the object's own depth, so only a nested container adds a level. A trailing comma, as
  // in {"a":1,}, fails with "expected a member name".
  bool parseObject(Value& out, std::size_t depth) {
    if (!enter(depth)) return false;
    out.kind = Kind::Object;
    ++position_;
    skipSpace();
    if (position_ < text_.size() && text_[position_] == '}') {
      ++position_;
      return true;
    }
    while (true) {
      skipSpace();
      if (position_ >= text_.size() || text_[position_] != '"') return fail("expected a member name");
      Member member;
      if (!parseString(member.name)) return false;
      skipSpace();
      if (position_ >= text_.size() || text_[position_] != ':') return fail("expected ':'");
      ++position_;
      if (!parseValue(member.value, depth)) return false;
      out.members.push_back(std::move(member));
      skipSpace();
      if (position_ >= text_.size()) return fail("unexpected end of text in an object");
      char c = text_[position_++];
      if (c == '}') return true;
      if (c != ',') {
        // Stepping back puts the reported offset on the offending byte rather than after it.
        --position_;
        return fail("expected ',' or '}'");
      }
    }
  }

  // Same shape as parseObject: "[1,]" fails in parseValue with "expected a value" at the closing
  // bracket.
  bool parseArray(Value& out, std::size_t depth) {
    if (!enter(depth)) return false;
    out.kind = Kind::Array;
    ++position_;
    skipSpace();
    if (position_ < text_.size() && text_[position_] == ']') {
      ++position_;
      return true;
    }
    while (true) {
      Value item;
      if (!parseValue(item, depth)) return false;
      out.items.push_back(std::move(item));
      skipSpace();
      if (position_ >= text_.size()) return fail("unexpected end of text in an array");
      char c = text_[position_++];
      if (c == ']') return true;
      if (c != ',') {
        --position_;
        return fail("expected ',' or ']'");
      }
    }
  }

  // Reads exactly four hex digits of either case into one UTF-16 unit; for example 00e9 gives
  // 0xE9.
  bool hex4(char32_t& out) {
    if (position_ + 4 > text_.size()) return fail("short \\u escape");
    out = 0;
    for (int k = 0; k < 4; ++k) {
      char c = text_[position_++];
      out <<= 4;
      if (c >= '0' && c <= '9') out |= static_cast<char32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') out |= static_cast<char32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') out |= static_cast<char32_t>(c - 'A' + 10);
      else return fail("bad hexadecimal digit in a \\u escape");
    }
    return true;
  }

  bool parseString(std::string& out) {
    ++position_;  // the opening quote
    while (true) {
      if (position_ >= text_.size()) return fail("unterminated string");
      unsigned char c = static_cast<unsigned char>(text_[position_]);
      if (c == '"') {
        ++position_;
        return true;
      }
      // Raw bytes below 0x20 must be escaped in JSON; bytes of 0x80 and above are copied
      // unchecked.
      if (c < 0x20) return fail("control character in a string");
      if (c != '\\') {
        out.push_back(static_cast<char>(c));
        ++position_;
        continue;
      }
      ++position_;
      if (position_ >= text_.size()) return fail("unterminated escape");
      char escape = text_[position_++];
      switch (escape) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
          char32_t unit = 0;
          if (!hex4(unit)) return false;
          if (unit >= 0xd800 && unit <= 0xdbff && text_.substr(position_, 2) == "\\u") {
            std::size_t mark = position_;
            position_ += 2;
            char32_t low = 0;
            if (!hex4(low)) return false;
            if (low >= 0xdc00 && low <= 0xdfff) {
              appendUtf8(out, 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00));
              break;
            }
            position_ = mark;  // not a pair: the second escape is read on its own
          }
          appendUtf8(out, (unit >= 0xd800 && unit <= 0xdfff) ? 0xfffd : unit);
          break;
        }
        default:
          // The offset then points at the unknown escape letter.
          --position_;
          return fail("unknown escape");
      }
    }
  }

  bool digits() {
    std::size_t start = position_;
    while (position_ < text_.size() && text_[position_] >= '0' && text_[position_] <= '9') ++position_;
    return position_ > start;
  }

  // Keeps the lexeme as written, with no conversion. A leading 0 is taken alone, so in 01 the 1 is
  // left over for the caller to reject; a lone - resets to its start and fails as "expected a
  // value".
  bool parseNumber(std::string& out) {
    std::size_t start = position_;
    if (text_[position_] == '-') ++position_;
    if (position_ < text_.size() && text_[position_] == '0') {
      ++position_;
    } else if (!digits()) {
      position_ = start;
      return fail("expected a value");
    }
    if (position_ < text_.size() && text_[position_] == '.') {
      ++position_;
      if (!digits()) return fail("expected digits after '.'");
    }
    if (position_ < text_.size() && (text_[position_] == 'e' || text_[position_] == 'E')) {
      ++position_;
      if (position_ < text_.size() && (text_[position_] == '+' || text_[position_] == '-')) ++position_;
      if (!digits()) return fail("expected digits in an exponent");
    }
    out.assign(text_.substr(start, position_ - start));
    return true;
  }

  std::string_view text_;
  const Limits& limits_;
  std::size_t position_ = 0;
  std::string error_;
};

}  // namespace

lumeno::Result<Value> Parse(std::string_view text, const Limits& limits) {
  return Parser(text, limits).Document();
}

// Gives the kind with its article, ready for an error text; a value outside the enumeration gets
// "a value".
std::string_view KindName(Kind kind) {
  switch (kind) {
    case Kind::Null: return "null";
    case Kind::Bool: return "a boolean";
    case Kind::Number: return "a number";
    case Kind::String: return "a string";
    case Kind::Array: return "an array";
    case Kind::Object: return "an object";
  }
  return "a value";
}

}  // namespace bridge::json
