// Release notes rendering: walks cmark's syntax tree and writes escaped HTML itself, so nothing
// from the notes is ever interpreted as markup or script.
#include "platform/update/window/notes_html.h"

#include <cmark.h>

#include <array>
#include <memory>

namespace update {
namespace {

// These deleters let unique_ptr free the parsed tree and the iterator through cmark's own free
// functions on every return path.
struct NodeDeleter {
  void operator()(cmark_node* node) const { cmark_node_free(node); }
};
struct IterDeleter {
  void operator()(cmark_iter* iter) const { cmark_iter_free(iter); }
};

// A node without a literal yields an empty view rather than a null pointer, so EscapeHtml can take
// the result directly.
std::string_view literalOf(cmark_node* node) {
  const char* literal = cmark_node_get_literal(node);
  return literal ? std::string_view(literal) : std::string_view();
}

std::string_view urlOf(cmark_node* node) {
  const char* url = cmark_node_get_url(node);
  return url ? std::string_view(url) : std::string_view();
}

// Paragraphs of a tight list are written without <p>, as their list items' text.
bool inTightList(cmark_node* paragraph) {
  // The paragraph must sit directly in an item whose parent list is tight. writeEnter and
  // writeExit both make this check, so an opening <p> always gets its closing tag.
  cmark_node* item = cmark_node_parent(paragraph);
  if (!item || cmark_node_get_type(item) != CMARK_NODE_ITEM) return false;
  cmark_node* list = cmark_node_parent(item);
  return list && cmark_node_get_list_tight(list);
}

// Both the address and a non-empty title are escaped, which includes double quotes, so neither can
// end its double-quoted attribute.
void writeLinkStart(std::string& html, cmark_node* node) {
  html += "<a href=\"";
  html += EscapeHtml(urlOf(node));
  html += '"';
  const char* title = cmark_node_get_title(node);
  if (title && *title) {
    html += " title=\"";
    html += EscapeHtml(title);
    html += '"';
  }
  html += '>';
}

// cmark's iterator reports leaf nodes (text, code, code blocks, raw HTML, breaks, rules) only on
// entry, so their whole output is written here. Container nodes open here and close in writeExit.
void writeEnter(std::string& html, cmark_node* node) {
  switch (cmark_node_get_type(node)) {
    case CMARK_NODE_BLOCK_QUOTE: html += "<blockquote>\n"; break;
    case CMARK_NODE_LIST:
      if (cmark_node_get_list_type(node) == CMARK_ORDERED_LIST) {
        int start = cmark_node_get_list_start(node);
        // A start of 1 gives a plain <ol>, while a start of 3 gives <ol start="3">.
        html += start == 1 ? std::string("<ol>\n") : "<ol start=\"" + std::to_string(start) + "\">\n";
      } else {
        html += "<ul>\n";
      }
      break;
    case CMARK_NODE_ITEM: html += "<li>"; break;
    case CMARK_NODE_CODE_BLOCK:
      html += "<pre><code>";
      html += EscapeHtml(literalOf(node));
      html += "</code></pre>\n";
      break;
    case CMARK_NODE_HTML_BLOCK: {
      // Shown with its line breaks; the block's final one would add an empty line.
      std::string_view literal = literalOf(node);
      while (literal.ends_with('\n')) literal.remove_suffix(1);
      html += "<div class=\"raw\">";
      html += EscapeHtml(literal);
      html += "</div>\n";
      break;
    }
    case CMARK_NODE_PARAGRAPH:
      if (!inTightList(node)) html += "<p>";
      break;
    case CMARK_NODE_HEADING: html += "<h" + std::to_string(cmark_node_get_heading_level(node)) + ">"; break;
    case CMARK_NODE_THEMATIC_BREAK: html += "<hr>\n"; break;
    case CMARK_NODE_TEXT:
    // Inline raw HTML is escaped like text, so "<b>" appears literally.
    case CMARK_NODE_HTML_INLINE: html += EscapeHtml(literalOf(node)); break;
    case CMARK_NODE_SOFTBREAK: html += '\n'; break;
    case CMARK_NODE_LINEBREAK: html += "<br>\n"; break;
    case CMARK_NODE_CODE:
      html += "<code>";
      html += EscapeHtml(literalOf(node));
      html += "</code>";
      break;
    case CMARK_NODE_EMPH: html += "<em>"; break;
    case CMARK_NODE_STRONG: html += "<strong>"; break;
    case CMARK_NODE_LINK:
      // A refused link writes no <a>, but its children are still visited, so its text stays.
      // writeExit repeats the same check, so the tags stay balanced.
      if (IsOpenableLink(urlOf(node))) writeLinkStart(html, node);
      break;
    // An image would load from anywhere; its description stands in for it.
    case CMARK_NODE_IMAGE:
    default: break;
  }
}

void writeExit(std::string& html, cmark_node* node) {
  switch (cmark_node_get_type(node)) {
    case CMARK_NODE_BLOCK_QUOTE: html += "</blockquote>\n"; break;
    case CMARK_NODE_LIST: html += cmark_node_get_list_type(node) == CMARK_ORDERED_LIST ? "</ol>\n" : "</ul>\n"; break;
    case CMARK_NODE_ITEM: html += "</li>\n"; break;
    case CMARK_NODE_PARAGRAPH:
      if (!inTightList(node)) html += "</p>\n";
      break;
    case CMARK_NODE_HEADING: html += "</h" + std::to_string(cmark_node_get_heading_level(node)) + ">\n"; break;
    case CMARK_NODE_EMPH: html += "</em>"; break;
    case CMARK_NODE_STRONG: html += "</strong>"; break;
    case CMARK_NODE_LINK:
      if (IsOpenableLink(urlOf(node))) html += "</a>";
      break;
    default: break;
  }
}

}  // namespace

// Reserving the input size is only a lower bound: each special character grows into an entity of
// four to six bytes, and NUL into three.
std::string EscapeHtml(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      case '\0': escaped += "\xEF\xBF\xBD"; break;  // U+FFFD, as HTML parsers would
      default: escaped += c;
    }
  }
  return escaped;
}

