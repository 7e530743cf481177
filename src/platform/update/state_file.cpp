// Reading and writing "updater.json". A damaged file still yields the members before the damage.
#include "platform/update/state_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "core/json.h"
#include "core/log.h"
#include "core/replace_file.h"

namespace update {
namespace {

namespace json = lumeno::json;

// The file is small and written by us alone, so duplicate names are taken as the last one, as
// any reader would.
constexpr json::ParseOptions kLenient{.rejectDuplicateNames = false};

// The object a damaged file still holds: the text up to the damage, closed after its last whole
// member. Tried from the longest cut down; the file is a few hundred bytes.
std::optional<json::Value> readBeforeDamage(std::string_view text, std::size_t damage) {
  std::string_view before = text.substr(0, std::min(damage, text.size()));
  for (std::string candidate : {std::string(before), std::string(before) + "}"}) {
    if (auto value = json::Parse(candidate, kLenient)) return std::move(*value);
  }
  for (std::size_t comma = before.rfind(','); comma != std::string_view::npos;
       comma = comma == 0 ? std::string_view::npos : before.rfind(',', comma - 1)) {
    if (auto value = json::Parse(std::string(before.substr(0, comma)) + "}", kLenient)) return std::move(*value);
  }
  return std::nullopt;
}

// Applies the top-level members of the state object; members of another type are passed over.
void apply(const json::Value& document, State& state) {
  for (const json::Member& member : document.members) {
    const json::Value& value = member.value;
    if (value.kind == json::Kind::Boolean) {
      if (member.name == "automaticChecks") state.automaticChecks = value.boolean;
      if (member.name == "automaticDownloads") state.automaticDownloads = value.boolean;
    } else if (value.kind == json::Kind::String) {
      if (member.name == "skippedVersion") state.skippedVersion = value.text;
      if (member.name == "lastCheck") {
        if (auto time = ParseRfc3339(value.text)) state.lastCheck = *time;
      }
    }
  }
}

void appendMember(std::string& out, std::string_view name, std::string_view valueText) {
  out += out.size() > 1 ? "," : "";
  json::AppendString(out, name);
  out += ':';
  out += valueText;
}

std::string jsonString(std::string_view text) {
  std::string out;
  json::AppendString(out, text);
  return out;
}

}  // namespace

LoadedState LoadState(const std::filesystem::path& file) {
  LoadedState loaded;
  bool missing = false;
  auto contents = lumeno::ReadWholeFile(file.string(), &missing);
  if (!contents) {
    lumeno::log::Printf("{}; update settings are kept in memory only", contents.error().message);
    loaded.writable = false;
    return loaded;
  }
  if (missing) return loaded;
  json::SyntaxError damage;
  auto document = json::Parse(*contents, kLenient, damage);
  if (!document) {
    lumeno::log::Printf("reading {}: {}", file.string(), document.error().message);
    document = readBeforeDamage(*contents, damage.offset).value_or(json::Value{});
  }
  apply(*document, loaded.state);
  return loaded;
}

lumeno::Result<void> SaveState(const std::filesystem::path& file, const State& state) {
  // Members in name order, compact: the form earlier versions wrote.
  std::string text = "{";
  if (state.automaticChecks) appendMember(text, "automaticChecks", *state.automaticChecks ? "true" : "false");
  if (state.automaticDownloads) appendMember(text, "automaticDownloads", "true");
  if (state.lastCheck) appendMember(text, "lastCheck", jsonString(FormatRfc3339(*state.lastCheck)));
  if (!state.skippedVersion.empty()) appendMember(text, "skippedVersion", jsonString(state.skippedVersion));
  text += "}";

  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) return lumeno::Fail(fmt::format("creating {}: {}", file.parent_path().string(), error.message()));
  return lumeno::ReplaceFileContent(file.string(), text, 0644, file.filename().string() + ".tmp");
}

}  // namespace update
