// The window-state file without a display: round trip, a missing file, damaged contents.
#include <glib.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/gtk/window_state.h"

namespace {

struct WindowStateFileTest : testing::Test {
  void SetUp() override {
    // g_dir_make_tmp creates the folder with a unique name in place of XXXXXX; the returned string
    // is copied into folder before g_autofree frees it at the end of SetUp.
    g_autofree char* made = g_dir_make_tmp("lumeno-state-XXXXXX", nullptr);
    folder = made;
    // The nested subfolder does not exist yet, so a Save has to create it.
    path = folder + "/nested/windows.json";
  }
  // std::remove deletes a folder only when it is empty, so the file goes first, then nested, then
  // the temporary folder.
  void TearDown() override {
    std::remove(path.c_str());
    std::remove((folder + "/nested").c_str());
    std::remove(folder.c_str());
  }
  std::string folder, path;
};

TEST_F(WindowStateFileTest, RoundTripCreatesTheFolderAndAMissingFileIsEmpty) {
  gtkp::WindowStateFile file(path);
  ASSERT_TRUE(file.Load().has_value());
  EXPECT_FALSE(file.Get("main").has_value());

  // A negative x is stored and read back unchanged.
  file.Put("main", {-40, 12, 900, 600, true});
  file.Put("editor", {1, 2, 3, 4, false});
  ASSERT_TRUE(file.Save().has_value());

  gtkp::WindowStateFile again(path);
  ASSERT_TRUE(again.Load().has_value());
  EXPECT_EQ(again.Get("main"), (gtkp::WindowState{-40, 12, 900, 600, true}));
  EXPECT_EQ(again.Get("editor"), (gtkp::WindowState{1, 2, 3, 4, false}));
}

// Each damaged text must make Load fail and also drop entries that were put before Load.
TEST_F(WindowStateFileTest, DamagedContentsFailAndLeaveTheStoreEmpty) {
  const char* damaged[] = {
      "{\"main\": ",                                                           // cut short
      "[1, 2]",                                                                // not an object
      "{\"main\": {\"x\": 1, \"y\": 2, \"width\": 3, \"maximised\": false}}",  // no height
      "{\"main\": {\"x\": 1, \"y\": 2, \"width\": 0, \"height\": 4, \"maximised\": false}}",
      "{\"main\": {\"x\": \"1\", \"y\": 2, \"width\": 3, \"height\": 4, \"maximised\": false}}",
      "{\"main\": 7}",
  };
  gtkp::WindowStateFile valid(path);
  valid.Put("main", {1, 2, 3, 4, false});
  for (const char* contents : damaged) {
    // Saving the valid store first makes the nested folder exist, since std::ofstream creates no
    // folders.
    ASSERT_TRUE(valid.Save().has_value());  // also makes the folder
    std::ofstream(path) << contents;
    gtkp::WindowStateFile file(path);
    // "stale" is put before Load so the test can see that a failed Load empties the store instead
    // of leaving old entries.
    file.Put("stale", {1, 1, 1, 1, false});
    EXPECT_FALSE(file.Load().has_value()) << contents;
    EXPECT_FALSE(file.Get("main").has_value()) << contents;
    EXPECT_FALSE(file.Get("stale").has_value()) << contents;
  }
}

}  // namespace