bool IsOpenableLink(std::string_view uri) {
  // The scheme is the leading run of letters, digits, "+", "-" and "." before the first ":",
  // starting with a letter; anything else (leading blanks, control characters) is no scheme.
  std::size_t colon = uri.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    char c = uri[i];
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    // Letters pass at any position; digits and "+", "-", "." pass only after the first character.
    if (!letter && (i == 0 || !other)) return false;
    // The scheme is lowercased while it is collected, so the comparison below ignores letter case.
    scheme += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  constexpr std::array<std::string_view, 3> kAllowed{"https", "http", "mailto"};
  for (std::string_view allowed : kAllowed) {
    if (scheme == allowed) return true;
  }
  return false;
}

std::string RenderNotesHtml(std::string_view markdown) {
  // With this option, invalid UTF-8 in the notes is replaced rather than passed through.
  std::unique_ptr<cmark_node, NodeDeleter> document(
      cmark_parse_document(markdown.data(), markdown.size(), CMARK_OPT_VALIDATE_UTF8));
  // Should parsing yield no tree, the notes are shown as escaped plain text.
  if (!document) return EscapeHtml(markdown);
  // The iterator is declared after the document, so it is destroyed first, before the tree it
  // walks is freed.
  std::unique_ptr<cmark_iter, IterDeleter> iter(cmark_iter_new(document.get()));
  std::string html;
  // The document root itself reaches both writers but matches no case, so it adds nothing.
  for (cmark_event_type event; (event = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE;) {
    cmark_node* node = cmark_iter_get_node(iter.get());
    if (event == CMARK_EVENT_ENTER) {
      writeEnter(html, node);
    } else if (event == CMARK_EVENT_EXIT) {
      writeExit(html, node);
    }
  }
  return html;
}

}  // namespace update
