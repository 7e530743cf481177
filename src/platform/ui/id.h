// Element ids: the hash of the parent's id and a key. Keys are strings or integers; an element
// without a key is keyed by its position among its parent's children.
#pragma once

#include <cstdint>
#include <string_view>

namespace ui {

using Id = std::uint64_t;

// The id of the window's root element; every other id descends from it.
inline constexpr Id kRootId = 0x9e3779b97f4a7c15ull;

// FNV-1a over the bytes, then mixed with the parent.
constexpr Id HashKey(Id parent, std::string_view key) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (char c : key) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  hash ^= parent + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
  return hash ^ (hash >> 29);
}

constexpr Id HashKey(Id parent, std::int64_t key) {
  std::uint64_t hash = static_cast<std::uint64_t>(key) * 0xff51afd7ed558ccdull;
  hash ^= hash >> 33;
  hash ^= parent + 0xc4ceb9fe1a85ec53ull + (parent << 6) + (parent >> 2);
  hash *= 0xff51afd7ed558ccdull;
  return hash ^ (hash >> 33);
}

// An optional key in an element's style: `.key = "tab-3"` or `.key = project.ID`.
struct Key {
  enum class Kind : std::uint8_t { None, Text, Number };
  Kind kind = Kind::None;
  std::string_view text;
  std::int64_t number = 0;

  constexpr Key() = default;
  constexpr Key(const char* value) : kind(Kind::Text), text(value) {}
  constexpr Key(std::string_view value) : kind(Kind::Text), text(value) {}
  constexpr Key(int value) : kind(Kind::Number), number(value) {}
  constexpr Key(long value) : kind(Kind::Number), number(value) {}
  constexpr Key(long long value) : kind(Kind::Number), number(value) {}
  constexpr Key(unsigned value) : kind(Kind::Number), number(value) {}
  constexpr Key(unsigned long value) : kind(Kind::Number), number(static_cast<std::int64_t>(value)) {}

  constexpr bool Set() const { return kind != Kind::None; }
  constexpr Id Under(Id parent) const { return kind == Kind::Text ? HashKey(parent, text) : HashKey(parent, number); }
};

}  // namespace ui
