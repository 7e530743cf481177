// Typed signal connections: a member function becomes the handler of a GObject signal, so the
// `gpointer` user data is cast back in one place instead of in every static callback.
#pragma once

#include <glib-object.h>

namespace gtkp {

namespace detail {

template <auto Method, class Signature>
struct Trampoline;

template <auto Method, class Object, class Result, class... Args>
struct Trampoline<Method, Result (Object::*)(Args...)> {
  using Owner = Object;
  static Result Call(Args... args, gpointer data) { return (static_cast<Object*>(data)->*Method)(args...); }
};

}  // namespace detail

// Connects `signal` of `instance` to `Method` of `object`. The method takes the signal's
// arguments without the trailing user data (the emitter first, as GObject passes it); the
// caller disconnects by `object` (g_signal_handlers_disconnect_by_data) before it goes away.
template <auto Method, class Instance>
gulong Connect(Instance* instance, const char* signal,
               typename detail::Trampoline<Method, decltype(Method)>::Owner* object) {
  using Handler = detail::Trampoline<Method, decltype(Method)>;
  return g_signal_connect(instance, signal, G_CALLBACK(&Handler::Call), object);
}

}  // namespace gtkp
