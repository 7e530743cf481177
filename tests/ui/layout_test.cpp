// Layout: sizes, edges, growth, alignment and limits, checked on labelled boxes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/elements.h"
#include "platform/ui/test_host.h"

namespace ui {
namespace {

// One element to find by its label, with the rectangle it must get as x, y, width, height.
struct Expected {
  std::string label;
  Rect rect;
};

struct LayoutCase {
  std::string name;
  std::function<void(Context&)> view;
  std::vector<Expected> expected;
};

// Returns the style with the label set, so the case can find the element by that label.
Style box(std::string_view label, Style style) {
  style.label = label;
  return style;
}

TEST(Layout, BoxesLandWhereTheRulesPutThem) {
  const std::vector<LayoutCase> cases = {
      {"four-value padding: top, right, bottom, left",
       [](Context& cx) {
         // Padding is 1 top, 2 right, 3 bottom and 4 left, so the child starts at 4,1 and fills
         // 100 − 2 − 4 = 94 by 50 − 1 − 3 = 46.
         Column(cx, {.padding = {1, 2, 3, 4}, .width = 100, .height = 50},
                [&] { Column(cx, box("c", {.width = Fill(), .height = Fill()})); });
       },
       {{"c", {4, 1, 94, 46}}}},
      {"two-value padding: vertical, horizontal",
       [](Context& cx) {
         // Vertical 5 and horizontal 10 give 100 − 20 = 80 by 50 − 10 = 40, starting at 10,5.
         Column(cx, {.padding = {5, 10}, .width = 100, .height = 50},
                [&] { Column(cx, box("c", {.width = Fill(), .height = Fill()})); });
       },
       {{"c", {10, 5, 80, 40}}}},
      {"one-value padding and border add up",
       [](Context& cx) {
         // Padding 7 plus border 1 is 8 on each side, giving 100 − 16 = 84 by 50 − 16 = 34.
         Column(cx, {.padding = 7, .borderWidth = 1, .width = 100, .height = 50},
                [&] { Column(cx, box("c", {.width = Fill(), .height = Fill()})); });
       },
       {{"c", {8, 8, 84, 34}}}},
      {"margin, gap and a growing middle",
       [](Context& cx) {
         // a takes 4 + 50 = 54 and the gap moves b to 60; c is pinned at 200 − 30 = 170, so b
         // grows to 170 − 6 − 60 = 104.
         Row(cx, {.gap = 6, .width = 200, .height = 40}, [&] {
           Column(cx, box("a", {.margin = {0, 0, 0, 4}, .width = 50, .height = 10}));
           Column(cx, box("b", {.width = Grow(), .height = 10}));
           Column(cx, box("c", {.width = 30, .height = 10}));
         });
       },
       {{"a", {4, 0, 50, 10}}, {"b", {60, 0, 104, 10}}, {"c", {170, 0, 30, 10}}}},
      {"grow factors share the free space",
       [](Context& cx) {
         // The 300 is shared 1 : 2, which gives 100 and 200.
         Row(cx, {.width = 300, .height = 10}, [&] {
           Column(cx, box("a", {.width = Grow(1), .height = 10}));
           Column(cx, box("b", {.width = Grow(2), .height = 10}));
         });
       },
       {{"a", {0, 0, 100, 10}}, {"b", {100, 0, 200, 10}}}},
      {"percent of the parent's content; fill across a column",
       [](Context& cx) {
         // Content is 200 wide from x 10, so a quarter is 50; full fills the 200 and grows into
         // the 100 − 10 = 90 left below quarter.
         Column(cx, {.padding = {0, 10}, .width = 220, .height = 100}, [&] {
           Column(cx, box("quarter", {.width = Percent(0.25f), .height = 10}));
           Column(cx, box("full", {.width = Fill(), .height = Grow()}));
         });
       },
       {{"quarter", {10, 0, 50, 10}}, {"full", {10, 10, 200, 90}}}},
      {"cross-axis alignment in a row",
       [](Context& cx) {
         // Each 50-wide row fills the height of 40. Centring a 10-high child gives y (40 − 10) / 2
         // = 15, End gives 30, and Stretch makes the heightless child 40 high.
         Row(cx, {.width = 300, .height = 40}, [&] {
           Row(cx, {.width = 50, .height = Fill(), .align = Align::Center},
               [&] { Column(cx, box("centre", {.width = 10, .height = 10})); });
           Row(cx, {.width = 50, .height = Fill(), .align = Align::End},
               [&] { Column(cx, box("end", {.width = 10, .height = 10})); });
           Row(cx, {.width = 50, .height = Fill(), .align = Align::Stretch},
               [&] { Column(cx, box("stretch", {.width = 10})); });
         });
       },
       {{"centre", {0, 15, 10, 10}}, {"end", {50, 30, 10, 10}}, {"stretch", {100, 0, 10, 40}}}},
      {"main-axis justification",
       [](Context& cx) {
         // Each row is 100 wide, so End puts the 20-wide child at 80 and Center puts it at (100 −
         // 20) / 2 = 40; the second row starts at y 10, under the first.
         Column(cx, {.width = 100}, [&] {
           Row(cx, {.width = Fill(), .justify = Align::End},
               [&] { Column(cx, box("end", {.width = 20, .height = 10})); });
           Row(cx, {.width = Fill(), .justify = Align::Center},
               [&] { Column(cx, box("centre", {.width = 20, .height = 10})); });
         });
       },
       {{"end", {80, 0, 20, 10}}, {"centre", {40, 10, 20, 10}}}},
      {"min and max limits win over growth and fixed sizes",
       [](Context& cx) {
         // capped grows but stops at 50, leaving the rest of the 300 unused; floored is raised
         // from 10 to 40 at x 50, and tall is raised from 5 to 10 at x 90.
         Row(cx, {.width = 300, .height = 10}, [&] {
           Column(cx, box("capped", {.width = Grow(), .height = 10, .maxWidth = 50}));
           Column(cx, box("floored", {.width = 10, .height = 10, .minWidth = 40}));
           Column(cx, box("tall", {.width = 10, .height = 5, .minHeight = 10}));
         });
       },
       {{"capped", {0, 0, 50, 10}}, {"floored", {50, 0, 40, 10}}, {"tall", {90, 0, 10, 10}}}},
      {"a negative bottom margin lets a child cover its parent's bottom border",
       [](Context& cx) {
         // Content ends at 30 − 1 = 29, above the bottom border. The −1 margin lets the tab's box
         // reach 30, so a 20-high tab sits at y 10, and the left padding of 4 gives x 4.
         Row(cx,
             {.padding = {2, 8, 0, 4}, .borderWidth = {0, 0, 1, 0}, .width = 200, .height = 30, .align = Align::End},
             [&] {
               Column(cx, box("tab", {.margin = {0, 0, -1, 0}, .width = 40, .height = 20}));
             });
       },
       {{"tab", {4, 10, 40, 20}}}},
      {"explicit width overrides fill",
       [](Context& cx) { Column(cx, box("narrowed", {.width = Fill(), .height = 10, .explicitWidth = 123.0f})); },
       {{"narrowed", {0, 0, 123, 10}}}},
      {"content-sized children give way when the row is too narrow",
       [](Context& cx) {
         // The children ask for 80 + 60 = 140 in a row of 100, so the content-sized one shrinks to
         // 40 and the fixed one keeps 60 at x 40.
         Row(cx, {.width = 100, .height = 10}, [&] {
           Row(cx, box("auto", {}), [&] { Column(cx, {.width = 80, .height = 10}); });
           Column(cx, box("fixed", {.width = 60, .height = 10}));
         });
       },
       {{"auto", {0, 0, 40, 10}}, {"fixed", {40, 0, 60, 10}}}},
      {"a column fits its children, gaps and padding",
       [](Context& cx) {
         // Width is the wider child's 30 plus 2 + 2 = 34, and height is 10 + 5 + 20 plus 2 + 2 =
         // 39.
         Column(cx, box("fit", {.padding = 2, .gap = 5}), [&] {
           Column(cx, {.width = 30, .height = 10});
           Column(cx, {.width = 10, .height = 20});
         });
       },
       {{"fit", {0, 0, 34, 39}}}},
  };
  for (const LayoutCase& layoutCase : cases) {
    SCOPED_TRACE(layoutCase.name);
    // Each case gets its own host with a 400 × 300 window.
    TestHost host(layoutCase.view, {400, 300});
    host.Frame();
    for (const Expected& expected : layoutCase.expected) {
      std::optional<TestHost::Element> element = host.Find(expected.label);
      // ASSERT leaves the whole test, so a missing label also skips the later cases; Dump lists
      // what was built.
      ASSERT_TRUE(element) << expected.label << "\n" << host.Dump();
      EXPECT_EQ(element->rect, expected.rect) << expected.label << "\n" << host.Dump();
    }
    // A case passes only if building it also reported no errors.
    EXPECT_TRUE(host.Errors().empty());
  }
}

TEST(Layout, TextIsCutToItsParentOrWrapsTaller) {
  const std::string sentence = "这是一段很长的说明文字，用来检查换行和省略号是否按照宽度生效。";
  float narrowWidth = 0, narrowHeight = 0, wideHeight = 0, cutWidth = 0;
  // The same view is built at 120 and at 600 wide so the wrapped heights can be compared.
  for (float width : {120.0f, 600.0f}) {
    TestHost host(
        [&](Context& cx) {
          Column(cx, {.width = width}, [&] {
            // Wrapping text with Fill takes the column's width and grows taller to fit.
            Text(cx, sentence, {.wrap = TextWrap::Wrap, .width = Fill()});
            // Unwrapped text in a Fill row is cut to the row's width instead of widening it.
            Row(cx, {.width = Fill()}, [&] { Text(cx, "cut " + sentence); });
          });
        },
        {800, 600});
    host.Frame();
    auto wrapped = host.Find(sentence);
    auto cut = host.Find("cut " + sentence);
    ASSERT_TRUE(wrapped && cut);
    if (width == 120) {
      narrowWidth = wrapped->rect.width;
      narrowHeight = wrapped->rect.height;
      cutWidth = cut->rect.width;
    } else {
      wideHeight = wrapped->rect.height;
    }
  }
  EXPECT_EQ(narrowWidth, 120);
  // A height more than twice the wide one shows that the narrow copy wrapped onto extra lines
  // instead of being cut.
  EXPECT_GT(narrowHeight, wideHeight * 2);
  EXPECT_EQ(cutWidth, 120);
}

TEST(Layout, DumpListsEveryElementWithItsRectangle) {
  TestHost host(
      [](Context& cx) {
        Row(cx, {.padding = {2, 8, 0, 4}, .gap = 6, .width = 100, .height = 20, .align = Align::End},
            [&] { Column(cx, box("tab", {.width = 30, .height = 10})); });
      },
      {100, 20});
  host.Frame();
  // There is one line per element, indented two spaces per level: the outer box at the window
  // size, then the row, then the tab at the left padding of 4 and, aligned to the end, at y 20 −
  // 10 = 10.
  EXPECT_EQ(host.Dump(),
            "box 0,0 100x20\n"
            "  box 0,0 100x20\n"
            "    box 4,10 30x10 [tab]\n");
}

}  // namespace
}  // namespace ui
