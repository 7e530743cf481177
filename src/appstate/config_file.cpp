// Encoding and strict decoding of config.json.
#include "appstate/config_file.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

#include "core/json.h"
#include "core/quote.h"
#include "core/try.h"
#include "core/utf8.h"

namespace appstate {
namespace {

using lumeno::Fail;
using lumeno::Result;
using lumeno::Unexpected;
using lumeno::json::Kind;
using lumeno::json::Value;

// Every string goes through here so that one invalid byte anywhere fails the whole encoding.
Result<void> appendChecked(std::string& out, std::string_view text, std::string_view where) {
  // Validation happens before anything is appended; on failure the partly built output is
  // abandoned by the caller's early return.
  if (!lumeno::utf8::IsValid(text)) {
    return Fail(fmt::format("cannot save the settings: {} is not valid UTF-8 text: {}", where, lumeno::Quote(text)));
  }
  lumeno::json::AppendString(out, text);
  return {};
}

// The name of a member in messages, e.g. Projects[3].id; built only when a message needs it.
struct Where {
  // Top-level member name, or a whole dotted path such as `Settings.theme`.
  std::string_view name;
  // -1 means no index is shown.
  std::ptrdiff_t index = -1;
  std::string_view field = {};

  // Builds the path text on demand. `{"Projects", 3, "id"}` gives `Projects[3].id`, and
  // `{"TabIDs[]"}` gives just `TabIDs[]`.
  std::string Text() const {
    std::string text(name);
    if (index >= 0) text += fmt::format("[{}]", index);
    if (!field.empty()) text += fmt::format(".{}", field);
    return text;
  }
};

// The message names the expected type, the kind actually found and the value's byte offset in the
// file.
Unexpected typeError(const Value& value, const Where& where, std::string_view expected) {
  return Fail(fmt::format("the member {} must be {}, but the file has {} at byte {}", where.Text(), expected,
                          lumeno::json::KindName(value.kind), value.offset));
}

// Wraps a number conversion failure with the member path and byte offset.
Unexpected numberError(const Value& value, const Where& where, const lumeno::Error& error) {
  return Fail(fmt::format("the member {}: {} (byte {})", where.Text(), error.message, value.offset));
}

// The last member named exactly `name`; the document is a scratch copy, so strings are moved
// out of it.
// A null object has no members.
Value* find(Value* object, std::string_view name) { return object == nullptr ? nullptr : object->Find(name); }

// Each reader leaves `out` as it is for an absent or null member.
Result<void> readString(Value* value, const Where& where, std::string& out) {
  // The text is moved out of the parsed document, so the same member must not be read twice.
  if (value == nullptr || value->kind == Kind::Null) return {};
  if (value->kind != Kind::String) return typeError(*value, where, "a string");
  out = std::move(value->text);
  return {};
}

Result<void> readBool(const Value* value, const Where& where, bool& out) {
  if (value == nullptr || value->kind == Kind::Null) return {};
  if (value->kind != Kind::Boolean) return typeError(*value, where, "true or false");
  out = value->boolean;
  return {};
}

// The value must be a JSON number that `AsInt64` accepts; if it is rejected, its error message is
// reported together with the member path.
Result<void> readInt(const Value* value, const Where& where, std::int64_t& out) {
  if (value == nullptr || value->kind == Kind::Null) return {};
  if (value->kind != Kind::Number) return typeError(*value, where, "an integer");
  auto number = value->AsInt64();
  if (!number) return numberError(*value, where, number.error());
  out = *number;
  return {};
}

// Same as `readInt`, but the conversion goes through `AsFloat`.
Result<void> readFloat(const Value* value, const Where& where, float& out) {
  if (value == nullptr || value->kind == Kind::Null) return {};
  if (value->kind != Kind::Number) return typeError(*value, where, "a number");
  auto number = value->AsFloat();
  if (!number) return numberError(*value, where, number.error());
  out = *number;
  return {};
}

// The object or array itself, or null for an absent or null member; any other kind is an error.
Result<Value*> readContainer(Value* value, const Where& where, Kind kind) {
  // The cast gives the null a `Value*` type so it converts to `Result<Value*>`.
  if (value == nullptr || value->kind == Kind::Null) return static_cast<Value*>(nullptr);
  if (value->kind != kind) {
    return typeError(*value, where, kind == Kind::Object ? "an object" : "an array");
  }
  return value;
}

// Reads one `Projects` entry. A null entry yields a default `ProjectEditState`, because `find` on
// a null object returns null and every reader then keeps the default. The first wrong-typed member
// stops the read.
Result<ProjectEditState> readProject(Value& value, std::ptrdiff_t index) {
  auto object = readContainer(&value, {"Projects", index}, Kind::Object);
  LUMENO_TRY(object);
  Value* members = *object;
  ProjectEditState project;
  LUMENO_TRY(readInt(find(members, "id"), {"Projects", index, "id"}, project.ID));
  LUMENO_TRY(readString(find(members, "name"), {"Projects", index, "name"}, project.Name));
  LUMENO_TRY(readString(find(members, "icon"), {"Projects", index, "icon"}, project.Icon));
  LUMENO_TRY(readString(find(members, "description"), {"Projects", index, "description"}, project.Description));
  LUMENO_TRY(readString(find(members, "group"), {"Projects", index, "group"}, project.Group));
  LUMENO_TRY(readString(find(members, "url"), {"Projects", index, "url"}, project.URL));
  return project;
}

// If `Settings` is absent or null, `cpu_or_gpu` and `web_tab_or_window` keep whatever `out` held,
// but the three defaults below are still set.
Result<void> readSettings(Value* value, settings& out) {
  auto object = readContainer(value, {"Settings"}, Kind::Object);
  LUMENO_TRY(object);
  Value* members = *object;
  LUMENO_TRY(readString(find(members, "cpu_or_gpu"), {"Settings.cpu_or_gpu"}, out.CpuOrGpu));
  LUMENO_TRY(readString(find(members, "web_tab_or_window"), {"Settings.web_tab_or_window"}, out.WebTabOrWindow));
  // These three have defaults that an absent or null member keeps, while an explicit false or
  // empty text is taken as written; the readers leave the default for absent and null.
  out.Compositing = true;
  out.Theme = "system";
  out.Accent = "terracotta";
  LUMENO_TRY(readBool(find(members, "compositing"), {"Settings.compositing"}, out.Compositing));
  LUMENO_TRY(readString(find(members, "theme"), {"Settings.theme"}, out.Theme));
  LUMENO_TRY(readString(find(members, "accent"), {"Settings.accent"}, out.Accent));
  return {};
}

}  // namespace

// Writes a fixed key order with no whitespace. A non-finite sidebar width is refused because JSON
// has no literal for NaN or infinity. Any invalid UTF-8 string fails the whole encoding.
Result<std::string> EncodeConfig(const SavedConfig& config) {
  if (!std::isfinite(config.SidebarWidth)) {
    return Fail(
        fmt::format("cannot save the settings: the sidebar width {} is not a finite number", config.SidebarWidth));
  }
  std::string out;
  // Capacity guess only: a rough fixed part plus about 160 bytes per project.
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
  // Without a precision argument, `to_chars` writes the shortest text that reads back as the same
  // float: 220 becomes "220", 220.5 becomes "220.5". 32 bytes is enough for that, so the error
  // code is not checked.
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

// A top-level `null` is treated like an empty object, so every member is absent and
// `SavedConfig`'s defaults stand. Any other non-object kind fails. Members are read in file-format
// order, and the first error ends decoding.
Result<SavedConfig> DecodeConfig(std::string_view text) {
  auto document = lumeno::json::Parse(text);
  LUMENO_TRY(document);
  if (document->kind != Kind::Object && document->kind != Kind::Null) {
    return Fail(
        fmt::format("the settings file must hold a JSON object, not {}", lumeno::json::KindName(document->kind)));
  }
  // A pointer into `document`, which lives until this function returns; the readers move strings
  // out of it.
  Value* members = document->kind == Kind::Object ? &*document : nullptr;

  SavedConfig config;
  auto tabs = readContainer(find(members, "TabIDs"), {"TabIDs"}, Kind::Array);
  LUMENO_TRY(tabs);
  if (*tabs != nullptr) {
    config.TabIDs.reserve((*tabs)->items.size());
    for (Value& item : (*tabs)->items) {
      std::string id;
      // A null item still pushes an empty id, because `readString` leaves `id` as it was
      // constructed. The message path carries no index.
      LUMENO_TRY(readString(&item, {"TabIDs[]"}, id));
      config.TabIDs.push_back(std::move(id));
    }
  }
  LUMENO_TRY(readInt(find(members, "Active"), {"Active"}, config.Active));
  LUMENO_TRY(readFloat(find(members, "SidebarWidth"), {"SidebarWidth"}, config.SidebarWidth));
  LUMENO_TRY(readBool(find(members, "SidebarOpen"), {"SidebarOpen"}, config.SidebarOpen));
  auto projects = readContainer(find(members, "Projects"), {"Projects"}, Kind::Array);
  LUMENO_TRY(projects);
  if (*projects != nullptr) {
    auto& items = (*projects)->items;
    config.Projects.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      // The index is passed on only so that error messages can say which entry failed, e.g.
      // `Projects[2].url`.
      auto project = readProject(items[i], static_cast<std::ptrdiff_t>(i));
      LUMENO_TRY(project);
      config.Projects.push_back(std::move(*project));
    }
  }
  // Settings are read last, so an error in them is reported only after the earlier members have
  // all decoded.
  LUMENO_TRY(readSettings(find(members, "Settings"), config.Settings));
  return config;
}

}  // namespace appstate
