// The window-state file: {"main": {"x":…, "y":…, "width":…, "height":…, "maximised":…}, …}.
#include "platform/gtk/window_state.h"

#include <glib.h>

#include <limits>

#include "core/json.h"
#include "core/quote.h"
#include "core/replace_file.h"

namespace gtkp {

namespace json = lumeno::json;

// The std::string is built from path before g_autofree releases it at scope exit.
std::string WindowStateFile::DefaultPath() {
  g_autofree char* path = g_build_filename(g_get_user_config_dir(), "LumenoTools", "windows.json", nullptr);
  return path;
}

lumeno::Result<void> WindowStateFile::Load() {
  // states_ is emptied first and assigned only after every entry has passed its checks, so one bad
  // entry loads nothing at all.
  states_.clear();
  bool missing = false;
  auto contents = lumeno::ReadWholeFile(path_, &missing);
  if (!contents) return lumeno::Fail("读取窗口状态文件失败: " + contents.error().message);
  // A missing file counts as success with no stored windows.
  if (missing) return {};
  // Written by us alone: a repeated window key is taken as its last entry.
  auto document = json::Parse(*contents, {.rejectDuplicateNames = false});
  if (!document || document->kind != json::Kind::Object)
    return lumeno::Fail("窗口状态文件 " + lumeno::Quote(path_) + " 不是有效的 JSON 对象");

  std::map<std::string, WindowState> loaded;
  for (const json::Member& item : document->members) {
    const json::Value& entry = item.value;
    // An entry's integer member counts only if it is a number that AsInt64 accepts and that fits
    // in int; e.g. a width of 3000000000 fails, and so does the whole load.
    auto integer = [&](const char* name) -> std::optional<int> {
      const json::Value* member = entry.Find(name);
      if (member == nullptr || member->kind != json::Kind::Number) return std::nullopt;
      auto value = member->AsInt64();
      if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return std::nullopt;
      return int(*value);
    };
    auto x = integer("x"), y = integer("y"), width = integer("width"), height = integer("height");
    const json::Value* maximised = entry.Find("maximised");
    // All five members are required and the size must be positive; x and y may be negative, as on
    // a monitor left of or above the origin.
    if (entry.kind != json::Kind::Object || !x || !y || !width || !height || *width <= 0 || *height <= 0 ||
        maximised == nullptr || maximised->kind != json::Kind::Boolean)
      return lumeno::Fail("窗口状态文件 " + lumeno::Quote(path_) + " 中 " + lumeno::Quote(item.name) + " 的内容不完整");
    // Assigning by name lets a later entry with the same name replace an earlier one.
    loaded[item.name] = {*x, *y, *width, *height, maximised->boolean};
  }
  states_ = std::move(loaded);
  return {};
}

std::optional<WindowState> WindowStateFile::Get(const std::string& key) const {
  auto found = states_.find(key);
  if (found == states_.end()) return std::nullopt;
  return found->second;
}

void WindowStateFile::Put(const std::string& key, const WindowState& state) { states_[key] = state; }

lumeno::Result<void> WindowStateFile::Save() const {
  // Indented by two, windows and members in name order: the form earlier versions wrote.
  std::string text = "{";
  // std::map iterates keys in sorted order; the member names are written by hand in alphabetical
  // order.
  for (const auto& [key, state] : states_) {
    // Text longer than the opening "{" means an entry is already written and needs a separating
    // comma.
    text += text.size() > 1 ? ",\n  " : "\n  ";
    json::AppendString(text, key);
    text += ": {\n    \"height\": " + std::to_string(state.height) +
            ",\n    \"maximised\": " + (state.maximised ? "true" : "false") +
            ",\n    \"width\": " + std::to_string(state.width) + ",\n    \"x\": " + std::to_string(state.x) +
            ",\n    \"y\": " + std::to_string(state.y) + "\n  }";
  }
  // An empty store is written as "{}" and a newline.
  text += states_.empty() ? "}\n" : "\n}\n";

  g_autofree char* folder = g_path_get_dirname(path_.c_str());
  // 0700 creates missing folders for the user only; an existing folder also counts as success.
  if (g_mkdir_with_parents(folder, 0700) != 0) return lumeno::Fail("无法创建文件夹 " + lumeno::Quote(folder));
  if (auto written = lumeno::ReplaceFileContent(path_, text); !written)
    return lumeno::Fail("写入窗口状态文件失败: " + written.error().message);
  return {};
}

}  // namespace gtkp
