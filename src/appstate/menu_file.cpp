// Decoding of the embedded menu file and the menu catalogue look-ups.
#include <fmt/format.h>

#include <array>
#include <string_view>

#include "appstate/store.h"
#include "core/json.h"
#include "core/try.h"

namespace appstate {
namespace {

using lumeno::Fail;
using lumeno::Result;
using lumeno::Unexpected;
using lumeno::json::Kind;
using lumeno::json::Value;

// Folds ASCII letters only. Bytes of 0x80 and above must match exactly, and so must the lengths.
bool equalIgnoringCase(std::string_view left, std::string_view right) {
  if (left.size() != right.size()) return false;
  for (std::size_t i = 0; i < left.size(); ++i) {
    char a = left[i], b = right[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// Which of `fields` a member name selects: the exact name first, otherwise a name that differs
// only in letter case; -1 for none.
template <std::size_t N>
int fieldFor(std::string_view name, const std::array<std::string_view, N>& fields) {
  // An exact match wins over a case-insensitive one, so "Label" selects index 1 through the second
  // loop only when no field is spelled exactly that way.
  for (std::size_t i = 0; i < N; ++i) {
    if (fields[i] == name) return static_cast<int>(i);
  }
  for (std::size_t i = 0; i < N; ++i) {
    if (equalIgnoringCase(fields[i], name)) return static_cast<int>(i);
  }
  return -1;
}

// The message names the place, the expected kind, the kind found and its byte offset in the text.
Unexpected typeError(const Value& value, std::string_view where, std::string_view expected) {
  return Fail(fmt::format("menu file: {} must be {}, but it is {} at byte {}", where, expected,
                          lumeno::json::KindName(value.kind), value.offset));
}

// Members are applied in document order, so a repeated member's later value wins; null leaves
// the field as it is.
Result<void> readString(const Value& value, std::string_view where, std::string& out) {
  if (value.kind == Kind::Null) return {};
  if (value.kind != Kind::String) return typeError(value, where, "a string");
  out = value.text;
  return {};
}

// A null item gives an empty Menu that is still added to the list. Because duplicate names pass
// the parser, {"id":"a","ID":"b"} ends with ID "b".
Result<Menu> readItem(const Value& value) {
  Menu item;
  if (value.kind == Kind::Null) return item;
  if (value.kind != Kind::Object) return typeError(value, "a menu item", "an object");
  static constexpr std::array<std::string_view, 5> kFields = {"id", "label", "icon", "type", "url"};
  // Must stay in the same order as kFields, because a field index selects its target by position.
  std::string* targets[] = {&item.ID, &item.Label, &item.Icon, &item.Type, &item.URL};
  for (const auto& [name, member] : value.members) {
    int field = fieldFor(name, kFields);
    if (field < 0) continue;
    LUMENO_TRY(readString(member, fmt::format("the item member \"{}\"", name), *targets[field]));
  }
  return item;
}

// The first bad item fails the whole list.
Result<std::vector<Menu>> readItems(const Value& value) {
  std::vector<Menu> items;
  if (value.kind == Kind::Null) return items;
  if (value.kind != Kind::Array) return typeError(value, "a group's \"items\"", "an array");
  for (const Value& element : value.items) {
    auto item = readItem(element);
    LUMENO_TRY(item);
    items.push_back(std::move(*item));
  }
  return items;
}

Result<MenuGroup> readGroup(const Value& value) {
  MenuGroup group;
  if (value.kind == Kind::Null) return group;
  if (value.kind != Kind::Object) return typeError(value, "a menu group", "an object");
  static constexpr std::array<std::string_view, 2> kFields = {"title", "items"};
  for (const auto& [name, member] : value.members) {
    // Returns -1 for an unknown member, which matches neither branch and is skipped.
    int field = fieldFor(name, kFields);
    if (field == 0) {
      LUMENO_TRY(readString(member, "a group's \"title\"", group.Title));
    } else if (field == 1) {
      auto items = readItems(member);
      LUMENO_TRY(items);
      // A null list leaves what an earlier member gave.
      if (member.kind != Kind::Null) group.Items = std::move(*items);
    }
  }
  return group;
}

}  // namespace

// The parser keeps duplicate members and does not check UTF-8, so the readers below decide what
// repeats mean. The top level must be an object or null.
Result<std::vector<MenuGroup>> DecodeMenu(std::string_view json) {
  lumeno::json::ParseOptions options;
  options.rejectDuplicateNames = false;
  options.validateUtf8 = false;
  auto document = lumeno::json::Parse(json, options);
  if (!document) return Fail("menu file: " + document.error().message);
  if (document->kind != Kind::Object && document->kind != Kind::Null) {
    return typeError(*document, "the top level", "an object");
  }
  std::vector<MenuGroup> groups;
  static constexpr std::array<std::string_view, 1> kFields = {"groups"};
  for (const auto& [name, member] : document->members) {
    if (fieldFor(name, kFields) != 0 || member.kind == Kind::Null) continue;
    if (member.kind != Kind::Array) return typeError(member, "\"groups\"", "an array");
    // Each non-null "groups" array is read aside and then replaces the earlier one whole, so the
    // last one wins.
    std::vector<MenuGroup> read;
    for (const Value& element : member.items) {
      auto group = readGroup(element);
      LUMENO_TRY(group);
      read.push_back(std::move(*group));
    }
    groups = std::move(read);
  }
  return groups;
}

// The new items are added to the existing index, so an ID already present from an earlier call
// counts as a duplicate too. Each group title is reset to expanded.
Result<void> Store::FillCatalogue(const std::vector<MenuGroup>& groups) {
  // Built aside and swapped in, so that a rejected menu leaves the catalogue as it was.
  auto index = menuIndex;
  auto collapsed = groupCollapsed;
  for (const MenuGroup& group : groups) {
    collapsed[group.Title] = false;
    for (const Menu& item : group.Items) {
      Menu entry = item;
      // An item without a type is stored with the type "native".
      if (entry.Type.empty()) entry.Type = "native";
      // item.ID is used in the message because entry has been moved away.
      if (!index.emplace(entry.ID, std::move(entry)).second) return Fail("菜单 id 重复: " + item.ID);
    }
  }
  menuIndex = std::move(index);
  groupCollapsed = std::move(collapsed);
  return {};
}

// Returns a copy of the entry, or an empty Menu with false when the id is unknown.
std::pair<Menu, bool> Store::MenuByID(std::string_view id) const {
  auto found = menuIndex.find(id);
  if (found == menuIndex.end()) return {Menu{}, false};
  return {found->second, true};
}

std::string Store::GetMenuTitle(std::string_view id) const {
  auto found = menuIndex.find(id);
  // An unknown id serves as its own title.
  return found == menuIndex.end() ? std::string(id) : found->second.Label;
}

}  // namespace appstate
