// The component library's look: button variants and states, icon button sizes, the sidebar's
// defaults, and the frame theme (UseLibraryTheme, ApplyTheme).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/components.h"
#include "platform/ui/test_host.h"
#include "theme/theme.h"

namespace ui {
namespace {

// Builds a single-stroke icon drawn in currentColor, so it takes its tint from where it is placed;
// several tests share it.
std::shared_ptr<SvgImage> lineIcon() {
  return SvgImage::
      Parse(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path d="M2 2L22 22" stroke="currentColor"/></svg>)")
          .value();
}

// Each variant's background, border and text colour are checked idle, hovered and pressed against
// the light palette the host starts with; Color{} means nothing is painted.
TEST(Button, VariantsTakeTheirColoursPerState) {
  const Theme light = LightPalette();
  struct Case {
    ButtonVariant variant;
    Color idle, hovered, pressed, border, text;
  };
  // Secondary is the background mixed toward the text colour by 8, 12 and 18 per cent for idle,
  // hover and press, and it alone has a border.
  const std::vector<Case> cases = {
      {ButtonVariant::Primary, light.accent, light.accentHover, light.accentPressed, Color{}, light.textOnAccent},
      {ButtonVariant::Secondary, Mix(light.background, light.text, 0.08f), Mix(light.background, light.text, 0.12f),
       Mix(light.background, light.text, 0.18f), light.border, light.text},
      {ButtonVariant::Ghost, Color{}, light.hoverSurface, light.pressedSurface, Color{}, light.text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.variant));
    TestHost host([&](Context& cx) {
      // The tooltip names the button apart from its caption, so Find can tell the button from its
      // label.
      Column(cx, {.padding = 20}, [&] { Button(cx, "保存", c.variant, {.tooltip = "保存按钮"}); });
    });
    host.Frame();
    auto button = host.Find("保存按钮");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->background, c.idle);
    EXPECT_EQ(button->borderColor, c.border);
    EXPECT_EQ(host.Find("保存")->textColor, c.text);
    // Padding 1.5 s × 3.5 s and a border of 1 around the label.
    EXPECT_EQ(button->rect.width, host.Find("保存")->rect.width + 2 * (14 + 1));
    EXPECT_EQ(button->rect.height, host.Find("保存")->rect.height + 2 * (6 + 1));

    // The pointer move shows only in the next frame, hence Frame before reading the background
    // again; Press without a release leaves the button held for the pressed colour.
    host.MoveTo(button->rect.Centre());
    host.Frame();
    EXPECT_EQ(host.Find("保存按钮")->background, c.hovered);
    host.Press(button->rect.Centre());
    host.Frame();
    EXPECT_EQ(host.Find("保存按钮")->background, c.pressed);
  }
}

// A fixed height of 28 must still hold the label from top to bottom, and hovering one keyed button
// must not colour the other.
TEST(Button, KeyedButtonsHoverAndLowFixedHeightsKeepTheLabelWhole) {
  const Theme light = LightPalette();
  TestHost host([&](Context& cx) {
    Row(cx, {.padding = 20, .gap = 8}, [&] {
      Button(cx, "编辑", ButtonVariant::Ghost, {.key = "edit", .height = Px(28), .tooltip = "编辑按钮"});
      Button(cx, "删除", ButtonVariant::Ghost, {.key = "delete", .tooltip = "删除按钮"});
    });
  });
  host.Settle();
  auto low = host.Find("编辑按钮");
  auto label = host.Find("编辑");
  ASSERT_TRUE(low && label);
  EXPECT_EQ(low->rect.height, 28);
  EXPECT_GE(label->rect.y, low->rect.y);
  EXPECT_LE(label->rect.Bottom(), low->rect.Bottom());
  // Hover reports whether the named element was found; the hovered ghost takes hoverSurface while
  // the other stays unpainted.
  ASSERT_TRUE(host.Hover("删除按钮"));
  EXPECT_EQ(host.Find("删除按钮")->background, light.hoverSurface);
  EXPECT_EQ(host.Find("编辑按钮")->background, Color{});
}

