#include "core/quote.h"

#include <fmt/format.h>

#include <cstdint>

#include "core/utf8.h"

namespace lumeno {
namespace {

bool printable(char32_t c) {
  if (c < 0x20 || c == 0x7f) return false;
  if (c >= 0x80 && c <= 0xa0) return false;  // C1 controls and the no-break space
  if (c == 0xad) return false;               // soft hyphen
  if ((c >= 0x2000 && c <= 0x200f) || (c >= 0x2028 && c <= 0x202f) || c == 0x205f || (c >= 0x2060 && c <= 0x206f) ||
      c == 0x3000 || c == 0xfeff)
    return false;                                // spaces, joiners and direction marks that would be invisible
  if (c >= 0xe000 && c <= 0xf8ff) return false;  // private use
  if ((c & 0xfffe) == 0xfffe) return false;      // non-characters
  return true;
}

// Appends `text` with every character that is not printable written as an escape; with
// `quotes`, also quotes and backslashes.
void appendEscaped(std::string& out, std::string_view text, bool quotes) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto [c, length] = utf8::Decode(text, i);
    if (length == 0) {
      out += fmt::format("\\x{:02x}", static_cast<unsigned char>(text[i]));
      ++i;
      continue;
    }
    switch (c) {
      case '"': out += quotes ? "\\\"" : "\""; break;
      case '\\': out += quotes ? "\\\\" : "\\"; break;
      case '\a': out += "\\a"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\v': out += "\\v"; break;
      default:
        if (printable(c)) {
          out.append(text.substr(i, length));
        } else if (c < 0x80) {
          out += fmt::format("\\x{:02x}", static_cast<unsigned>(c));
        } else if (c < 0x10000) {
          out += fmt::format("\\u{:04x}", static_cast<unsigned>(c));
        } else {
          out += fmt::format("\\U{:08x}", static_cast<unsigned>(c));
        }
    }
    i += length;
  }
}

}  // namespace

std::string Quote(std::string_view text) {
  std::string out = "\"";
  appendEscaped(out, text, true);
  out += '"';
  return out;
}

std::string ClipForLog(std::string_view text, std::size_t keep) {
  std::string out;
  if (text.size() <= keep) {
    appendEscaped(out, text, false);
    return out;
  }
  // Cut on a character boundary, so the kept part stays readable.
  std::size_t cut = keep;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut;
  appendEscaped(out, text.substr(0, cut), false);
  out += fmt::format("…(共 {} 字节)", text.size());
  return out;
}

}  // namespace lumeno
