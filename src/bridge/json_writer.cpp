#include "bridge/json_writer.h"

#include <fmt/format.h>

#include <algorithm>

namespace bridge::json {
namespace {

// Length of the valid UTF-8 sequence at text[i], or 0 when the byte starts none.
std::size_t sequenceLength(std::string_view text, std::size_t i, char32_t& out) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  std::size_t length;
  char32_t value;
  if (lead < 0x80) {
    out = lead;
    return 1;
  } else if ((lead & 0xe0) == 0xc0) {
    length = 2;
    value = lead & 0x1f;
  } else if ((lead & 0xf0) == 0xe0) {
    length = 3;
    value = lead & 0x0f;
  } else if ((lead & 0xf8) == 0xf0) {
    length = 4;
    value = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xc0) != 0x80) return 0;
    value = (value << 6) | (byte(i + k) & 0x3f);
  }
  static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kMinimum[length] || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) return 0;
  out = value;
  return length;
}

bool validNumber(std::string_view lexeme) {
  auto parsed = Parse(lexeme, {.maxBytes = lexeme.size(), .maxDepth = 1});
  return parsed && parsed->kind == Kind::Number;
}

}  // namespace

void AppendString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t c = 0;
    std::size_t length = sequenceLength(text, i, c);
    if (length == 0) {
      out += "\\ufffd";
      ++i;
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '<': out += "\\u003c"; break;
      case '>': out += "\\u003e"; break;
      case '&': out += "\\u0026"; break;
      case 0x2028: out += "\\u2028"; break;
      case 0x2029: out += "\\u2029"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 0xf]);
        } else {
          out.append(text.substr(i, length));
        }
    }
    i += length;
  }
  out.push_back('"');
}

lumeno::Result<void> AppendValue(std::string& out, const Value& value) {
  switch (value.kind) {
    case Kind::Null: out += "null"; break;
    case Kind::Bool: out += value.boolean ? "true" : "false"; break;
    case Kind::Number:
      if (!validNumber(value.text)) return lumeno::Fail(fmt::format("{:?} is not a JSON number", value.text));
      out += value.text;
      break;
    case Kind::String: AppendString(out, value.text); break;
    case Kind::Array: {
      out.push_back('[');
      for (std::size_t k = 0; k < value.items.size(); ++k) {
        if (k > 0) out.push_back(',');
        if (auto written = AppendValue(out, value.items[k]); !written) return written;
      }
      out.push_back(']');
      break;
    }
    case Kind::Object: {
      std::vector<const Member*> sorted;
      sorted.reserve(value.members.size());
      for (const Member& member : value.members) sorted.push_back(&member);
      std::stable_sort(sorted.begin(), sorted.end(),
                       [](const Member* a, const Member* b) { return a->name < b->name; });
      out.push_back('{');
      for (std::size_t k = 0; k < sorted.size(); ++k) {
        if (k > 0) out.push_back(',');
        AppendString(out, sorted[k]->name);
        out.push_back(':');
        if (auto written = AppendValue(out, sorted[k]->value); !written) return written;
      }
      out.push_back('}');
      break;
    }
  }
  return {};
}

}  // namespace bridge::json
