// The split pane's bound width and the virtualised grid.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/components.h"
#include "platform/ui/elements.h"
#include "platform/ui/test_host.h"

namespace ui {
namespace {

// Holds the sidebar width that SplitPane reads and writes, and counts divider double-clicks.
struct SplitView {
  float sidebarWidth = 220;
  int resets = 0;

  void operator()(Context& cx) {
    // SplitPane returns the divider's response, and sidebarWidth is passed as a variable so drags
    // can write to it.
    Response divider = SplitPane(
        cx, {.width = Fill(), .height = Fill()}, sidebarWidth, {},
        [&] { Column(cx, {.width = Fill(), .height = Fill(), .label = "first"}); },
        [&] { Column(cx, {.width = Fill(), .height = Fill(), .label = "second"}); });
    // The view resets the width itself on a double-click; the pane only reports the double-click.
    if (divider.doubleClicked) {
      sidebarWidth = 220;
      ++resets;
    }
  }
};

TEST(SplitPane, DragWritesTheClampedWidthAndDoubleClickIsReported) {
  SplitView view;
  TestHost host(std::ref(view), {1000, 600});
  host.Settle();
  EXPECT_EQ(host.Find("first")->rect.width, 220);
  Rect divider = host.Find("divider")->rect;
  // The second pane starts where the divider ends and reaches the window's right edge.
  EXPECT_EQ(host.Find("second")->rect.x, divider.Right());
  EXPECT_EQ(host.Find("second")->rect.Right(), 1000);

  // Dragging the divider 100 to the right moves the width from 220 to 320.
  host.Drag(divider.Centre(), {divider.Centre().x + 100, 300});
  EXPECT_EQ(view.sidebarWidth, 320);
  EXPECT_EQ(host.Find("first")->rect.width, 320);

  struct Case {
    float toX;
    float width;
  };
  // Both panes stay visible: at least 120 on the left, 200 (plus the divider) on the right.
  for (Case c : {Case{5, 120}, Case{990, 1000 - 200 - 5}}) {
    // The divider is looked up again each time because the previous drag moved it. Dragging to x 5
    // stops at 120, and dragging to x 990 stops at 1000 − 200 − 5 = 795.
    Rect current = host.Find("divider")->rect;
    host.Drag(current.Centre(), {c.toX, 300});
    EXPECT_EQ(view.sidebarWidth, c.width);
  }

  // The view resets the width in response, and the pane shows 220 again.
  host.DoubleClick(host.Find("divider")->rect.Centre());
  EXPECT_EQ(view.resets, 1);
  EXPECT_EQ(host.Find("first")->rect.width, 220);
}

TEST(SplitPane, TabGoesFromOnePaneToTheOtherPastTheDivider) {
  float width = 220;
  TestHost host(
      [&](Context& cx) {
        SplitPane(
            cx, {.width = Fill(), .height = Fill()}, width, {}, [&] { Button(cx, "左"); }, [&] { Button(cx, "右"); });
      },
      {800, 600});
  host.Settle();
  // The first Tab focuses the left pane's button and the second focuses the right pane's, with no
  // stop on the divider between them.
  host.PressKey(KeyCode::Tab);
  ASSERT_TRUE(host.Focused());
  EXPECT_EQ(host.Focused()->name, "左");
  host.PressKey(KeyCode::Tab);
  EXPECT_EQ(host.Focused()->name, "右");
}

// Clamping applies only to what is shown: 800 − 200 − 5 = 595 appears on screen while the bound
// 5000 stays untouched.
TEST(SplitPane, AStoredWidthBeyondTheWindowIsShownClampedButKept) {
  SplitView view;
  view.sidebarWidth = 5000;
  TestHost host(std::ref(view), {800, 600});
  host.Settle();
  EXPECT_EQ(host.Find("first")->rect.width, 800 - 200 - 5);
  EXPECT_EQ(view.sidebarWidth, 5000);
}

// The grid's state persists across frames, while built counts the cells built in the latest frame.
struct GridView10k {
  GridState state;
  int count = 10000;
  int built = 0;

