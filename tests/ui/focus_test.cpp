// Keyboard focus: Tab order over drawn and hosted elements, activation, the ring, arrow keys in
// lists and grids, the scroll keys; and the scroll bar under the pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/components.h"
#include "platform/ui/test_host.h"

namespace ui {
namespace {

// Whether the last frame drew a ring of the focus colour round `rect`.
bool ringAround(const TestHost& host, const Rect& rect) {
  for (const DrawCommand& command : host.Output().drawList.Commands()) {
    const auto* border = std::get_if<StrokeBorder>(&command);
    if (border != nullptr && border->rect == rect && border->color == LightPalette().focus) return true;
  }
  return false;
}

std::string focusedLabel(const TestHost& host) {
  auto focused = host.Focused();
  return focused ? focused->name : std::string("(none)");
}

TEST(Focus, TabWalksDrawnAndHostedElementsInReadingOrderAndActivates) {
  std::string name;
  std::vector<std::string> clicks;
  TestHost host([&](Context& cx) {
    Column(cx, {.padding = 20, .gap = 8}, [&] {
      if (Button(cx, "第一").clicked) clicks.push_back("第一");
      TextInput(cx, name, {.label = "名称", .width = 200});
      Row(cx, {.gap = 8}, [&] {
        if (Button(cx, "第二").clicked) clicks.push_back("第二");
        if (IconButton(cx, nullptr, "关闭").clicked) clicks.push_back("关闭");
      });
    });
  });
  host.Settle();
  EXPECT_FALSE(host.Focused());

  std::vector<std::string> order;
  for (int i = 0; i < 5; ++i) {
    host.PressKey(KeyCode::Tab);
    order.push_back(focusedLabel(host));
  }
  // The text input takes part; after the last element the focus wraps round.
  EXPECT_EQ(order, (std::vector<std::string>{"第一", "名称", "第二", "关闭", "第一"}));
  host.PressKey(KeyCode::Tab, true);
  EXPECT_EQ(focusedLabel(host), "关闭");
  host.PressKey(KeyCode::Tab, true);
  EXPECT_EQ(focusedLabel(host), "第二");

  // Enter and Space click the focused element; the ring shows after keyboard use.
  host.PressKey(KeyCode::Enter);
  host.PressKey(KeyCode::Tab);
  host.PressKey(KeyCode::Space);
  EXPECT_EQ(clicks, (std::vector<std::string>{"第二", "关闭"}));
  EXPECT_TRUE(ringAround(host, host.Focused()->rect));

  // Typing goes to the focused input; Shift+Tab leaves it backwards.
  host.PressKey(KeyCode::Tab);
  host.PressKey(KeyCode::Tab);
  ASSERT_EQ(focusedLabel(host), "名称");
  ASSERT_TRUE(host.TypeIntoFocus("张三"));
  EXPECT_EQ(name, "张三");
  host.PressKey(KeyCode::Tab, true);
  EXPECT_EQ(focusedLabel(host), "第一");

  // A click focuses what it presses but hides the ring until the keyboard is used again.
  host.Click("关闭");
  EXPECT_EQ(focusedLabel(host), "关闭");
  EXPECT_FALSE(ringAround(host, host.Focused()->rect));
  EXPECT_TRUE(host.Errors().empty());
}

TEST(Focus, ArrowKeysMoveAmongAListsItemsButNotIntoTheirButtons) {
  std::vector<std::string> items = {"甲", "乙", "丙"};
  TestHost host([&](Context& cx) {
    Column(cx, {.gap = 4, .arrows = Arrows::Vertical}, [&] {
      for (const std::string& item : items) {
        IdScope scope(cx, std::string_view(item));
        Pressable(cx, {.padding = 4, .gap = 4, .label = item}, [&] {
          Text(cx, item);
          Button(cx, "编辑" + item);
        });
      }
    });
  });
  host.Settle();
  host.PressKey(KeyCode::Tab);
  ASSERT_EQ(focusedLabel(host), "甲");
  host.PressKey(KeyCode::Tab);  // Tab does visit the nested button
  EXPECT_EQ(focusedLabel(host), "编辑甲");
  host.PressKey(KeyCode::Down);  // from the button, Down goes to the next item
  EXPECT_EQ(focusedLabel(host), "乙");
  host.PressKey(KeyCode::Down);
  host.PressKey(KeyCode::Down);  // the last item keeps the focus
  EXPECT_EQ(focusedLabel(host), "丙");
  host.PressKey(KeyCode::Up);
  EXPECT_EQ(focusedLabel(host), "乙");
  host.PressKey(KeyCode::Right);  // not this list's direction
  EXPECT_EQ(focusedLabel(host), "乙");
}

TEST(Focus, ArrowKeysWalkAVirtualisedGridAndScrollTheRowIntoView) {
  GridState grid;
  int clicked = -1;
  TestHost host(
      [&](Context& cx) {
        GridView(cx, grid,
                 {.count = 100, .minCellWidth = 100, .cellHeight = 100, .style = {.width = Fill(), .height = Fill()}},
                 [&](int index) {
                   std::string label = "卡片" + std::to_string(index);
                   if (Pressable(cx, {.width = Fill(), .height = Fill(), .label = label}, [] {}).clicked) {
                     clicked = index;
                   }
                 });
      },
      {400, 300});
  host.Settle();
  ASSERT_EQ(grid.columns, 4);
  host.PressKey(KeyCode::Tab);
  ASSERT_EQ(focusedLabel(host), "卡片0");
  host.PressKey(KeyCode::Right);
  host.PressKey(KeyCode::Down);
  EXPECT_EQ(focusedLabel(host), "卡片5");
  for (int i = 0; i < 5; ++i) host.PressKey(KeyCode::Down);  // row 6 was never built before
  EXPECT_EQ(focusedLabel(host), "卡片25");
  EXPECT_GT(grid.scrollOffset, 0);
  auto focused = host.Focused();
  EXPECT_GE(focused->rect.y, 0);
  EXPECT_LE(focused->rect.Bottom(), 300);
  EXPECT_TRUE(ringAround(host, focused->rect));
  host.PressKey(KeyCode::Enter);
  EXPECT_EQ(clicked, 25);
  host.PressKey(KeyCode::Left);
  EXPECT_EQ(focusedLabel(host), "卡片24");
}

TEST(Focus, ScrollKeysMoveTheAreaHoldingTheFocusOrUnderThePointer) {
  GridState grid;
  TestHost host(
      [&](Context& cx) {
        GridView(cx, grid,
                 {.count = 1000, .minCellWidth = 100, .cellHeight = 100, .style = {.width = Fill(), .height = Fill()}},
                 [&](int) { Pressable(cx, {.width = Fill(), .height = Fill()}, [] {}); });
      },
      {400, 300});
  host.Settle();
  float end = grid.contentHeight - grid.viewportHeight;
  host.PressKey(KeyCode::End);
  EXPECT_FLOAT_EQ(grid.scrollOffset, end);
  host.PressKey(KeyCode::PageUp);
  EXPECT_FLOAT_EQ(grid.scrollOffset, end - 300 * 0.9f);
  host.PressKey(KeyCode::Home);
  EXPECT_FLOAT_EQ(grid.scrollOffset, 0);
  host.MoveTo({200, 150});
  host.PressKey(KeyCode::PageDown);
  EXPECT_FLOAT_EQ(grid.scrollOffset, 300 * 0.9f);
}

TEST(Focus, ASelectIsOperatedByKeyboardAndGivesTheFocusBack) {
  std::string value = "浅色";
  const std::vector<std::string> options = {"跟随系统", "浅色", "深色"};
  int changes = 0;
  TestHost host([&](Context& cx) {
    Column(cx, {.padding = 20, .gap = 8}, [&] {
      changes += Select(cx, value, options, {.label = "主题"}).changed;
      Button(cx, "之后");
    });
  });
  host.Settle();
  host.PressKey(KeyCode::Tab);
  host.PressKey(KeyCode::Space);
  ASSERT_TRUE(host.Find("深色"));
  EXPECT_EQ(focusedLabel(host), "浅色");  // the current choice
  host.PressKey(KeyCode::Tab);            // Tab stays inside the open list
  EXPECT_NE(focusedLabel(host), "主题");
  host.PressKey(KeyCode::Escape);
  EXPECT_FALSE(host.Find("深色"));
  EXPECT_EQ(focusedLabel(host), "主题");
  EXPECT_EQ(changes, 0);

  host.PressKey(KeyCode::Enter);
  host.PressKey(KeyCode::Down);
  host.PressKey(KeyCode::Enter);
  EXPECT_EQ(value, "深色");
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(host.Find("跟随系统"));
  EXPECT_EQ(focusedLabel(host), "主题");
}

TEST(Scrollbar, TheThumbDragsAndTheTrackPagesAndTheThumbFollowsTheContent) {
  GridState grid;
  TestHost host(
      [&](Context& cx) {
        GridView(cx, grid,
                 {.count = 400, .minCellWidth = 100, .cellHeight = 100, .style = {.width = Fill(), .height = Fill()}},
                 [&](int) { Pressable(cx, {.width = Fill(), .height = Fill()}, [] {}); });
      },
      {400, 300});
  host.Settle();
  float maximum = grid.contentHeight - grid.viewportHeight;
  auto thumb = [&] {
    for (const DrawCommand& command : host.Output().drawList.Commands()) {
      const auto* fill = std::get_if<FillRect>(&command);
      if (fill != nullptr && fill->color == LightPalette().scrollbar) return fill->rect;
    }
    return Rect{};
  };
  Rect top = thumb();
  ASSERT_FALSE(top.Empty());
  EXPECT_LT(top.height, 300 * 300 / grid.contentHeight + 25);  // sized by the share in view

  // A press on the track below the thumb pages down once; above it, up.
  host.Click(Point{395, 250});
  EXPECT_FLOAT_EQ(grid.scrollOffset, 300 * 0.9f);
  EXPECT_GT(thumb().y, top.y);
  host.Click(Point{395, 3});
  EXPECT_FLOAT_EQ(grid.scrollOffset, 0);

  // Dragging the thumb to the bottom of the track reaches the end; the thumb follows.
  host.Drag(top.Centre(), {top.Centre().x, 400});
  EXPECT_FLOAT_EQ(grid.scrollOffset, maximum);
  EXPECT_NEAR(thumb().Bottom(), 298, 1);
}

}  // namespace
}  // namespace ui
