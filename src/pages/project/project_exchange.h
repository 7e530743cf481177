// Import and export on the project list: the menu button beside "新增", the system's file
// chooser, the preview of an import with its choice for taken names, and the messages of both.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "appstate/records.h"

namespace ui {
class Context;
}

namespace pages {

// The menu button "导入/导出" with "导出项目…" (writes the stored projects at the indices `shown`:
// those the search shows, all of them without a search) and "导入项目…".
void ExchangeMenu(ui::Context& cx, const appstate::App& app, const std::shared_ptr<appstate::NativeState>& state,
                  const std::vector<std::size_t>& shown);

// The preview and message dialogs, built after the list page's content every frame.
void ExchangeDialogs(ui::Context& cx, const appstate::App& app, appstate::NativeState& state);

}  // namespace pages