  void operator()(Context& cx) {
    // Reset at the start of each frame so built counts only this frame's cells.
    built = 0;
    GridView(cx, state,
             {.count = count,
              .minCellWidth = 160,
              .cellHeight = 260,
              .rowGap = 12,
              .padding = 12,
              .style = {.width = Fill(), .height = Fill()}},
             [&](int index) {
               // Called once for each cell the grid builds, so built shows how many cells the grid
               // actually builds.
               ++built;
               Text(cx, "cell " + std::to_string(index));
             });
  }
};

TEST(GridView, BuildsOnlyVisibleRowsWithCellsSharingTheRowWidth) {
  GridView10k view;
  TestHost host(std::ref(view), {1200, 800});
  host.Settle();
  // (1200 − 24) / 160 → 7 columns; 800 px show rows 0..2 (272 px a row).
  EXPECT_EQ(view.state.columns, 7);
  // Rows start at 12, 284, 556 and 828; 828 is past 800, so 3 rows of 7 are built.
  EXPECT_EQ(view.built, 3 * 7);
  EXPECT_EQ(view.state.visibleCount, view.built);
  auto first = host.Find("cell 0");
  auto second = host.Find("cell 1");
  ASSERT_TRUE(first && second);
  // Cells split the 1176 px row evenly with no column gap, so each is 168 wide and the second
  // starts at 12 + 168.
  EXPECT_FLOAT_EQ(first->rect.width, 1176.0f / 7);
  EXPECT_FLOAT_EQ(second->rect.x, 12 + 1176.0f / 7);
  // Cell 21 opens row 3, which is out of view.
  EXPECT_FALSE(host.Find("cell 21"));

  host.Wheel({600, 400}, 1000);
  host.Settle();
  EXPECT_EQ(view.state.scrollOffset, 1000);
  EXPECT_FALSE(host.Find("cell 0"));
  // Row 3 (cells 21..27) starts at 12 + 3 × 272 = 828, so it is the first one built and
  // row 4 lands at 828 + 272 − 1000.
  EXPECT_EQ(view.state.firstVisible, 21);
  ASSERT_TRUE(host.Find("cell 28"));
  EXPECT_FLOAT_EQ(host.Find("cell 28")->rect.y, 100);

  // A huge wheel delta is clamped to the last full screen, and that screen builds the last cell.
  host.Wheel({600, 400}, 1e9f);
  host.Settle();
  EXPECT_FLOAT_EQ(view.state.scrollOffset, view.state.contentHeight - 800);
  EXPECT_TRUE(host.Find("cell 9999"));
}

TEST(GridView, ColumnsAtLeastOneAndAShortLastRowKeepsCellWidth) {
  GridView10k view;
  view.count = 5;
  TestHost host(std::ref(view), {100, 800});
  host.Settle();
  // 100 − 24 = 76 is below the 160 minimum, but there is still one column, 76 wide.
  EXPECT_EQ(view.state.columns, 1);
  EXPECT_EQ(host.Find("cell 0")->rect.width, 100 - 24);

  host.SetSize({400, 800});  // 2 columns; cell 4 is alone in the last row
  host.Settle();
  EXPECT_EQ(view.state.columns, 2);
  // Cell 4 keeps the width of a two-column cell, (400 − 24) / 2 = 188, instead of stretching
  // across the row.
  EXPECT_EQ(host.Find("cell 4")->rect.width, host.Find("cell 0")->rect.width);

  // An empty grid builds nothing and reports no errors.
  view.count = 0;
  host.Settle();
  EXPECT_EQ(view.built, 0);
  EXPECT_TRUE(host.Errors().empty());
}

TEST(GridView, SectionsStartOnRowsOfTheirOwnUnderTheirHeadings) {
  GridState state;
  // The section sizes add up to the 7 cells, and the middle section is empty.
  std::vector<int> sections = {2, 0, 5};
  auto view = [&](Context& cx) {
    GridView(cx, state,
             {.count = 7,
              .minCellWidth = 160,
              .cellHeight = 100,
              .rowGap = 10,
              .padding = 10,
              .style = {.width = Fill(), .height = Fill()},
              .sections = sections,
              .headingHeight = 30,
              .heading = [&](int section) { Text(cx, "heading " + std::to_string(section)); }},
             [&](int index) { Text(cx, "cell " + std::to_string(index)); });
  };
  TestHost host(view, {520, 320});  // 3 columns; 300 px of content in view
  host.Settle();
  // heading 0 at 10, cells 0–1 at 50, heading 1 at 160 (an empty section keeps its heading),
  // heading 2 at 200, cells 2–4 at 240, cells 5–6 at 350.
  EXPECT_EQ(host.Find("heading 0")->rect.Bottom(), 40);
  EXPECT_EQ(host.Find("cell 1")->rect.y, 50);
  EXPECT_EQ(host.Find("heading 2")->rect.Bottom(), 230);
  EXPECT_EQ(host.Find("cell 2")->rect.y, 240);
  EXPECT_EQ(host.Find("cell 2")->rect.x, 10);
  // Cell 5 starts at 350, below the 320-high window, so it is not built.
  EXPECT_FALSE(host.Find("cell 5"));
  // Content ends where cells 5–6 end, at 350 + 100 = 450, plus the bottom padding of 10.
  EXPECT_EQ(state.contentHeight, 460);

  host.Wheel({200, 200}, 1000);
  host.Settle();
  // The wheel is clamped to 460 − 320 = 140.
  EXPECT_EQ(state.scrollOffset, 460 - 320);
  // Cells 0–1 (50 to 150) still reach into the view; heading 0 does not.
  EXPECT_FALSE(host.Find("heading 0"));
  EXPECT_EQ(state.firstVisible, 0);
  // Cell 6 moves up by the 140 scrolled, from 350 to 210.
  EXPECT_EQ(host.Find("cell 6")->rect.y, 350 - 140);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

TEST(ScrollArea, WheelMovesTheContentWithinItsRangeAndShowsAScrollbar) {
  TestHost host([](Context& cx) {
    ScrollArea(cx, {.width = 300, .height = 200}, [&] {
      // Ten 100-high items make 1000 of content in a 200-high area.
      for (int i = 0; i < 10; ++i)
        Column(cx, {.key = i, .width = 100, .height = 100, .label = "item " + std::to_string(i)});
    });
  });
  host.Settle();
  EXPECT_EQ(host.Find("item 0")->rect.y, 0);
  bool thumb = false;
  // The scrollbar thumb is found by scanning the draw list for a filled rectangle in the palette's
  // scrollbar colour.
  for (const DrawCommand& command : host.Output().drawList.Commands()) {
    if (auto* fill = std::get_if<FillRect>(&command)) thumb = thumb || fill->color == LightPalette().scrollbar;
  }
  EXPECT_TRUE(thumb);

  // Item 3 sits at 300, so after scrolling by 250 it lands at 50.
  host.Wheel({150, 100}, 250);
  host.Settle();
  EXPECT_EQ(host.Find("item 3")->rect.y, 50);
  host.Wheel({150, 100}, 5000);
  host.Settle();
  EXPECT_EQ(host.Find("item 9")->rect.y, 100);  // 1000 tall in 200: at most 800 down
  host.Wheel({400, 100}, -5000);                // outside the area: nothing moves
  host.Settle();
  EXPECT_EQ(host.Find("item 9")->rect.y, 100);
}

}  // namespace
}  // namespace ui
