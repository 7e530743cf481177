// What assistive technology is told about a frame's elements: the role each one is exposed with
// (or that it is not exposed), its name and its states.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/components.h"
#include "platform/ui/test_host.h"

namespace ui {
namespace {

struct Exposed {
  Role role = Role::None;
  AccessibleState state;
  bool focusable = false;
  int count = 0;  // exposed elements of that name
};

Exposed exposed(TestHost& host, std::string_view name) {
  Exposed result;
  for (const ElementRecord& record : host.GetSurface().Elements()) {
    if (record.name != name || record.role == Role::None) continue;
    if (result.count++ == 0) result = {record.role, record.state, record.focusable, 1};
  }
  return result;
}

TEST(Accessibility, ElementsAreExposedWithTheirRolesNamesAndStates) {
  bool notify = true;
  bool sectionOpen = false;
  std::string theme = "浅色";
  std::vector<std::string> themes = {"浅色", "深色"};
  TestHost host([&](Context& cx) {
    Column(cx, {.padding = 10, .gap = 6}, [&] {
      Text(cx, "设置", {.heading = true});
      Text(cx, "说明文字");
      Button(cx, "保存");
      IconButton(cx, nullptr, "最小化");
      IconButton(cx, nullptr, "折叠/展开 其他", IconButtonSize::Small, {.state = {.expanded = sectionOpen}});
      SidebarItem(cx, "工程列表", nullptr, true, "list");
      SidebarItem(cx, "设置项", nullptr, false, "settings");
      Switch(cx, notify, "通知");
      Select(cx, theme, themes, {.label = "主题"});
      Svg(cx, nullptr, {.width = 16, .height = 16, .tooltip = "公司标志"});
      Svg(cx, nullptr, {.width = 16, .height = 16});
      Pressable(cx, {.noFocus = true}, [&] { Text(cx, "遮罩"); });
    });
  });
  host.Settle();

  struct Case {
    const char* name;
    Role role;
    AccessibleState state;
    bool focusable;
  };
  const std::vector<Case> cases = {
      {"设置", Role::Heading, {}, false},
      {"说明文字", Role::Text, {}, false},
      {"保存", Role::Button, {}, true},    // named by its caption; the caption is not
      {"最小化", Role::Button, {}, true},  // an icon button by its tooltip
      {"折叠/展开 其他", Role::Button, {.expanded = false}, true},
      {"工程列表", Role::ListItem, {.selected = true}, true},
      {"设置项", Role::ListItem, {.selected = false}, true},
      {"通知", Role::CheckBox, {.checked = true}, true},
      {"主题", Role::ComboBox, {.expanded = false}, true},
      {"公司标志", Role::Image, {}, false},
  };
  for (const Case& expected : cases) {
    SCOPED_TRACE(expected.name);
    Exposed found = exposed(host, expected.name);
    EXPECT_EQ(found.count, 1);  // a caption is read as the button's name, not once more alone
    EXPECT_EQ(found.role, expected.role);
    EXPECT_EQ(found.state, expected.state);
    EXPECT_EQ(found.focusable, expected.focusable);
  }
  // A click-catcher (and what it holds) and an unnamed picture are not there for assistive
  // technology.
  EXPECT_EQ(exposed(host, "遮罩").count, 0);
  EXPECT_EQ(exposed(host, "").count, 0);

  // States follow the frame: the switch flips, the select's list opens with its entries.
  host.Click("通知");
  EXPECT_EQ(exposed(host, "通知").state.checked, std::optional(false));
  host.Click("浅色");
  EXPECT_EQ(exposed(host, "主题").state.expanded, std::optional(true));
  EXPECT_EQ(exposed(host, "深色").role, Role::ListItem);
  EXPECT_EQ(exposed(host, "深色").state.selected, std::optional(false));
}

TEST(Accessibility, WhatIsScrolledOutOfViewIsNotExposed) {
  TestHost host([&](Context& cx) {
    ScrollArea(cx, {.width = 200, .height = 100}, [&] {
      Button(cx, "上面");
      Column(cx, {.height = 300});
      Button(cx, "下面");
    });
  });
  host.Settle();
  EXPECT_EQ(exposed(host, "上面").role, Role::Button);
  EXPECT_EQ(exposed(host, "下面").role, Role::None);
  host.PressKey(KeyCode::End);
  EXPECT_EQ(exposed(host, "上面").role, Role::None);
  EXPECT_EQ(exposed(host, "下面").role, Role::Button);
}

}  // namespace
}  // namespace ui
