// The window-state file: {"main": {"x":…, "y":…, "width":…, "height":…, "maximised":…}, …}.
#include "platform/gtk/window_state.h"

#include <glib.h>

#include <nlohmann/json.hpp>

#include "core/quote.h"

namespace gtkp {

std::string WindowStateFile::DefaultPath() {
  g_autofree char* path =
      g_build_filename(g_get_user_config_dir(), "LumenoTools", "windows.json", nullptr);
  return path;
}

lumeno::Result<void> WindowStateFile::Load() {
  states_.clear();
  g_autofree char* contents = nullptr;
  gsize length = 0;
  g_autoptr(GError) error = nullptr;
  if (!g_file_get_contents(path_.c_str(), &contents, &length, &error)) {
    if (g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT)) return {};
    return lumeno::Fail("读取窗口状态文件失败: " + std::string(error->message));
  }
  nlohmann::json document =
      nlohmann::json::parse(contents, contents + length, nullptr, /*allow_exceptions=*/false);
  if (!document.is_object())
    return lumeno::Fail("窗口状态文件 " + lumeno::Quote(path_) + " 不是有效的 JSON 对象");

  std::map<std::string, WindowState> loaded;
  for (const auto& item : document.items()) {
    const std::string& key = item.key();
    const nlohmann::json& entry = item.value();
    auto integer = [&](const char* name) -> std::optional<int> {
      auto member = entry.find(name);
      if (member == entry.end() || !member->is_number_integer()) return std::nullopt;
      return member->get<int>();
    };
    auto x = integer("x"), y = integer("y"), width = integer("width"), height = integer("height");
    auto maximised = entry.is_object() ? entry.find("maximised") : entry.end();
    if (!entry.is_object() || !x || !y || !width || !height || *width <= 0 || *height <= 0 ||
        maximised == entry.end() || !maximised->is_boolean())
      return lumeno::Fail("窗口状态文件 " + lumeno::Quote(path_) + " 中 " + lumeno::Quote(key) +
                          " 的内容不完整");
    loaded[key] = {*x, *y, *width, *height, maximised->get<bool>()};
  }
  states_ = std::move(loaded);
  return {};
}

std::optional<WindowState> WindowStateFile::Get(const std::string& key) const {
  auto found = states_.find(key);
  if (found == states_.end()) return std::nullopt;
  return found->second;
}

void WindowStateFile::Put(const std::string& key, const WindowState& state) {
  states_[key] = state;
}

lumeno::Result<void> WindowStateFile::Save() const {
  nlohmann::json document = nlohmann::json::object();
  for (const auto& [key, state] : states_) {
    document[key] = {{"x", state.x},
                     {"y", state.y},
                     {"width", state.width},
                     {"height", state.height},
                     {"maximised", state.maximised}};
  }
  std::string text = document.dump(2) + "\n";

  g_autofree char* folder = g_path_get_dirname(path_.c_str());
  if (g_mkdir_with_parents(folder, 0700) != 0)
    return lumeno::Fail("无法创建文件夹 " + lumeno::Quote(folder));
  g_autoptr(GError) error = nullptr;
  if (!g_file_set_contents(path_.c_str(), text.data(), static_cast<gssize>(text.size()), &error))
    return lumeno::Fail("写入窗口状态文件失败: " + std::string(error->message));
  return {};
}

}  // namespace gtkp
