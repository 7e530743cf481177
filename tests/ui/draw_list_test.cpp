// The draw list: painting order, gradient borders, balanced clips and how SVGs are fitted and
// tinted.
#include <gtest/gtest.h>

#include <variant>

#include "platform/ui/elements.h"
#include "platform/ui/test_host.h"

namespace ui {
namespace {

// Copies every command holding alternative T, keeping draw order.
template <class T>
std::vector<T> commandsOf(const DrawList& list) {
  std::vector<T> found;
  for (const DrawCommand& command : list.Commands()) {
    if (auto* item = std::get_if<T>(&command)) found.push_back(*item);
  }
  return found;
}

TEST(DrawList, BackgroundBorderAndChildrenPaintInOrderWithBalancedClips) {
  LinearGradient gradient;
  // Three stops, transparent at both ends and opaque in the middle.
  gradient.Add(0, Color{1, 2, 3, 0}).Add(0.5f, Color{1, 2, 3, 255}).Add(1, Color{1, 2, 3, 0});
  TestHost host([&](Context& cx) {
    Row(cx,
        {.borderWidth = {0, 0, 1, 0},
         .borderGradient = gradient,
         .background = Color{9, 9, 9, 255},
         .width = 300,
         .height = 40},
        [&] {
          // clip = true makes this column push a clip round its text, so there is at least one
          // push and pop pair to balance.
          Column(cx, {.radius = 6, .background = Color{5, 5, 5, 255}, .width = 50, .height = 20, .clip = true},
                 [&] { Text(cx, "标签"); });
        });
  });
  host.Frame();
  const DrawList& list = host.Output().drawList;
  int depth = 0;
  // The running depth must never drop below zero and must end at zero: each PushClip is closed by
  // a later PopClip.
  for (const DrawCommand& command : list.Commands()) {
    if (std::holds_alternative<PushClip>(command)) ++depth;
    if (std::holds_alternative<PopClip>(command)) --depth;
    EXPECT_GE(depth, 0);
  }
  EXPECT_EQ(depth, 0);

  ASSERT_GE(list.Commands().size(), 4u);
  // The bar's background, then its border (under any child that overlaps it), then the child.
  EXPECT_EQ(std::get<FillRect>(list.Commands()[0]).color, (Color{9, 9, 9, 255}));
  const auto& border = std::get<StrokeBorder>(list.Commands()[1]);
  ASSERT_TRUE(border.gradient);
  EXPECT_EQ(border.gradient->count, 3);
  EXPECT_EQ(border.widths, (Edges{0, 0, 1, 0}));
  EXPECT_EQ(std::get<FillRect>(list.Commands()[2]).radius, Corners(6));

  auto texts = commandsOf<DrawText>(list);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(list.Text(texts[0]), "标签");
  // Text with no colour of its own takes the light palette's text colour.
  EXPECT_EQ(texts[0].color, LightPalette().text);
}

TEST(DrawList, SvgsFitTheirBoxAndOnlyCurrentColorIconsAreTinted) {
  auto lineIcon =
      SvgImage::Parse(
          R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 10"><path d="M0 0L20 10" stroke="currentColor"/></svg>)")
          .value();
  auto picture =
      SvgImage::Parse(
          R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10" fill="#336699"/></svg>)")
          .value();
  const Color red{200, 0, 0, 255};
  TestHost host([&](Context& cx) {
    Column(cx, {.textColor = red}, [&] {
      // The 20×10 viewBox keeps its aspect in the 100×100 box: a scale of 5 gives 100×50, centred
      // at y = (100 − 50) / 2 = 25.
      Svg(cx, lineIcon, {.width = 100, .height = 100});
      Svg(cx, picture, {.width = 40, .height = 40, .radius = 12});
    });
  });
  host.Frame();
  auto svgs = commandsOf<DrawSvg>(host.Output().drawList);
  ASSERT_EQ(svgs.size(), 2u);
  EXPECT_EQ(svgs[0].rect, (Rect{0, 25, 100, 50}));
  // The currentColor icon takes the red from the column's textColor, while the picture with its
  // own fill gets no tint at all.
  EXPECT_EQ(svgs[0].tint, red);
  EXPECT_FALSE(svgs[1].tint);
  auto clips = commandsOf<PushClip>(host.Output().drawList);
  // Only the rounded picture pushes a clip, with radius 12 on every corner.
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0].radius, Corners(12));
}

TEST(DrawList, HostedWidgetsUnderAPopupAreHidden) {
  std::string value = "甲";
  std::string text;
  std::vector<std::string> options = {"甲", "乙", "丙", "丁"};
  TestHost host([&](Context& cx) {
    Column(cx, {.gap = 4}, [&] {
      Select(cx, value, options, {.label = "选择"});
      TextInput(cx, text, {.label = "下面的输入框", .width = 200});
    });
  });
  host.Settle();
  // The first hosted widget is visible until the select's popup opens over it, then it is hidden.
  ASSERT_TRUE(host.Hosted().at(0).visible);
  host.Click("选择");
  EXPECT_FALSE(host.Hosted().at(0).visible);
}

}  // namespace
}  // namespace ui
