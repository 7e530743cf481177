// Encoding and strict decoding of config.json.
#include "appstate/config_file.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

#include "core/json.h"
#include "core/quote.h"

namespace appstate {
namespace {

using lumeno::Fail;
using lumeno::Result;
using lumeno::Unexpected;
using lumeno::json::Kind;
using lumeno::json::Value;

// Every string goes through here so that one invalid byte anywhere fails the whole encoding.
Result<void> appendChecked(std::string& out, std::string_view text, std::string_view where) {
  if (!lumeno::json::IsValidUtf8(text)) {
    return Fail(fmt::format("cannot save the settings: {} is not valid UTF-8 text: {}", where,
                            lumeno::Quote(text)));
  }
  lumeno::json::AppendString(out, text);
  return {};
}

Unexpected typeError(const Value& value, std::string_view where, std::string_view expected) {
  return Fail(fmt::format("the member {} must be {}, but the file has {} at byte {}", where,
                          expected, lumeno::json::KindName(value.kind), value.offset));
}

Unexpected numberError(const Value& value, std::string_view where, const lumeno::Error& error) {
  return Fail(fmt::format("the member {}: {} (byte {})", where, error.message, value.offset));
}

// Each reader leaves `out` as it is for an absent or null member.
Result<void> readString(const Value* value, std::string_view where, std::string& out) {
  if (value == nullptr || value->kind == Kind::Null) return {};
  if (value->kind != Kind::String) return typeError(*value, where, "a string");
  out = value->text;
  return {};
}

Result<void> readBool(const Value* value, std::string_view where, bool& out) {
  if (value == nullptr || value->kind == Kind::Null) return {};
  if (value->kind != Kind::Boolean) return typeError(*value, where, "true or false");
  out = value->boolean;
  return {};
}

Result<void> readInt(const Value* value, std::string_view where, std::int64_t& out) {
  if (value == nullptr || value->kind == Kind::Null) return {};
  if (value->kind != Kind::Number) return typeError(*value, where, "an integer");
  auto number = value->AsInt64();
  if (!number) return numberError(*value, where, number.error());
  out = *number;
  return {};
}

Result<void> readFloat(const Value* value, std::string_view where, float& out) {
  if (value == nullptr || value->kind == Kind::Null) return {};
  if (value->kind != Kind::Number) return typeError(*value, where, "a number");
  auto number = value->AsFloat();
  if (!number) return numberError(*value, where, number.error());
  out = *number;
  return {};
}

// Returns the object's members, or an error for any other kind; null gives no members.
Result<const Value*> readObject(const Value* value, std::string_view where) {
  static const Value kEmpty{.kind = Kind::Object};
  if (value == nullptr || value->kind == Kind::Null) return &kEmpty;
  if (value->kind != Kind::Object) return typeError(*value, where, "an object");
  return value;
}

Result<const Value*> readArray(const Value* value, std::string_view where) {
  static const Value kEmpty{.kind = Kind::Array};
  if (value == nullptr || value->kind == Kind::Null) return &kEmpty;
  if (value->kind != Kind::Array) return typeError(*value, where, "an array");
  return value;
}

#define LUMENO_TRY(expression)                                     \
  do {                                                              \
    if (auto result_ = (expression); !result_) {                    \
      return Unexpected(std::move(result_).error());                \
    }                                                               \
  } while (false)

Result<ProjectEditState> readProject(const Value& value, std::size_t index) {
  std::string where = fmt::format("Projects[{}]", index);
  auto object = readObject(&value, where);
  if (!object) return Unexpected(std::move(object).error());
  const Value& members = **object;
  ProjectEditState project;
  LUMENO_TRY(readInt(members.Find("id"), where + ".id", project.ID));
  LUMENO_TRY(readString(members.Find("name"), where + ".name", project.Name));
  LUMENO_TRY(readString(members.Find("icon"), where + ".icon", project.Icon));
  LUMENO_TRY(readString(members.Find("description"), where + ".description", project.Description));
  LUMENO_TRY(readString(members.Find("group"), where + ".group", project.Group));
  LUMENO_TRY(readString(members.Find("url"), where + ".url", project.URL));
  return project;
}

Result<void> readSettings(const Value* value, settings& out) {
  auto object = readObject(value, "Settings");
  if (!object) return Unexpected(std::move(object).error());
  const Value& members = **object;
  LUMENO_TRY(readString(members.Find("cpu_or_gpu"), "Settings.cpu_or_gpu", out.CpuOrGpu));
  LUMENO_TRY(readString(members.Find("web_tab_or_window"), "Settings.web_tab_or_window",
                        out.WebTabOrWindow));

  // These three have defaults that an absent or null member keeps, while an explicit false or
  // empty text is taken as written.
  auto present = [&](std::string_view name) {
    const Value* member = members.Find(name);
    return member != nullptr && member->kind != Kind::Null;
  };
  out.Compositing = true;
  out.Theme = "system";
  out.Accent = "terracotta";
  if (present("compositing")) {
    LUMENO_TRY(readBool(members.Find("compositing"), "Settings.compositing", out.Compositing));
  }
  if (present("theme")) {
    LUMENO_TRY(readString(members.Find("theme"), "Settings.theme", out.Theme));
  }
  if (present("accent")) {
    LUMENO_TRY(readString(members.Find("accent"), "Settings.accent", out.Accent));
  }
  return {};
}

}  // namespace

Result<std::string> EncodeConfig(const SavedConfig& config) {
  if (!std::isfinite(config.SidebarWidth)) {
    return Fail(fmt::format("cannot save the settings: the sidebar width {} is not a finite number",
                            config.SidebarWidth));
  }
  std::string out;
  out.reserve(256 + config.Projects.size() * 160);
  out += "{\"TabIDs\":[";
  for (std::size_t i = 0; i < config.TabIDs.size(); ++i) {
    if (i > 0) out.push_back(',');
    LUMENO_TRY(appendChecked(out, config.TabIDs[i], "a tab id"));
  }
  out += "],\"Active\":";
  out += fmt::format("{}", config.Active);
  out += ",\"SidebarWidth\":";
  char buffer[32];
  auto written = std::to_chars(buffer, buffer + sizeof buffer, config.SidebarWidth);
  out.append(buffer, written.ptr);
  out += ",\"SidebarOpen\":";
  out += config.SidebarOpen ? "true" : "false";
  out += ",\"Projects\":[";
  for (std::size_t i = 0; i < config.Projects.size(); ++i) {
    const ProjectEditState& project = config.Projects[i];
    if (i > 0) out.push_back(',');
    out += "{\"id\":";
    out += fmt::format("{}", project.ID);
    out += ",\"name\":";
    LUMENO_TRY(appendChecked(out, project.Name, "a project name"));
    out += ",\"icon\":";
    LUMENO_TRY(appendChecked(out, project.Icon, "a project icon"));
    out += ",\"description\":";
    LUMENO_TRY(appendChecked(out, project.Description, "a project description"));
    out += ",\"group\":";
    LUMENO_TRY(appendChecked(out, project.Group, "a project group"));
    out += ",\"url\":";
    LUMENO_TRY(appendChecked(out, project.URL, "a project URL"));
    out.push_back('}');
  }
  const settings& values = config.Settings;
  out += "],\"Settings\":{\"cpu_or_gpu\":";
  LUMENO_TRY(appendChecked(out, values.CpuOrGpu, "the rendering setting"));
  out += ",\"web_tab_or_window\":";
  LUMENO_TRY(appendChecked(out, values.WebTabOrWindow, "the open-mode setting"));
  out += ",\"compositing\":";
  out += values.Compositing ? "true" : "false";
  out += ",\"theme\":";
  LUMENO_TRY(appendChecked(out, values.Theme, "the theme setting"));
  out += ",\"accent\":";
  LUMENO_TRY(appendChecked(out, values.Accent, "the accent setting"));
  out += "}}";
  return out;
}

Result<SavedConfig> DecodeConfig(std::string_view text) {
  auto document = lumeno::json::Parse(text);
  if (!document) return Unexpected(std::move(document).error());
  auto top = readObject(&*document, "at the top level");
  if (!top) {
    return Fail(fmt::format("the settings file must hold a JSON object, not {}",
                            lumeno::json::KindName(document->kind)));
  }
  const Value& members = **top;

  SavedConfig config;
  auto tabs = readArray(members.Find("TabIDs"), "TabIDs");
  if (!tabs) return Unexpected(std::move(tabs).error());
  for (const Value& item : (*tabs)->items) {
    std::string id;
    LUMENO_TRY(readString(&item, "TabIDs[]", id));
    config.TabIDs.push_back(std::move(id));
  }
  LUMENO_TRY(readInt(members.Find("Active"), "Active", config.Active));
  LUMENO_TRY(readFloat(members.Find("SidebarWidth"), "SidebarWidth", config.SidebarWidth));
  LUMENO_TRY(readBool(members.Find("SidebarOpen"), "SidebarOpen", config.SidebarOpen));
  auto projects = readArray(members.Find("Projects"), "Projects");
  if (!projects) return Unexpected(std::move(projects).error());
  config.Projects.reserve((*projects)->items.size());
  for (std::size_t i = 0; i < (*projects)->items.size(); ++i) {
    auto project = readProject((*projects)->items[i], i);
    if (!project) return Unexpected(std::move(project).error());
    config.Projects.push_back(std::move(*project));
  }
  LUMENO_TRY(readSettings(members.Find("Settings"), config.Settings));
  return config;
}

}  // namespace appstate
