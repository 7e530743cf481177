// Writing and reading the project exchange document.
#include "appstate/project_transfer.h"

#include <fmt/format.h>

#include "appstate/store.h"
#include "core/json.h"
#include "core/quote.h"
#include "core/utf8.h"

namespace appstate {
namespace {

using lumeno::Fail;
using lumeno::Result;
using lumeno::json::Kind;
using lumeno::json::Value;

// The members a project carries in the document, in the order they are written.
struct Field {
  std::string_view name;
  // A pointer to member, so one loop over kFields reads or writes each string of a
  // ProjectEditState; ID has no entry, so it is neither written nor read.
  std::string ProjectEditState::*member;
};
// The order of this table is the member order in every written project.
constexpr Field kFields[] = {{"name", &ProjectEditState::Name},
                             {"description", &ProjectEditState::Description},
                             {"group", &ProjectEditState::Group},
                             {"icon", &ProjectEditState::Icon},
                             {"url", &ProjectEditState::URL}};

}  // namespace

bool IsWebAddress(std::string_view url) {
  auto origin = Store::OriginFormUrl(url);
  return origin && (origin->starts_with("http://") || origin->starts_with("https://"));
}

Result<std::string> EncodeProjects(const std::vector<ProjectEditState>& projects) {
  std::string out = R"({"version":1,"projects":[)";
  for (std::size_t index = 0; index < projects.size(); ++index) {
    // Each project starts on a new line, with a comma before all but the first; an empty list
    // gives {"version":1,"projects":[]} and a newline.
    out += index == 0 ? "\n{" : ",\n{";
    for (std::size_t field = 0; field < std::size(kFields); ++field) {
      const std::string& text = projects[index].*kFields[field].member;
      // The first invalid field fails the whole export, naming the project and member; nothing
      // partial is returned.
      if (!lumeno::utf8::IsValid(text)) {
        return Fail(fmt::format("项目 {} 的 {} 不是有效的 UTF-8 文本，无法导出", lumeno::Quote(projects[index].Name),
                                kFields[field].name));
      }
      if (field > 0) out += ',';
      lumeno::json::AppendString(out, kFields[field].name);
      out += ':';
      lumeno::json::AppendString(out, text);
    }
    out += '}';
  }
  out += "]}\n";
  return out;
}

Result<ProjectDocument> DecodeProjects(std::string_view text) {
  // The parser refuses a text over kMaxProjectDocumentBytes.
  auto parsed = lumeno::json::Parse(text, {.maxBytes = kMaxProjectDocumentBytes});
  if (!parsed) return Fail("文件不是 JSON 文档：" + parsed.error().message);
  const Value& root = *parsed;
  if (root.kind != Kind::Object) return Fail("文件不是项目列表：最外层应是一个对象");

  const Value* version = root.Find("version");
  if (version == nullptr) return Fail("文件不是项目列表：缺少 \"version\"");
  auto number = version->AsInt64();
  // Only a number equal to 1 passes; the message shows the value written back as JSON, so a string
  // "1" is refused and shown quoted.
  if (version->kind != Kind::Number || !number || *number != 1) {
    return Fail(fmt::format("不支持的文件版本 {}：只能读取版本 1", lumeno::json::Write(*version)));
  }
  const Value* list = root.Find("projects");
  if (list == nullptr || list->kind != Kind::Array) {
    return Fail("文件不是项目列表：\"projects\" 应是一个数组");
  }

  ProjectDocument document;
  for (std::size_t index = 0; index < list->items.size(); ++index) {
    const Value& item = list->items[index];
    // One item that is not an object refuses the whole document; positions in messages are
    // 1-based.
    if (item.kind != Kind::Object) {
      return Fail(fmt::format("第 {} 个项目不是一个对象", index + 1));
    }
    ProjectEditState project;
    for (const Field& field : kFields) {
      const Value* value = item.Find(field.name);
      if (value == nullptr || value->kind == Kind::Null) continue;
      if (value->kind != Kind::String) {
        return Fail(fmt::format("第 {} 个项目的 \"{}\" 应是文本", index + 1, field.name));
      }
      project.*field.member = value->text;
    }
    if (project.Name.empty()) return Fail(fmt::format("第 {} 个项目没有名称", index + 1));
    // A named project without a web address is not an error: it goes to Skipped and the rest are
    // still read.
    if (!IsWebAddress(project.URL)) {
      document.Skipped.push_back({project.Name, project.URL, "不是 http 或 https 地址"});
      continue;
    }
    document.Projects.push_back(std::move(project));
  }
  return document;
}

}  // namespace appstate