TEST(IconButton, SidesAndIconsScaleWithTheFontSizeAndDefaults) {
  struct Case {
    float fontSize;
    IconButtonSize size;
    float side, icon;
  };
  // In every row the icon is 1.25 × the font size for Regular and 0.875 × for Small (14 × 1.25 =
  // 17.5, 20 × 0.875 = 17.5); at 20 the sides are 2 × and 1.25 × the font size, while at 14 they
  // stay 32 and 20 rather than 28 and 17.5.
  const std::vector<Case> cases = {
      {14, IconButtonSize::Regular, 32, 17.5f}, {14, IconButtonSize::Small, 20, 12.25f},
      {20, IconButtonSize::Regular, 40, 25},    {20, IconButtonSize::Small, 25, 17.5f},
      {0, IconButtonSize::Regular, 32, 17.5f},  // no font size in the theme: 14
  };
  auto icon = lineIcon();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fontSize);
    TestHost host([&](Context& cx) {
      // The theme is changed inside the frame before the button, so the button is laid out with
      // that font size.
      Theme theme = cx.ActiveTheme();
      theme.fontSize = c.fontSize;
      cx.SetTheme(theme);
      IconButton(cx, icon, "折叠/展开 常用", c.size);
    });
    host.Frame();
    auto button = host.Find("折叠/展开 常用");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->rect.width, c.side);
    EXPECT_EQ(button->rect.height, c.side);
    std::vector<DrawSvg> svgs;
    for (const DrawCommand& command : host.Output().drawList.Commands()) {
      if (auto* svg = std::get_if<DrawSvg>(&command)) svgs.push_back(*svg);
    }
    ASSERT_EQ(svgs.size(), 1u);
    EXPECT_EQ(svgs[0].rect.width, c.icon);
    // The icon is tinted with the muted text colour of the default light palette.
    EXPECT_EQ(svgs[0].tint, LightPalette().mutedText);
  }
}

TEST(Sidebar, SectionsItemsAndTheSpacingDefault) {
  auto icon = lineIcon();
  // collapsed and clicks live outside the host, so they carry over both passes; each pass toggles
  // collapsed twice and ends where it began.
  bool collapsed = false;
  int clicks = 0;
  // A spacing of 0 must give the same layout as 4: the 12-pixel inset and the 196 width are
  // expected in both passes.
  for (float spacing : {4.0f, 0.0f}) {
    SCOPED_TRACE(spacing);
    TestHost host(
        [&](Context& cx) {
          Theme theme = cx.ActiveTheme();
          theme.spacing = spacing;
          cx.SetTheme(theme);
          Column(cx, {.width = 220}, [&] {
            SidebarContainer(cx, [&] {
              SidebarSection(
                  cx, "一个很长很长很长很长很长很长很长的分组标题",
                  [&] {
                    if (IconButton(cx, icon, "折叠", IconButtonSize::Small).clicked) collapsed = !collapsed;
                  },
                  collapsed ? std::function<void()>() : std::function<void()>([&] {
                    clicks += SidebarItem(cx, "工程列表", icon, true).clicked;
                    SidebarItem(cx, "设置", icon, false);
                  }));
            });
          });
        },
        {400, 600});
    host.Settle();
    auto selected = host.Find("工程列表");
    auto plain = host.Find("设置");
    ASSERT_TRUE(selected && plain);
    // The selected item is the text colour at a tenth of its alpha; the unselected one paints
    // nothing.
    EXPECT_EQ(selected->background, ScaleAlpha(LightPalette().text, 0.1f));
    EXPECT_EQ(plain->background, Color{});
    // Container padding 3 s at the sides: the item spans 220 − 24.
    EXPECT_EQ(selected->rect.x, 12);
    EXPECT_EQ(selected->rect.width, 196);
    // The long title is cut; the collapse button stays inside the sidebar.
    EXPECT_LE(host.Find("折叠")->rect.Right(), 220 - 12);

    host.Click("工程列表");
    host.Click("折叠");
    EXPECT_FALSE(host.Find("设置"));
    host.Click("折叠");
    EXPECT_TRUE(host.Find("设置"));
  }
  // One click on 工程列表 in each of the two passes.
  EXPECT_EQ(clicks, 2);
}

// The host's third argument picks a dark or light frame; ApplyTheme must start from that default
// palette and lay the accent over it.
TEST(Theme, LibraryThemeFollowsTheDefaultsDarkFlagAndApplyThemeAddsTheAccent) {
  struct Case {
    bool dark;
    std::string accent;
    Color background, accentColor, hover;
  };
  const std::vector<Case> cases = {
      {false, "teal", LightPalette().background, *Color::Parse("#0f766e"), *Color::Parse("#0d6861")},
      {true, "teal", DarkPalette().background, *Color::Parse("#5eead4"), *Color::Parse("#71edd9")},
      {false, "Teal", LightPalette().background, *Color::Parse("#bd481b"), *Color::Parse("#a63f18")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accent);
    Theme seen;
    TestHost host(
        [&](Context& cx) {
          theme::ApplyTheme(cx, c.accent);
          // CurrentTheme is read straight after ApplyTheme in the same frame, so it shows what
          // ApplyTheme set.
          seen = *cx.CurrentTheme();
        },
        {100, 100}, c.dark);
    host.Frame();
    EXPECT_EQ(seen.dark, c.dark);
    EXPECT_EQ(seen.background, c.background);
    EXPECT_EQ(seen.accent, c.accentColor);
    EXPECT_EQ(seen.accentHover, c.hover);
  }

  // Outside a frame there is no theme, and nothing to change.
  Surface surface([](Context&) {});
  theme::ApplyTheme(surface.GetContext(), "teal");
  EXPECT_EQ(surface.GetContext().CurrentTheme(), nullptr);
}

}  // namespace
}  // namespace ui
