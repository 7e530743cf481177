// The update window's page: the HTML document generated for a view, the scripts that change it
// afterwards, and the window size that fits what the page measured.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/update/update_view.h"

namespace update {

// Name of the script message handler the page posts its messages to.
inline constexpr const char* kPageMessageHandler = "updateWindow";

struct PageOptions {
  bool dark = false;        // the application's colour scheme
  std::string fontFamily;   // the system's user-interface font family; empty = system-ui
  std::string iconDataUri;  // "data:image/png;base64,…"; empty = no icon column
};

// The whole document showing `view`; its script reports sizes and answers to the handler.
std::string PageHtml(const View& view, std::uint64_t serial, const PageOptions& options);

// Scripts evaluated in the loaded page.
std::string RenderScript(const View& view, std::uint64_t serial);
std::string ProgressScript(double fraction, std::string_view message);
std::string DarkScript(bool dark);

// The view as a JSON object, safe to place inside a <script> element.
std::string ViewJson(const View& view, std::uint64_t serial);

// A JSON string literal. Invalid UTF-8 becomes U+FFFD; "<", ">" and "&" are written as \u
// escapes so the literal cannot end a <script> element, and U+2028/U+2029 so it stays valid JS.
std::string JsonString(std::string_view text);

struct ContentSize {
  int width = 0;
  int height = 0;
  bool operator==(const ContentSize&) const = default;
};

// The content size a window opens with, before the page has measured itself.
ContentSize InitialContentSize(bool hasNotes);

// The content size for what the page measured: width 480 (620 with notes) to 1000; height 440
// with notes, otherwise 80 to 600. Measurements that are no numbers count as the minimum.
ContentSize FitContentSize(bool hasNotes, double width, double height);

}  // namespace update
