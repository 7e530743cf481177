// The project search: case folding, which projects a set of tokens shows and in what order, and
// the folded text following changes to the projects.
#include <gtest/gtest.h>

#include "appstate/project_search.h"

namespace {

using appstate::ProjectEditState;

std::vector<ProjectEditState> sampleProjects() {
  return {
      {0, "总部 ERP", "ERP", "财务与采购", "华东", "https://erp.example.com"},
      {1, "仓库手持", "WMS-phone", "Scanner app", "Warehouse", "https://wms.example.com/erp"},
      {7, "Fleet", "TMS", "车辆调度 erp 对接", "物流", "https://tms.example.com"},
      {3, "移动采购", "ERP-phone", "", "", "https://m.example.com"},
      {4, "ÉTUDE", "Other", "Straße", "", "https://other.example.com"},
      {5, "WMS Ⅱ期", "WMS", "", "", "https://wms2.example.com"},
      {6, "Ⓐ公司", "Other", "ΣΟΦΙΑ", "", "https://a.example.com"},
  };
}

std::vector<std::int64_t> shownIds(appstate::ProjectSearch& search, const std::vector<ProjectEditState>& projects,
                                   const std::vector<std::string>& tokens) {
  std::vector<std::int64_t> ids;
  for (std::size_t index : search.Filter(projects, tokens)) ids.push_back(projects[index].ID);
  return ids;
}

TEST(ProjectSearch, FoldsEveryScriptsLetterCase) {
  struct Case {
    const char* text;
    const char* folded;
  };
  const Case cases[] = {
      {"ERP-Phone", "erp-phone"},
      {"总部仓库", "总部仓库"},
      {"WMS Ⅱ期", "wms ⅱ期"},          // roman numerals are letter numbers, not upper-case letters
      {"Ⓐ公司", "ⓐ公司"},              // circled letters are symbols with a lower-case form
      {"Straße", "strasse"},           // one letter folds to two
      {"ΣΟΦΟΣ σοφος", "σοφοσ σοφοσ"},  // final sigma folds like sigma
      {"\u212A温度", "k温度"},         // the Kelvin sign folds to an ASCII letter
      {"ＷＭＳ仓库", "ｗｍｓ仓库"},    // full-width letters
      {"Москва ЁЛКА", "москва ёлка"},
      {"ǅ", "ǆ"},                    // title case
      {"ab\xC3", "ab\xEF\xBF\xBD"},  // a cut-off character is repaired, not read past
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(appstate::FoldCase(c.text), c.folded);
  }
}

TEST(ProjectSearch, TokensNarrowTheListInStoredOrder) {
  struct Case {
    std::vector<std::string> tokens;
    std::vector<std::int64_t> ids;
  };
  const Case cases[] = {
      {{}, {0, 1, 7, 3, 4, 5, 6}},
      {{""}, {0, 1, 7, 3, 4, 5, 6}},
      // Icon, name, description and group in any letter case; "erp" in a URL does not count.
      {{"erp"}, {0, 7, 3}},
      {{"ERP", "phone"}, {3}},
      {{"phone", "ERP"}, {3}},
      {{"phone"}, {1, 3}},
      {{"warehouse"}, {1}},
      {{"华东"}, {0}},
      {{"采购"}, {0, 3}},
      {{"example.com"}, {}},
      {{"étude"}, {4}},
      {{"STRASSE"}, {4}},
      {{"straße"}, {4}},
      {{"ⅱ"}, {5}},
      {{"wms ⅱ"}, {5}},
      {{"ⓐ"}, {6}},
      {{"σοφια"}, {6}},
      {{"fleet", "调度"}, {7}},
      {{"fleet", "仓库"}, {}},
      // A token never spans two fields: "ERP" ends the name, "财务" starts the description.
      {{"erp财务"}, {}},
      {{"ERPERP"}, {}},
  };
  auto projects = sampleProjects();
  appstate::ProjectSearch search;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.tokens));
    EXPECT_EQ(shownIds(search, projects, c.tokens), c.ids);
  }
}

TEST(ProjectSearch, FollowsChangedAddedAndRemovedProjects) {
  auto projects = sampleProjects();
  appstate::ProjectSearch search;
  EXPECT_EQ(shownIds(search, projects, {"fleet"}), std::vector<std::int64_t>{7});

  // Changed in place to a text of the same length: found by its new text only.
  projects[2].Name = "Flota";
  search.ProjectsChanged();
  EXPECT_EQ(shownIds(search, projects, {"fleet"}), std::vector<std::int64_t>{});
  EXPECT_EQ(shownIds(search, projects, {"FLOTA"}), std::vector<std::int64_t>{7});

  projects.push_back({9, "Fleet 2", "TMS", "", "", ""});
  projects.erase(projects.begin());
  search.ProjectsChanged();
  EXPECT_EQ(shownIds(search, projects, {"fleet"}), std::vector<std::int64_t>{9});
  EXPECT_EQ(shownIds(search, projects, {"tms"}), (std::vector<std::int64_t>{7, 9}));
  EXPECT_EQ(shownIds(search, projects, {"华东"}), std::vector<std::int64_t>{});
}

}  // namespace
