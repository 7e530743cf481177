// Finding and embedding the update window's logo. The page gets it as a data: address, so the
// window never loads anything from the file system.
#include "platform/update/window/app_icon.h"

#include <glib.h>

#include <string_view>

#include "core/replace_file.h"

namespace update {
namespace {

// A logo far beyond this is a wrong file, not an icon.
constexpr gsize kMaxIconBytes = 4 * 1024 * 1024;
constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);

// The PNG at `path` as a data: address, or empty.
std::string pngDataUri(const std::string& path) {
  auto contents = lumeno::ReadWholeFile(path);
  std::string uri;
  if (contents && contents->size() <= kMaxIconBytes && contents->starts_with(kPngSignature)) {
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(contents->data()), contents->size());
    uri = std::string("data:image/png;base64,") + encoded;
    g_free(encoded);
  }
  return uri;
}

}  // namespace

std::string ExecutableDirectory() {
  gchar* target = g_file_read_link("/proc/self/exe", nullptr);
  if (!target) return {};
  gchar* directory = g_path_get_dirname(target);
  std::string result = directory;
  g_free(directory);
  g_free(target);
  return result;
}

std::string IconDataUri(const std::string& directory) {
  if (directory.empty()) return {};
  std::string uri = pngDataUri(directory + "/icon.png");
  if (uri.empty()) {
    uri = pngDataUri(directory + "/../share/icons/hicolor/256x256/apps/" LUMENO_APP_ID ".png");
  }
  return uri;
}

}  // namespace update
