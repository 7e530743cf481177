// Release notes: Markdown to escaped HTML, and which links may leave the window.
#include "platform/update/window/notes_html.h"

#include <gtest/gtest.h>

#include <string>

namespace update {
namespace {

// One Markdown input and the exact HTML that RenderNotesHtml must produce for it, shared by the
// table tests below.
struct Case {
  const char* markdown;
  const char* html;
};

TEST(NotesHtml, RendersEachKindOfBlockAndInline) {
  // A blank line between items makes a loose list that wraps each item in p, an ordered list keeps
  // a start number other than 1, two trailing spaces give a br, and code spans and fenced blocks
  // escape their contents.
  const Case cases[] = {
      {"# Title\n\nSome *text* and **bold**.",
       "<h1>Title</h1>\n<p>Some <em>text</em> and <strong>bold</strong>.</p>\n"},
      {"### Fixes", "<h3>Fixes</h3>\n"},
      {"- one\n- two", "<ul>\n<li>one</li>\n<li>two</li>\n</ul>\n"},
      {"- one\n\n- two", "<ul>\n<li><p>one</p>\n</li>\n<li><p>two</p>\n</li>\n</ul>\n"},
      {"3. three\n4. four", "<ol start=\"3\">\n<li>three</li>\n<li>four</li>\n</ol>\n"},
      {"1. first", "<ol>\n<li>first</li>\n</ol>\n"},
      {"> quoted", "<blockquote>\n<p>quoted</p>\n</blockquote>\n"},
      {"a\n\n---\n\nb", "<p>a</p>\n<hr>\n<p>b</p>\n"},
      {"line one\nline two", "<p>line one\nline two</p>\n"},
      {"hard  \nbreak", "<p>hard<br>\nbreak</p>\n"},
      {"use `a<b>` here", "<p>use <code>a&lt;b&gt;</code> here</p>\n"},
      {"```sh\necho \"<x>\" && exit\n```", "<pre><code>echo &quot;&lt;x&gt;&quot; &amp;&amp; exit\n</code></pre>\n"},
      // An image would load from the network; its description stands in for it.
      {"![the *logo*](https://example.test/logo.png)", "<p>the <em>logo</em></p>\n"},
  };
  // The Markdown is streamed on failure so the failing case can be identified.
  for (const Case& c : cases) EXPECT_EQ(RenderNotesHtml(c.markdown), c.html) << c.markdown;
}

TEST(NotesHtml, RawHtmlIsShownAsText) {
  // A raw HTML block becomes escaped text in a div with class raw, inline raw HTML is escaped
  // inside its paragraph, existing entities come out as the same entities, and both kinds of quote
  // are escaped.
  const Case cases[] = {
      {"<script>alert(1)</script>", "<div class=\"raw\">&lt;script&gt;alert(1)&lt;/script&gt;</div>\n"},
      {"a <img src=x onerror=alert(1)> b", "<p>a &lt;img src=x onerror=alert(1)&gt; b</p>\n"},
      {"&lt;b&gt; &amp; \"q\" 'a'", "<p>&lt;b&gt; &amp; &quot;q&quot; &#39;a&#39;</p>\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(RenderNotesHtml(c.markdown), c.html) << c.markdown;
}

TEST(NotesHtml, OnlyWebAndMailLinksBecomeLinks) {
  // A link with a refused scheme keeps its text and inline formatting and loses only the anchor;
  // relative paths are refused too, an ampersand in a URL is escaped, and a title keeps its inner
  // quotes as &quot;.
  const Case cases[] = {
      {"[site](https://example.test/a?b=1&c=2)", "<p><a href=\"https://example.test/a?b=1&amp;c=2\">site</a></p>\n"},
      {"[mail](MAILTO:team@example.test)", "<p><a href=\"MAILTO:team@example.test\">mail</a></p>\n"},
      {"<http://example.test>", "<p><a href=\"http://example.test\">http://example.test</a></p>\n"},
      {"[t](https://example.test \"say \\\"hi\\\"\")",
       "<p><a href=\"https://example.test\" title=\"say &quot;hi&quot;\">t</a></p>\n"},
      {"[run **me**](javascript:alert(1))", "<p>run <strong>me</strong></p>\n"},
      {"[run](JavaScript:alert(1))", "<p>run</p>\n"},
      {"[page](data:text/html,<b>x</b>)", "<p>page</p>\n"},
      {"[file](file:///etc/passwd)", "<p>file</p>\n"},
      {"[here](/relative/path)", "<p>here</p>\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(RenderNotesHtml(c.markdown), c.html) << c.markdown;
}

TEST(NotesHtml, InvalidUtf8IsReplaced) {
  // The lone 0xC3 opens a two-byte UTF-8 sequence that the space does not continue, so it becomes
  // U+FFFD, encoded as EF BF BD; empty input gives empty output.
  EXPECT_EQ(RenderNotesHtml("caf\xC3 ok"), "<p>caf\xEF\xBF\xBD ok</p>\n");
  EXPECT_EQ(RenderNotesHtml(""), "");
}

TEST(NotesHtml, LinkSchemes) {
  // Only http, https and mailto pass, in any letter case; a leading space, a tab inside the
  // scheme, a scheme-relative //, a scheme name without a colon, a lone leading colon and the
  // empty string are all refused.
  const std::pair<const char*, bool> cases[] = {
      {"https://example.test", true},
      {"HTTPS://example.test", true},
      {"Http://example.test", true},
      {"mailto:a@example.test", true},
      {"MailTo:a@example.test", true},
      {"javascript:alert(1)", false},
      {"JAVASCRIPT:alert(1)", false},
      {"vbscript:x", false},
      {"data:text/html,x", false},
      {"file:///etc", false},
      {"ftp://example.test", false},
      {"httpsx://example.test", false},
      {" https://example.test", false},
      {"java\tscript:x", false},
      {"//example.test", false},
      {"https", false},
      {":https", false},
      {"", false},
  };
  for (auto [uri, allowed] : cases) EXPECT_EQ(IsOpenableLink(uri), allowed) << uri;
}

}  // namespace
}  // namespace update
