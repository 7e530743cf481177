// The page registry: which function draws the native page of a menu id.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "appstate/records.h"

namespace ui {
class Context;
}

namespace pages {

// Every native page: the frame's context, what the shell offers, the page title (the menu
// entry's label) and the tab's state, which the page may keep references to (a child window it
// opened keeps working after the tab is closed).
using PageFunc = std::function<void(ui::Context&, const appstate::App&, const std::string& title,
                                    const std::shared_ptr<appstate::NativeState>& state)>;

// The function registered under `pageId`, or nullopt.
std::optional<PageFunc> LookupPage(std::string_view pageId);

void Home(ui::Context& cx, const appstate::App& app, const std::string& title,
          const std::shared_ptr<appstate::NativeState>& state);
void ProjectList(ui::Context& cx, const appstate::App& app, const std::string& title,
                 const std::shared_ptr<appstate::NativeState>& state);
void Settings(ui::Context& cx, const appstate::App& app, const std::string& title,
              const std::shared_ptr<appstate::NativeState>& state);

}  // namespace pages
