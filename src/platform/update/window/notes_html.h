// Release notes: Markdown turned into the escaped HTML the update window shows.
#pragma once

#include <string>
#include <string_view>

namespace update {

// Renders Markdown as HTML built from its syntax tree: headings, paragraphs, lists, block
// quotes, code, rules, strong and emphasised text and links. Every text is escaped; raw HTML in
// the Markdown is shown as text; images show their description. Only links that
// IsOpenableLink accepts become <a> elements, the others keep their text without a link.
std::string RenderNotesHtml(std::string_view markdown);

// True for addresses the system's browser may open from the notes: the schemes https, http and
// mailto, in any letter case. Relative addresses and every other scheme are refused.
bool IsOpenableLink(std::string_view uri);

// Escapes text for HTML content and double-quoted attribute values.
std::string EscapeHtml(std::string_view text);

}  // namespace update
