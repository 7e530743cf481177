// Waiting in tests that run the GLib main loop themselves.
#pragma once

#include <glib.h>

#include <chrono>
#include <thread>

namespace testsupport {

// Spins the UI loop until `done` holds; a generous limit turns a hang into a failure.
template <class Predicate>
bool spinUntil(Predicate done) {
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace testsupport
