// An owning reference to a GObject: unref on destruction, ref on copy. Raw pointers elsewhere
// in this layer are borrowed.
#pragma once

#include <glib-object.h>

#include <utility>

namespace gtkp {

template <class T>
class Ref {
 public:
  Ref() = default;
  // Takes over a reference the caller already owns (a "transfer full" return value).
  static Ref Adopt(T* object) {
    Ref ref;
    ref.object_ = object;
    return ref;
  }
  // Adds a reference of its own to a borrowed object, sinking a floating one.
  static Ref Retain(T* object) {
    Ref ref;
    ref.object_ = object ? reinterpret_cast<T*>(g_object_ref_sink(G_OBJECT(object))) : nullptr;
    return ref;
  }

  Ref(const Ref& other) : object_(other.object_) {
    if (object_) g_object_ref(G_OBJECT(object_));
  }
  Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  Ref& operator=(Ref other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~Ref() { Reset(); }

  void Reset() {
    if (T* object = std::exchange(object_, nullptr)) g_object_unref(G_OBJECT(object));
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};

}  // namespace gtkp
