// A hash table from element id to a small value, cleared in O(1) and reused frame after frame so
// that building a frame does not allocate per element. Internal to lumeno_ui.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/ui/id.h"

namespace ui {

template <class Value>
class IdTable {
 public:
  // The slot for `id`, default-initialised when it is new; `second` is true when it was inserted.
  std::pair<Value*, bool> Insert(Id id) {
    if ((size_ + 1) * 2 > slots_.size()) grow();
    std::size_t mask = slots_.size() - 1;
    for (std::size_t index = mix(id) & mask;; index = (index + 1) & mask) {
      Slot& slot = slots_[index];
      if (slot.stamp != stamp_) {
        slot = Slot{id, stamp_, Value{}};
        ++size_;
        return {&slot.value, true};
      }
      if (slot.id == id) return {&slot.value, false};
    }
  }

  const Value* Find(Id id) const {
    if (slots_.empty()) return nullptr;
    std::size_t mask = slots_.size() - 1;
    for (std::size_t index = mix(id) & mask;; index = (index + 1) & mask) {
      const Slot& slot = slots_[index];
      if (slot.stamp != stamp_) return nullptr;
      if (slot.id == id) return &slot.value;
    }
  }

  bool Contains(Id id) const { return Find(id) != nullptr; }
  std::size_t Size() const { return size_; }

  void Clear() {
    size_ = 0;
    if (++stamp_ == 0) {
      // The stamp wrapped: old slots could look live again.
      for (Slot& slot : slots_) slot.stamp = 0;
      stamp_ = 1;
    }
  }

 private:
  struct Slot {
    Id id = 0;
    std::uint32_t stamp = 0;
    Value value{};
  };

  static std::size_t mix(Id id) { return static_cast<std::size_t>(id ^ (id >> 31)); }

  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    std::uint32_t oldStamp = stamp_;
    stamp_ = 1;
    size_ = 0;
    for (Slot& slot : old) {
      if (slot.stamp == oldStamp) *Insert(slot.id).first = std::move(slot.value);
    }
  }

  std::vector<Slot> slots_;
  std::uint32_t stamp_ = 1;
  std::size_t size_ = 0;
};

}  // namespace ui
