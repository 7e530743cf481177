// Helpers for end-to-end tests on the real stack: run a scenario inside a live application,
// pump its loop until something happened, and drive the X server with xdotool.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/gtk/application.h"
#include "platform/ui/color.h"

typedef struct _GdkTexture GdkTexture;

namespace gtktest {

// Starts an application, runs `scenario` in its ready callback (pumping the loop as it needs)
// and quits when the scenario returns.
void RunScenario(const std::function<void(gtkp::Application&)>& scenario, const std::string& windowStatePath = "");

// Iterates the main loop until `done` holds; false if it did not within the limit (a guard
// against hanging, not a measurement).
bool PumpUntil(const std::function<bool()>& done, int limitMilliseconds = 5000);
// Iterates the main loop for a while so the window manager and the X server catch up.
void Settle(int milliseconds = 200);

// Runs a command line synchronously; returns its standard output, empty on failure.
std::string Command(const std::string& commandLine);

// A texture's pixels (Cairo-style premultiplied B, G, R, A bytes on little-endian), read by
// colour; empty (width 0) for a null texture. Takes the texture and releases it.
struct Pixels {
  explicit Pixels(GdkTexture* texture);
  ui::Color At(int x, int y) const;
  int width = 0, height = 0;
  std::vector<unsigned char> bytes;
};

// A fresh temporary folder, removed by the caller's TearDown (or left for inspection).
std::string TemporaryFolder();

}  // namespace gtktest
