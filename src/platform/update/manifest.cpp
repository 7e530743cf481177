// Manifest decoding, tolerant of unknown members, strict about types.
#include "platform/update/manifest.h"
#include "core/try.h"

#include <fmt/format.h>

#include "core/json.h"
#include "core/quote.h"

namespace update {
namespace {

using Json = lumeno::json::Value;
using lumeno::json::Kind;

// A missing member and a null one both read as absent.
const Json* member(const Json& object, const char* name) {
  // A member that is missing and one set to null both read as absent.
  const Json* found = object.Find(name);
  return found == nullptr || found->kind == Kind::Null ? nullptr : found;
}

// An absent string reads as empty. The required members are checked for emptiness only at the end
// of ParseManifest.
lumeno::Result<std::string> stringMember(const Json& object, const char* name, std::string_view where) {
  const Json* found = member(object, name);
  if (found == nullptr) return std::string{};
  if (found->kind != Kind::String)
    return lumeno::Fail(fmt::format("the update manifest's {}{} is not a string", where, lumeno::Quote(name)));
  return found->text;
}

// An absent size reads as 0. A member of any other kind, or a number AsInt64 rejects, gives the
// same whole-number error.
lumeno::Result<std::int64_t> sizeMember(const Json& object, std::string_view where) {
  const Json* found = member(object, "size");
  if (found == nullptr) return 0;
  // Starts as a failure, so every kind other than Number falls through to the error below.
  lumeno::Result<std::int64_t> size = lumeno::Fail("not a number");
  if (found->kind == Kind::Number) size = found->AsInt64();
  if (!size) return lumeno::Fail(fmt::format("the update manifest's {}\"size\" is not a whole number", where));
  return *size;
}

// Reads url, size and signature in that order and returns the first failure. `where` prefixes each
// message: empty at the top level, or like "deltas[1] " inside a list.
lumeno::Result<Download> downloadMembers(const Json& object, std::string_view where) {
  auto url = stringMember(object, "url", where);
  LUMENO_TRY(url);
  auto size = sizeMember(object, where);
  LUMENO_TRY(size);
  auto signature = stringMember(object, "signature", where);
  LUMENO_TRY(signature);
  return Download{std::move(*url), *size, std::move(*signature)};
}

// Reads an optional array of objects, handing each element to `read`.
template <class Read>
lumeno::Result<void> arrayMember(const Json& object, const char* name, Read read) {
  const Json* found = member(object, name);
  if (found == nullptr) return {};
  if (found->kind != Kind::Array)
    return lumeno::Fail(fmt::format("the update manifest's {} is not a list", lumeno::Quote(name)));
  // Elements are read in order, and the first one that is not an object or that `read` rejects
  // ends the whole parse. Its index is named in the message.
  for (std::size_t index = 0; index < found->items.size(); ++index) {
    const Json& element = found->items[index];
    std::string where = fmt::format("{}[{}] ", name, index);
    if (element.kind != Kind::Object)
      return lumeno::Fail(fmt::format("the update manifest's {}is not an object", where));
    if (auto result = read(element, where); !result) return result;
  }
  return {};
}

}  // namespace

// Missing members and unknown kinds are settled only after the whole body is read. Type errors in
// any member are therefore reported before a missing required member.
lumeno::Result<Manifest> ParseManifest(std::string_view body) {
  // A feed is someone else's file: a repeated member is taken as its last occurrence, like
  // other readers of the same feed would.
  auto parsed = lumeno::json::Parse(body, {.rejectDuplicateNames = false});
  if (!parsed) return lumeno::Fail("the update manifest is not valid JSON");
  const Json& document = *parsed;
  if (document.kind != Kind::Object) return lumeno::Fail("the update manifest is not a JSON object");

  // Reads the three top-level strings. An absent notes or date simply stays empty.
  Manifest manifest;
  for (auto [name, target] : {std::pair{"version", &manifest.version}, std::pair{"notes", &manifest.notes},
                              std::pair{"date", &manifest.date}}) {
    auto value = stringMember(document, name, "");
    LUMENO_TRY(value);
    *target = std::move(*value);
  }
  // The top-level url, size and signature describe the full archive.
  auto archive = downloadMembers(document, "");
  LUMENO_TRY(archive);
  manifest.archive = std::move(*archive);

  auto deltas =
      arrayMember(document, "deltas", [&](const Json& element, const std::string& where) -> lumeno::Result<void> {
        auto from = stringMember(element, "from", where);
        LUMENO_TRY(from);
        auto download = downloadMembers(element, where);
        LUMENO_TRY(download);
        manifest.deltas.push_back({std::move(*from), std::move(*download)});
        return {};
      });
  LUMENO_TRY(deltas);

  auto previous =
      arrayMember(document, "previous", [&](const Json& element, const std::string& where) -> lumeno::Result<void> {
        auto version = stringMember(element, "version", where);
        LUMENO_TRY(version);
        auto download = downloadMembers(element, where);
        LUMENO_TRY(download);
        manifest.previous.push_back({std::move(*version), std::move(*download)});
        return {};
      });
  LUMENO_TRY(previous);

  // Only the offered version and the full archive's url and signature must be non-empty. Patch and
  // earlier entries may lack them, and the archive's size is checked only when it is downloaded.
  for (auto [name, value] : {std::pair{"version", &manifest.version}, std::pair{"url", &manifest.archive.url},
                             std::pair{"signature", &manifest.archive.signature}}) {
    if (value->empty()) return lumeno::Fail(fmt::format("the update manifest has no {}", lumeno::Quote(name)));
  }
  return manifest;
}

}  // namespace update
