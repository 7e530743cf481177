// The menu file's lenient decoding and the catalogue built from it.
#include <gtest/gtest.h>

#include "appstate/store.h"

namespace appstate {
namespace {

TEST(MenuFile, MemberNamesMatchIgnoringCaseAndLaterMembersWin) {
  auto groups = DecodeMenu(R"({
    "GROUPS": [
      {"Title": "项目管理", "unknown": [1, {"x": null}], "ITEMS": [
        {"ID": "projectList", "Label": "工程列表", "icon": "list-details", "TYPE": "native",
         "Url": "", "label": "后来的标签"},
        {"id": "noType", "label": "无类型"}
      ]},
      {"title": "其他", "items": null}
    ]})");
  ASSERT_TRUE(groups) << groups.error().message;
  ASSERT_EQ(groups->size(), 2u);
  EXPECT_EQ((*groups)[0].Title, "项目管理");
  ASSERT_EQ((*groups)[0].Items.size(), 2u);
  EXPECT_EQ((*groups)[0].Items[0],
            (Menu{.ID = "projectList", .Label = "后来的标签", .Icon = "list-details", .Type = "native", .URL = ""}));
  // The group list keeps the type as written; only the catalogue defaults it.
  EXPECT_EQ((*groups)[0].Items[1].Type, "");
  EXPECT_EQ((*groups)[1].Title, "其他");
  EXPECT_TRUE((*groups)[1].Items.empty());
}

TEST(MenuFile, WrongTypesAndBrokenJsonAreErrors) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {R"({"groups": {}})", "\"groups\" must be an array"},
      {R"({"groups": [{"items": [{"id": 7}]}]})", "\"id\" must be a string"},
      {R"({"groups": [{"title": true}]})", "\"title\" must be a string"},
      {R"({"groups": [)", "menu file: JSON error at byte 12"},
      {R"([1])", "the top level must be an object"},
  };
  for (const Case& c : cases) {
    auto groups = DecodeMenu(c.text);
    ASSERT_FALSE(groups) << c.text;
    EXPECT_NE(groups.error().message.find(c.message), std::string::npos)
        << c.text << " gave " << groups.error().message;
  }
}

std::vector<MenuGroup> shippedMenu() {
  return {{.Title = "项目管理",
           .Items = {{.ID = "projectList", .Label = "工程列表", .Icon = "list-details", .Type = "native"}}},
          {.Title = "其他",
           .Items = {{.ID = "settings", .Label = "设置", .Icon = "settings"},
                     {.ID = "portal", .Label = "门户", .Type = "webview", .URL = "https://portal.example"}}},
          {.Title = "其他", .Items = {}}};
}

TEST(MenuCatalogue, LooksUpEntriesWithTheirTypeDefaulted) {
  Store store;
  ASSERT_TRUE(store.FillCatalogue(shippedMenu()));

  auto [settings, found] = store.MenuByID("settings");
  EXPECT_TRUE(found);
  EXPECT_EQ(settings, (Menu{.ID = "settings", .Label = "设置", .Icon = "settings", .Type = "native"}));
  auto [missing, missingFound] = store.MenuByID("项目A-3");
  EXPECT_FALSE(missingFound);
  EXPECT_EQ(missing, Menu{});

  EXPECT_EQ(store.GetMenuTitle("projectList"), "工程列表");
  EXPECT_EQ(store.GetMenuTitle("项目A-3"), "项目A-3");
  EXPECT_EQ(store.GetMenuTitle("ProjectList"), "ProjectList");  // ids compare exactly

  // Two groups with one title share a flag; every flag starts expanded.
  EXPECT_EQ(store.groupCollapsed, (std::map<std::string, bool, std::less<>>{{"其他", false}, {"项目管理", false}}));
}

TEST(MenuCatalogue, DuplicateIdAcrossGroupsIsRejectedAndChangesNothing) {
  Store store;
  ASSERT_TRUE(store.FillCatalogue({{.Title = "甲", .Items = {{.ID = "a", .Label = "A"}}}}));
  auto result = store.FillCatalogue(
      {{.Title = "乙", .Items = {{.ID = "b"}}}, {.Title = "丙", .Items = {{.ID = "c"}, {.ID = "b"}}}});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message, "菜单 id 重复: b");
  EXPECT_EQ(store.menuIndex.size(), 1u);
  EXPECT_EQ(store.groupCollapsed.size(), 1u);
}

}  // namespace
}  // namespace appstate
