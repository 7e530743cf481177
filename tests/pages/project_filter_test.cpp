// The project search: which projects a set of tokens shows, and in what order.
#include <glib.h>
#include <gtest/gtest.h>

#include "pages/project/project_filter.h"

namespace {

using appstate::ProjectEditState;

std::vector<ProjectEditState> sampleProjects() {
  return {
      {0, "总部 ERP", "ERP", "财务与采购", "华东", "https://erp.example.com"},
      {1, "仓库手持", "WMS-phone", "Scanner app", "Warehouse", "https://wms.example.com/erp"},
      {7, "Fleet", "TMS", "车辆调度 erp 对接", "物流", "https://tms.example.com"},
      {3, "移动采购", "ERP-phone", "", "", "https://m.example.com"},
      {4, "ÉTUDE", "Other", "Straße", "", "https://other.example.com"},
  };
}

std::vector<std::int64_t> shownIds(const std::vector<std::string>& tokens) {
  auto projects = sampleProjects();
  std::vector<std::int64_t> ids;
  for (std::size_t index : pages::FilterProjects(projects, tokens)) ids.push_back(projects[index].ID);
  return ids;
}

TEST(ProjectFilter, TokensNarrowTheListInStoredOrder) {
  struct Case {
    std::vector<std::string> tokens;
    std::vector<std::int64_t> ids;
  };
  const Case cases[] = {
      {{}, {0, 1, 7, 3, 4}},
      // Icon, name, description and group in any letter case; "erp" in a URL does not count.
      {{"erp"}, {0, 7, 3}},
      {{"ERP", "phone"}, {3}},
      {{"phone"}, {1, 3}},
      {{"warehouse"}, {1}},
      {{"华东"}, {0}},
      {{"采购"}, {0, 3}},
      {{"example.com"}, {}},
      // Non-ASCII letters are lower-cased too.
      {{"étude"}, {4}},
      {{"STRASSE"}, {}},
      {{"straße"}, {4}},
      {{"fleet", "调度"}, {7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.tokens));
    EXPECT_EQ(shownIds(c.tokens), c.ids);
  }
}

TEST(ProjectFilter, MixedTextMatchesAsItsLowerCaseForm) {
  struct Case {
    const char* text;
    const char* loweredToken;
    bool found;
  };
  const Case cases[] = {
      {"总部 ERP 系统", "erp 系", true},
      {"总部 ERP 系统", "erp系", false},
      {"ÉTUDE 中心", "étude 中", true},
      {"\u212A 温度", "k 温", true},  // the Kelvin sign lower-cases to an ASCII letter
      {"ΣΟΦΙΑ 项目", "σοφια", true},
      {"仓库", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(pages::ContainsLowered(c.text, c.loweredToken), c.found);
  }
}

TEST(ProjectFilter, EveryCharacterIsFoundByItsOwnLowerCase) {
  // Beside Chinese and upper-case ASCII, so that the text is never plain ASCII.
  for (gunichar c = 0x80; c < 0x110000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    char encoded[8] = {};
    g_unichar_to_utf8(c, encoded);
    std::string text = std::string("中A") + encoded;
    ASSERT_TRUE(pages::ContainsLowered(text, pages::LowerCase(text))) << "U+" << std::hex << c;
  }
}

TEST(ProjectFilter, NextIdAndWebKey) {
  EXPECT_EQ(pages::NextProjectID({}), 0);
  EXPECT_EQ(pages::NextProjectID(sampleProjects()), 8);
  std::vector<ProjectEditState> negative = {{-5, "a"}, {-9, "b"}};
  EXPECT_EQ(pages::NextProjectID(negative), -4);
  EXPECT_EQ(pages::WebKey(sampleProjects()[0]), "总部 ERP-0");
}

}  // namespace
