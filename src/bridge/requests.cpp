/*
 * Decodes the records pages send from parsed JSON values and writes them back as compact JSON.
 * DecodePrintRequest and DecodeProcessRequest each build a table from member name to decoder, and
 * each decoder writes straight into one field of the local request. decodeRecord walks the
 * top-level members through that table. decodeStringMap and decodeDataMap check their own objects,
 * and the data maps check every nested object for duplicates. Errors carry a path to the member at
 * fault, built by memberPath. The encoders write members in a fixed order, maps in std::map key
 * order, and an absent map as null.
 */
#include "bridge/requests.h"

#include <fmt/format.h>

#include <functional>
#include <set>
#include <string_view>

#include "bridge/json_writer.h"
#include "core/try.h"

namespace bridge {
namespace {

using json::Kind;
using json::Value;

// With an empty path the text starts at "expected"; otherwise it reads "<path>: expected …".
lumeno::Unexpected wrongKind(std::string_view path, Kind expected, Kind found) {
  return lumeno::Fail(fmt::format("{}{}expected {}, found {}", path, path.empty() ? "" : ": ", json::KindName(expected),
                                  json::KindName(found)));
}

std::string memberPath(std::string_view path, std::string_view name) {
  // Names are quoted and escaped by the {:?} format, so memberPath("", "Data") is member "Data",
  // and a name nested under it gives member "Data"."x".
  if (path.empty()) return fmt::format("member {:?}", name);
  return fmt::format("{}.{:?}", path, name);
}

// Every object of a page's argument is checked for duplicate members, at any depth.
lumeno::Result<void> checkUnique(const Value& object, std::string_view path) {
  // The views point into the object's member names and stay valid only while the object lives.
  std::set<std::string_view> seen;
  for (const json::Member& member : object.members) {
    if (!seen.insert(member.name).second)
      return lumeno::Fail(fmt::format("{} is given twice", memberPath(path, member.name)));
  }
  return {};
}

// Recurses through objects and arrays, extending the path with ."name" or [k], and returns the
// first duplicate found; scalars pass.
lumeno::Result<void> checkTree(const Value& value, const std::string& path) {
  if (value.kind == Kind::Object) {
    if (auto unique = checkUnique(value, path); !unique) return unique;
    for (const json::Member& member : value.members) {
      if (auto nested = checkTree(member.value, memberPath(path, member.name)); !nested) return nested;
    }
  } else if (value.kind == Kind::Array) {
    for (std::size_t k = 0; k < value.items.size(); ++k) {
      if (auto nested = checkTree(value.items[k], fmt::format("{}[{}]", path, k)); !nested) return nested;
    }
  }
  return {};
}

lumeno::Result<void> decodeString(const Value& value, const std::string& path, std::string& out) {
  // Null leaves out unchanged, so an absent or null member keeps the field's default empty string.
  if (value.kind == Kind::Null) return {};
  if (value.kind != Kind::String) return wrongKind(path, Kind::String, value.kind);
  out = value.text;
  return {};
}

lumeno::Result<void> decodeStringMap(const Value& value, const std::string& path, std::optional<StringMap>& out) {
  if (value.kind == Kind::Null) return {};
  if (value.kind != Kind::Object) return wrongKind(path, Kind::Object, value.kind);
  // Duplicates are refused first because map[name] would otherwise let a later member overwrite an
  // earlier one.
  if (auto unique = checkUnique(value, path); !unique) return unique;
  StringMap map;
  for (const json::Member& member : value.members) {
    // map[member.name] inserts the key before decoding, so {"a":null} gives an entry "a" with
    // empty text.
    if (auto decoded = decodeString(member.value, memberPath(path, member.name), map[member.name]); !decoded)
      return decoded;
  }
  // out is assigned only on success; on failure it keeps its earlier value.
  out = std::move(map);
  return {};
}

lumeno::Result<void> decodeDataMap(const Value& value, const std::string& path, std::optional<DataMap>& out) {
  if (value.kind == Kind::Null) return {};
  if (value.kind != Kind::Object) return wrongKind(path, Kind::Object, value.kind);
  // One tree check covers the rows and every object nested inside them.
  if (auto tree = checkTree(value, path); !tree) return tree;
  DataMap map;
  for (const json::Member& member : value.members) {
    std::string listPath = memberPath(path, member.name);
    // The key is inserted before the null check, so a null list keeps its key with an absent list,
    // which is written back as "key":null.
    auto& list = map[member.name];
    if (member.value.kind == Kind::Null) continue;
    if (member.value.kind != Kind::Array) return wrongKind(listPath, Kind::Array, member.value.kind);
    list.emplace();
    for (std::size_t k = 0; k < member.value.items.size(); ++k) {
      const Value& row = member.value.items[k];
      // A null row stays in place as an empty DataRow, which keeps the indexes of later rows.
      if (row.kind == Kind::Null) {
        list->emplace_back();
        continue;
      }
      if (row.kind != Kind::Object) return wrongKind(fmt::format("{}[{}]", listPath, k), Kind::Object, row.kind);
      // The row is stored as its whole parsed value, copied from the input tree.
      list->emplace_back(row);
    }
  }
  out = std::move(map);
  return {};
}

using FieldDecoder = std::function<lumeno::Result<void>(const Value&, const std::string& path)>;

// Walks the members of a record's object, handing each known one to its field's decoder.
lumeno::Result<void> decodeRecord(const Value& value, const std::map<std::string_view, FieldDecoder>& fields) {
  // A null argument decodes to a record with every field left empty; any other non-object fails
  // with no path.
  if (value.kind == Kind::Null) return {};
  if (value.kind != Kind::Object) return wrongKind("", Kind::Object, value.kind);
  if (auto unique = checkUnique(value, ""); !unique) return unique;
  for (const json::Member& member : value.members) {
    auto field = fields.find(member.name);
    // Unknown members are skipped, but they still count in the duplicate check above.
    if (field == fields.end()) continue;
    if (auto decoded = field->second(member.value, memberPath("", member.name)); !decoded) return decoded;
  }
  return {};
}

void appendStringMap(std::string& out, const std::optional<StringMap>& map) {
  if (!map) {
    out += "null";
    return;
  }
  out.push_back('{');
  bool first = true;
  for (const auto& [key, text] : *map) {
    if (!first) out.push_back(',');
    first = false;
    json::AppendString(out, key);
    out.push_back(':');
    json::AppendString(out, text);
  }
  out.push_back('}');
}

void appendDataMap(std::string& out, const std::optional<DataMap>& map) {
  if (!map) {
    out += "null";
    return;
  }
  out.push_back('{');
  bool first = true;
  for (const auto& [key, list] : *map) {
    if (!first) out.push_back(',');
    first = false;
    json::AppendString(out, key);
    out.push_back(':');
    // An absent list writes null and a null row writes null, mirroring decodeDataMap.
    if (!list) {
      out += "null";
      continue;
    }
    out.push_back('[');
    for (std::size_t k = 0; k < list->size(); ++k) {
      if (k > 0) out.push_back(',');
      const DataRow& row = (*list)[k];
      if (!row) {
        out += "null";
        continue;
      }
      // Rows come from the parser, whose number lexemes are valid, so writing cannot fail.
      (void)json::AppendValue(out, *row);
    }
    out.push_back(']');
  }
  out.push_back('}');
}

void appendMember(std::string& out, std::string_view name, bool first) {
  if (!first) out.push_back(',');
  json::AppendString(out, name);
  out.push_back(':');
}

}  // namespace

lumeno::Result<PrintRequest> DecodePrintRequest(const Value& value) {
  PrintRequest request;
  // text and stringMap return decoders bound by reference to one field of request, so the table
  // must not outlive this call.
  auto text = [](std::string& field) {
    return [&field](const Value& member, const std::string& path) { return decodeString(member, path, field); };
  };
  auto stringMap = [](std::optional<StringMap>& field) {
    return [&field](const Value& member, const std::string& path) { return decodeStringMap(member, path, field); };
  };
  std::map<std::string_view, FieldDecoder> fields = {
      {"DataSetName", stringMap(request.DataSetName)},
      {"TemplateName", text(request.TemplateName)},
      {"TemplateUrl", text(request.TemplateUrl)},
      {"ParaHead", text(request.ParaHead)},
      {"ParaValue", text(request.ParaValue)},
      {"Column", stringMap(request.Column)},
      {"Data", [&](const Value& member, const std::string& path) { return decodeDataMap(member, path, request.Data); }},
      {"ModelType", text(request.ModelType)},
      {"SetPrinter", text(request.SetPrinter)},
  };
  // A failure from decodeRecord returns early, so a partly filled request is dropped.
  LUMENO_TRY(decodeRecord(value, fields));
  return request;
}

lumeno::Result<ProcessRequest> DecodeProcessRequest(const Value& value) {
  ProcessRequest request;
  std::map<std::string_view, FieldDecoder> fields = {
      {"action",
       [&](const Value& member, const std::string& path) { return decodeString(member, path, request.Action); }},
      {"payload",
       [&](const Value& member, const std::string& path) { return decodeString(member, path, request.Payload); }},
  };
  LUMENO_TRY(decodeRecord(value, fields));
  return request;
}

std::string EncodePrintRequest(const PrintRequest& request) {
  std::string out = "{";
  // Only the first member gets no leading comma, and every string field is written even when
  // empty.
  appendMember(out, "DataSetName", true);
  appendStringMap(out, request.DataSetName);
  appendMember(out, "TemplateName", false);
  json::AppendString(out, request.TemplateName);
  appendMember(out, "TemplateUrl", false);
  json::AppendString(out, request.TemplateUrl);
  appendMember(out, "ParaHead", false);
  json::AppendString(out, request.ParaHead);
  appendMember(out, "ParaValue", false);
  json::AppendString(out, request.ParaValue);
  appendMember(out, "Column", false);
  appendStringMap(out, request.Column);
  appendMember(out, "Data", false);
  appendDataMap(out, request.Data);
  appendMember(out, "ModelType", false);
  json::AppendString(out, request.ModelType);
  appendMember(out, "SetPrinter", false);
  json::AppendString(out, request.SetPrinter);
  out.push_back('}');
  return out;
}

std::string EncodeProcessResult(const ProcessResult& result) {
  // Writes {"ok":true|false,"message":"…"} with the message escaped.
  std::string out = "{\"ok\":";
  out += result.OK ? "true" : "false";
  out += ",\"message\":";
  json::AppendString(out, result.Message);
  out.push_back('}');
  return out;
}

}  // namespace bridge
