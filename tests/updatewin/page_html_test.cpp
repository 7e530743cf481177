// The generated page: view data embedded safely, and the window size that fits a measurement.
#include "platform/update/window/page_html.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace update {
namespace {

// Overlapping matches are counted too, since each search resumes one character after the previous
// match.
std::size_t count(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

TEST(PageHtml, JsonStringsCannotLeaveTheScript) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "\"plain\""},
      {"say \"hi\" \\ now", "\"say \\\"hi\\\" \\\\ now\""},
      {"</script><!--", "\"\\u003c/script\\u003e\\u003c!--\""},
      {"a&b", "\"a\\u0026b\""},
      {"line\nnext\ttab\x01", "\"line\\nnext\\ttab\\u0001\""},
      {"sep\xE2\x80\xA8par\xE2\x80\xA9", "\"sep\\u2028par\\u2029\""},
      {"工具箱", "\"工具箱\""},
      {"bad\xFF"
       "byte",
       "\"bad\\ufffdbyte\""},
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(JsonString(text), json) << text;
}

TEST(PageHtml, ViewTextsStayInsideTheirScript) {
  View view;
  view.title = "</script><script>alert(1)</script>";
  view.detail = "<img src=x onerror=alert(2)>";
  view.notesMarkdown = "</script>\n\n[x](javascript:alert(3))";
  view.buttons = {{.action = "ok", .label = "</script>", .isDefault = true, .isCancel = true}};
  // Every text field carries a closing script tag, yet the page must contain exactly one script
  // element and one closing tag: its own.
  std::string html = PageHtml(view, 7, {});
  EXPECT_EQ(count(html, "</script>"), 1u);
  EXPECT_EQ(count(html, "<script"), 1u);
  // Scripts run by the page's nonce, never as any inline script.
  EXPECT_EQ(count(html, "script-src 'unsafe-inline'"), 0u);
  std::size_t nonceAt = html.find("script-src 'nonce-");
  ASSERT_NE(nonceAt, std::string::npos);
  // 18 is the length of "script-src 'nonce-", and the nonce is taken as the 24 characters after
  // it.
  std::string nonce = html.substr(nonceAt + 18, 24);
  EXPECT_NE(html.find("<script nonce=\"" + nonce + "\">"), std::string::npos);
  // A second page for the same view must not contain the first page's nonce.
  EXPECT_EQ(PageHtml(view, 7, {}).find(nonce), std::string::npos) << "a new nonce for every page";
  EXPECT_EQ(count(html, "<img"), 0u);  // no icon given, and the detail is data only
  EXPECT_EQ(count(html, "javascript:"), 0u);
  // The serial is embedded in the view data as the JSON string "7", not as a number.
  EXPECT_NE(html.find("\"serial\":\"7\""), std::string::npos);
}

TEST(PageHtml, IconAndSchemeAreApplied) {
  View view;
  // The quotes inside the font family are dropped rather than escaped, as the font-family check
  // below shows.
  std::string html =
      PageHtml(view, 1, {.dark = true, .fontFamily = "Noto \"Sans\"", .iconDataUri = "data:image/png;base64,AAAA"});
  EXPECT_NE(html.find("<html lang=\"en\" class=\"dark\">"), std::string::npos);
  EXPECT_NE(html.find("<img id=\"icon\" alt=\"\" draggable=\"false\" src=\"data:image/png;base64,AAAA\">"),
            std::string::npos);
  EXPECT_NE(html.find("font-family: \"Noto Sans\", system-ui"), std::string::npos);
}

TEST(PageHtml, ProgressFractionIsClampedAndFinite) {
  // The fraction is written with four decimals, a value above 1 is clamped to 1.0000, and NaN
  // becomes 0.0000.
  EXPECT_EQ(ProgressScript(0.27, "12.3 MB of 45.6 MB"), "updatePage.progress(0.2700,\"12.3 MB of 45.6 MB\");");
  EXPECT_EQ(ProgressScript(1.7, ""), "updatePage.progress(1.0000,\"\");");
  EXPECT_EQ(ProgressScript(std::nan(""), ""), "updatePage.progress(0.0000,\"\");");
}

TEST(PageHtml, ContentSizeFitsTheLimits) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    bool notes;
    double width, height;
    ContentSize size;
  } cases[] = {
      {false, 480, 132.2, {480, 133}}, {false, 300, 20, {480, 80}},  {false, 700.4, 900, {701, 600}},
      {false, 5000, 100, {1000, 100}}, {true, 620, 440, {620, 440}}, {true, 400, 900, {620, 440}},
      {true, 1200, 200, {1000, 440}},  {false, nan, nan, {480, 80}}, {false, -1e300, 1e300, {480, 600}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitContentSize(c.notes, c.width, c.height), c.size) << c.width << "x" << c.height;
  }
  // Before any measurement the window starts at the minimum width, 148 high without notes and 620
  // by 440 with them.
  EXPECT_EQ(InitialContentSize(false), (ContentSize{480, 148}));
  EXPECT_EQ(InitialContentSize(true), (ContentSize{620, 440}));
}

}  // namespace
}  // namespace update
