// The bridge's string escaping; the walk over values is the base writer's.
#include "bridge/json_writer.h"

#include <algorithm>

#include "core/utf8.h"

namespace bridge::json {

namespace {

// The escape of a character that must not appear as itself in a page's script, or nothing.
std::string_view scriptEscape(char32_t c) {
  switch (c) {
    case '<': return "\\u003c";
    case '>': return "\\u003e";
    case '&': return "\\u0026";
    case 0x2028: return "\\u2028";
    case 0x2029: return "\\u2029";
    default: return {};
  }
}

}  // namespace

void AppendString(std::string& out, std::string_view text) {
  out.push_back('"');
  // Runs of valid UTF-8 without the characters escaped here go to the base escaper whole.
  std::size_t plain = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    auto [c, length] = lumeno::utf8::Decode(text, i);
    std::string_view escape = length == 0 ? "\\ufffd" : scriptEscape(c);
    std::size_t next = i + std::max<std::size_t>(length, 1);
    if (!escape.empty()) {
      lumeno::json::AppendEscaped(out, text.substr(plain, i - plain));
      out += escape;
      plain = next;
    }
    i = next;
  }
  lumeno::json::AppendEscaped(out, text.substr(plain));
  out.push_back('"');
}

lumeno::Result<void> AppendValue(std::string& out, const Value& value) {
  return lumeno::json::AppendValue(out, value,
                                   {.appendString = &AppendString, .memberOrder = lumeno::json::MemberOrder::ByName});
}

}  // namespace bridge::json
