// The search's rule for cutting typed text into tokens.
#include <gtest/gtest.h>

#include "pages/project/search_tokens.h"

namespace {

TEST(SearchTokens, CommasEndTokensAndWhiteSpaceIsTrimmed) {
  struct Case {
    const char* text;
    bool ended;
    std::vector<std::string> tokens;
    std::string rest;
  };
  const Case cases[] = {
      {"ERP", false, {}, "ERP"},
      {"ERP", true, {"ERP"}, ""},
      {"a, b,c", false, {"a", "b"}, "c"},
      {"a, b,c", true, {"a", "b", "c"}, ""},
      {"甲，乙", false, {"甲"}, "乙"},           // the full-width comma
      {"\u3000仓库 \t，", false, {"仓库"}, ""},  // the ideographic space is trimmed
      {" , ，,", true, {}, ""},                  // blank pieces are left out
      {"a,", false, {"a"}, ""},
      {"  仓 库  ", true, {"仓 库"}, ""},  // inner space stays
      {"", true, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ui::TokenSplit cut = pages::SplitSearchTokens(c.text, c.ended);
    EXPECT_EQ(cut.tokens, c.tokens);
    EXPECT_EQ(cut.rest, c.rest);
  }
}

}  // namespace
