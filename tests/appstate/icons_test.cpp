// The icon registry and its loaders, on a fixture bundle and on the program's own bundles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "appstate/icons.h"
#include "appstate/store.h"

// These return the fixture resource bundles compiled into the test binary.
extern "C" GResource* fixture_icons_get_resource(void);
extern "C" GResource* fixture_broken_svg_get_resource(void);
extern "C" GResource* fixture_no_icons_get_resource(void);

namespace appstate {
namespace {

// Collects a map's keys into a sorted set, so the registries can be compared whatever their
// container order.
std::set<std::string> keysOf(const auto& map) {
  std::set<std::string> keys;
  for (const auto& [key, value] : map) keys.insert(key);
  return keys;
}

// Two distinct functions let the test check which one a registration holds.
void drawFirst(ui::Context&) {}
void drawSecond(ui::Context&) {}

TEST(IconSet, RegistersReplacesAndFindsNothingForUnknownNames) {
  IconSet icons;
  EXPECT_FALSE(icons.GetIcon("x"));
  EXPECT_EQ(icons.GetSvg("x"), nullptr);
  EXPECT_EQ(icons.GetPng("x"), nullptr);

  using Draw = void (*)(ui::Context&);
  icons.IconRegister("x", drawFirst);
  // A second registration under the same name replaces the first.
  icons.IconRegister("x", drawSecond);
  ASSERT_TRUE(icons.GetIcon("x"));
  // The stored callable is a plain function pointer, so target<Draw>() can recover it and show
  // which function it holds.
  EXPECT_EQ(*icons.GetIcon("x").target<Draw>(), &drawSecond);
  EXPECT_FALSE(icons.GetIcon("X"));  // names are case-sensitive
}

TEST(IconLoaders, SkipWhatIsNotAnIconAndKeepEarlierRegistrations) {
  lumeno::Bundle bundle(fixture_icons_get_resource());
  IconSet icons;
  auto earlier = ui::SvgImage::Parse(R"(<svg xmlns="http://www.w3.org/2000/svg" width="5" height="5"/>)");
  ASSERT_TRUE(earlier);
  icons.SvgRegister("good", *earlier);

  std::vector<std::string> rendered;
  // The factory is called once for each SVG that gets a renderer, and it records each image's
  // width.
  ASSERT_TRUE(LoadSvgIcons(bundle, icons, [&](std::shared_ptr<ui::SvgImage> image) {
    rendered.push_back(std::to_string(static_cast<int>(image->Width())));
    return IconRenderer([](ui::Context&) {});
  }));
  // good.svg was registered before; empty.svg is empty; ".svg" has no key; "LOUD.SVG",
  // notes.txt and the sub-folder are not SVG names: nothing new is loaded.
  EXPECT_EQ(keysOf(icons.svgs), std::set<std::string>{"good"});
  // The existing "good" registration is kept as it was and is not replaced by the bundle's file.
  EXPECT_EQ(icons.GetSvg("good"), *earlier);
  EXPECT_TRUE(rendered.empty());

  IconSet fresh;
  ASSERT_TRUE(LoadSvgIcons(bundle, fresh, [&](std::shared_ptr<ui::SvgImage> image) {
    rendered.push_back(std::to_string(static_cast<int>(image->Width())));
    return IconRenderer([](ui::Context&) {});
  }));
  EXPECT_EQ(keysOf(fresh.svgs), std::set<std::string>{"good"});
  EXPECT_EQ(keysOf(fresh.icons), std::set<std::string>{"good"});
  // On a fresh set, good.svg loads once with width 24 and height 12.
  EXPECT_EQ(rendered, std::vector<std::string>{"24"});
  EXPECT_EQ(fresh.GetSvg("good")->Height(), 12);

  // Without a renderer factory the images are still stored.
  IconSet imagesOnly;
  ASSERT_TRUE(LoadSvgIcons(bundle, imagesOnly, nullptr));
  EXPECT_EQ(keysOf(imagesOnly.svgs), std::set<std::string>{"good"});
  EXPECT_TRUE(imagesOnly.icons.empty());

  // broken.png does not decode and leaves no bitmap.
  ASSERT_TRUE(LoadPngIcons(bundle, fresh));
  EXPECT_EQ(keysOf(fresh.pngs), std::set<std::string>{"good"});
  EXPECT_EQ(fresh.GetPng("good")->Width(), 4);
  EXPECT_EQ(fresh.GetPng("broken"), nullptr);
}

TEST(IconLoaders, FailWhenTheFolderIsMissing) {
  lumeno::Bundle bundle(fixture_no_icons_get_resource());
  IconSet icons;
  // Both loaders fail on a bundle without the icons folder, and each message names the folder.
  for (auto result : {LoadSvgIcons(bundle, icons, nullptr), LoadPngIcons(bundle, icons)}) {
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().message.find("resources/icons"), std::string::npos) << result.error().message;
  }
}

TEST(IconLoadersDeathTest, AnSvgThatDoesNotParseAbortsNamingTheFile) {
  lumeno::Bundle bundle(fixture_broken_svg_get_resource());
  IconSet icons;
  // A malformed SVG aborts the process, and the message names the file.
  EXPECT_DEATH((void)LoadSvgIcons(bundle, icons, nullptr), "resources/icons/bad.svg");
}

// The names the real bundle must hold: the line icons listed for the build plus every own
// drawing in the source tree, and the menu's icons among them.
std::set<std::string> expectedSvgNames() {
  std::set<std::string> names;
  // Reads one name per line and skips blank lines. It reads from the source tree, not from the
  // bundle.
  std::ifstream list(LUMENO_SOURCE_DIR "/resources/tabler-icons.txt");
  for (std::string line; std::getline(list, line);) {
    if (!line.empty()) names.insert(line);
  }
  for (const auto& entry : std::filesystem::directory_iterator(LUMENO_SOURCE_DIR "/resources/icons")) {
    // Each .svg file contributes its stem as a name.
    if (entry.path().extension() == ".svg") names.insert(entry.path().stem());
  }
  return names;
}

TEST(IconLoaders, TheProgramBundlesHoldEveryIcon) {
  IconSet icons;
  int renderers = 0;
  ASSERT_TRUE(LoadSvgIcons(lumeno::Bundle(lumeno_svg_get_resource()), icons, [&](std::shared_ptr<ui::SvgImage>) {
    ++renderers;
    return IconRenderer([](ui::Context&) {});
  }));
  ASSERT_TRUE(LoadPngIcons(lumeno::Bundle(lumeno_png_get_resource()), icons));

  std::set<std::string> expected = expectedSvgNames();
  EXPECT_EQ(keysOf(icons.svgs), expected);
  // The factory must run once for each expected SVG.
  EXPECT_EQ(renderers, static_cast<int>(expected.size()));
  // The PNG bundle holds only "icon".
  EXPECT_EQ(keysOf(icons.pngs), std::set<std::string>{"icon"});
  EXPECT_GT(icons.GetPng("icon")->Width(), 0);

  auto menu = lumeno::Bundle(lumeno_svg_get_resource()).Read("assets/menu.json");
  ASSERT_TRUE(menu);
  auto groups = DecodeMenu(*menu);
  ASSERT_TRUE(groups) << groups.error().message;
  for (const MenuGroup& group : *groups) {
    // Every menu item's icon name must have a registered renderer.
    for (const Menu& item : group.Items) EXPECT_TRUE(icons.GetIcon(item.Icon)) << item.Icon;
  }
  // "quillo" must also be present as an SVG.
  EXPECT_NE(icons.GetSvg("quillo"), nullptr);
}

}  // namespace
}  // namespace appstate
