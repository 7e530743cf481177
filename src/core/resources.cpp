/*
 * Wraps a GResource so callers name files by their bundle-relative path, with a leading slash
 * added before each lookup. List returns a directory's child names sorted, and Read copies a
 * file's bytes into a string. Both report a failed lookup as a Result error whose message names
 * the path as the caller gave it.
 */
#include "core/resources.h"

#include <algorithm>

namespace lumeno {
namespace {

// Uses GLib's message when the lookup set one; a null error still gives a message, such as "open
// icons: not found".
std::string describe(std::string_view path, const GError* error) {
  std::string message = "open ";
  message.append(path);
  message.append(": ");
  message.append(error != nullptr ? error->message : "not found");
  return message;
}

std::string bundlePath(std::string_view path) {
  std::string full = "/";
  full.append(path);
  return full;
}

}  // namespace

Result<std::vector<std::string>> Bundle::List(std::string_view directory) const {
  std::string path = bundlePath(directory);
  // A trailing slash is ensured, so "icons" and "icons/" both become "/icons/"; an empty directory
  // gives "/" and gets no second slash.
  if (path.back() != '/') path.push_back('/');
  g_autoptr(GError) error = nullptr;
  char** names = g_resource_enumerate_children(resource_, path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, &error);
  if (names == nullptr) return Fail(describe(directory, error));
  std::vector<std::string> result;
  for (char** name = names; *name != nullptr; ++name) result.emplace_back(*name);
  // The GLib array is freed only after every name has been copied into the vector.
  g_strfreev(names);
  // Sorted so callers get ascending byte order whatever order the bundle enumerates in.
  std::sort(result.begin(), result.end());
  return result;
}

Result<std::string> Bundle::Read(std::string_view path) const {
  std::string full = bundlePath(path);
  g_autoptr(GError) error = nullptr;
  GBytes* bytes = g_resource_lookup_data(resource_, full.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, &error);
  if (bytes == nullptr) return Fail(describe(path, error));
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  // Exactly size bytes are copied, so embedded NUL bytes survive; an empty literal stands in when
  // GBytes hands back a null pointer.
  std::string result(data == nullptr ? "" : data, size);
  // The copy exists before the reference is dropped.
  g_bytes_unref(bytes);
  return result;
}

}  // namespace lumeno
