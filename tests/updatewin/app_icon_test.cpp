// The logo beside the executable becomes a data: address, or nothing.
#include "platform/update/window/app_icon.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <string>

namespace update {
namespace {

class AppIcon : public testing::Test {
 protected:
  // Every test gets its own temporary folder; icon.png inside it exists only once write has been
  // called.
  void SetUp() override { directory_ = g_dir_make_tmp("lumeno-icon-XXXXXX", nullptr); }
  void TearDown() override {
    // icon.png goes first because g_rmdir removes only empty folders; in tests that never wrote
    // the file, the g_remove call simply has nothing to delete.
    gchar* path = g_build_filename(directory_, "icon.png", nullptr);
    g_remove(path);
    g_free(path);
    g_rmdir(directory_);
    g_free(directory_);
  }
  void write(std::string_view contents) {
    gchar* path = g_build_filename(directory_, "icon.png", nullptr);
    ASSERT_TRUE(g_file_set_contents(path, contents.data(), static_cast<gssize>(contents.size()), nullptr));
    g_free(path);
  }
  gchar* directory_ = nullptr;
};

TEST_F(AppIcon, PngBecomesDataAddress) {
  // The explicit length makes the view cover exactly these 12 bytes.
  write(std::string_view("\x89PNG\r\n\x1a\nrest", 12));
  EXPECT_EQ(IconDataUri(directory_), "data:image/png;base64,iVBORw0KGgpyZXN0");
}

TEST_F(AppIcon, MissingOrForeignFileGivesNoIcon) {
  EXPECT_EQ(IconDataUri(directory_), "");
  // A file that is not a PNG yields no icon, and neither does an empty folder path.
  write("<svg/>");
  EXPECT_EQ(IconDataUri(directory_), "");
  EXPECT_EQ(IconDataUri(""), "");
}

}  // namespace
}  // namespace update
