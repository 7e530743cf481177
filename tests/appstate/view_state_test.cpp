// The per-project view state beside config.json: zoom steps, the lenient reader and the file.
#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "appstate/view_state.h"

namespace appstate {
namespace {

TEST(ViewState, ZoomStepsGoUpAndDownAndStopAtTheEnds) {
  struct Case {
    double level;
    int direction;
    double expected;
  };
  for (const Case& c : std::vector<Case>{{1.0, 1, 1.1},
                                         {1.0, -1, 0.9},
                                         {1.1, -1, 1.0},
                                         {0.3, -1, 0.3},
                                         {3.0, 1, 3.0},
                                         {1.05, 1, 1.1},
                                         {1.05, -1, 1.0},
                                         {0.67, 1, 0.8}}) {
    EXPECT_DOUBLE_EQ(NextZoomStep(c.level, c.direction), c.expected) << c.level << " " << c.direction;
  }
}

TEST(ViewState, ReadsLenientlyAndWritesWhatItRead) {
  ViewState state{.zoom = {{"财务系统-1", 1.25}, {"WMS-3", 0.9}}};
  auto back = DecodeViewState(EncodeViewState(state));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, state);

  // Members that make no sense are skipped and named; the rest is kept.
  std::string skipped;
  auto mixed = DecodeViewState(R"({"zoom":{"a":1.5,"b":"big","c":9,"d":0.1},"later":true})", &skipped);
  ASSERT_TRUE(mixed);
  EXPECT_EQ(mixed->zoom, (std::map<std::string, double>{{"a", 1.5}}));
  EXPECT_EQ(skipped, "zoom.b, zoom.c, zoom.d");
  EXPECT_TRUE(DecodeViewState(R"({"zoom":[]})")->zoom.empty());

  for (const char* damaged : {"", "{", "[1]", "{\"zoom\":{\"a\":1.5}"}) {
    EXPECT_FALSE(DecodeViewState(damaged)) << damaged;
  }
}

TEST(ViewState, FileBesideTheConfigurationAndADamagedOneIsIgnored) {
  g_autofree char* made = g_dir_make_tmp("view-state-XXXXXX", nullptr);
  std::filesystem::path folder(made);
  std::string path = ViewStatePath((folder / "LumenoTools" / "config.json").string());
  EXPECT_EQ(path, (folder / "LumenoTools" / "view_state.json").string());
  EXPECT_EQ(LoadViewState(path), ViewState{});  // missing: empty

  ViewState state{.zoom = {{"ERP-1", 1.5}}};
  ASSERT_TRUE(SaveViewState(path, state));
  EXPECT_EQ(LoadViewState(path), state);

  std::ofstream(path) << "{\"zoom\":";
  EXPECT_EQ(LoadViewState(path), ViewState{});
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace appstate
