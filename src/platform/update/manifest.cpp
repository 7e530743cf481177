// Manifest decoding with nlohmann::json, tolerant of unknown members, strict about types.
#include "platform/update/manifest.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "core/quote.h"

namespace update {
namespace {

using Json = nlohmann::json;

lumeno::Result<std::string> stringMember(const Json& object, const char* name, std::string_view where) {
  auto found = object.find(name);
  if (found == object.end() || found->is_null()) return std::string{};
  if (!found->is_string())
    return lumeno::Fail(fmt::format("the update manifest's {}{} is not a string", where, lumeno::Quote(name)));
  return found->get<std::string>();
}

lumeno::Result<std::int64_t> sizeMember(const Json& object, std::string_view where) {
  auto found = object.find("size");
  if (found == object.end() || found->is_null()) return 0;
  if (!found->is_number_integer())
    return lumeno::Fail(fmt::format("the update manifest's {}\"size\" is not a whole number", where));
  return found->get<std::int64_t>();
}

lumeno::Result<Download> downloadMembers(const Json& object, std::string_view where) {
  Download download;
  auto url = stringMember(object, "url", where);
  if (!url) return lumeno::Unexpected(url.error());
  auto size = sizeMember(object, where);
  if (!size) return lumeno::Unexpected(size.error());
  auto signature = stringMember(object, "signature", where);
  if (!signature) return lumeno::Unexpected(signature.error());
  download.url = std::move(*url);
  download.size = *size;
  download.signature = std::move(*signature);
  return download;
}

// Reads an optional array of objects, handing each element to `read`.
template <class Read>
lumeno::Result<void> arrayMember(const Json& object, const char* name, Read read) {
  auto found = object.find(name);
  if (found == object.end() || found->is_null()) return {};
  if (!found->is_array())
    return lumeno::Fail(fmt::format("the update manifest's {} is not a list", lumeno::Quote(name)));
  for (std::size_t index = 0; index < found->size(); ++index) {
    const Json& element = (*found)[index];
    std::string where = fmt::format("{}[{}] ", name, index);
    if (!element.is_object())
      return lumeno::Fail(fmt::format("the update manifest's {}is not an object", where));
    if (auto result = read(element, where); !result) return result;
  }
  return {};
}

}  // namespace

lumeno::Result<Manifest> ParseManifest(std::string_view body) {
  Json document = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return lumeno::Fail("the update manifest is not valid JSON");
  if (!document.is_object()) return lumeno::Fail("the update manifest is not a JSON object");

  Manifest manifest;
  for (auto [name, target] : {std::pair{"version", &manifest.version}, std::pair{"notes", &manifest.notes},
                              std::pair{"date", &manifest.date}}) {
    auto value = stringMember(document, name, "");
    if (!value) return lumeno::Unexpected(value.error());
    *target = std::move(*value);
  }
  auto archive = downloadMembers(document, "");
  if (!archive) return lumeno::Unexpected(archive.error());
  manifest.archive = std::move(*archive);

  auto deltas = arrayMember(document, "deltas", [&](const Json& element, const std::string& where) -> lumeno::Result<void> {
    auto from = stringMember(element, "from", where);
    if (!from) return lumeno::Unexpected(from.error());
    auto download = downloadMembers(element, where);
    if (!download) return lumeno::Unexpected(download.error());
    manifest.deltas.push_back({std::move(*from), std::move(*download)});
    return {};
  });
  if (!deltas) return lumeno::Unexpected(deltas.error());

  auto previous = arrayMember(document, "previous", [&](const Json& element, const std::string& where) -> lumeno::Result<void> {
    auto version = stringMember(element, "version", where);
    if (!version) return lumeno::Unexpected(version.error());
    auto download = downloadMembers(element, where);
    if (!download) return lumeno::Unexpected(download.error());
    manifest.previous.push_back({std::move(*version), std::move(*download)});
    return {};
  });
  if (!previous) return lumeno::Unexpected(previous.error());

  for (auto [name, value] : {std::pair{"version", &manifest.version}, std::pair{"url", &manifest.archive.url},
                             std::pair{"signature", &manifest.archive.signature}}) {
    if (value->empty()) return lumeno::Fail(fmt::format("the update manifest has no {}", lumeno::Quote(name)));
  }
  return manifest;
}

}  // namespace update
