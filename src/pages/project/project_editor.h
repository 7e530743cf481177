// Adding, editing and deleting projects: the editor's child window and the confirmation dialog.
#pragma once

#include <memory>

#include "appstate/records.h"

namespace ui {
class Context;
}

namespace pages {

enum class EditorMode { Insert, Update };

// The icon names offered by the editor, in order (the project pictures of the icon bundle).
const std::vector<std::string>& ProjectIconChoices();

void StartAdding(const appstate::App& app, const std::shared_ptr<appstate::NativeState>& state);
void StartEditing(const appstate::App& app, const std::shared_ptr<appstate::NativeState>& state,
                  const appstate::ProjectEditState& project);
// The editor window's view, every frame of that window.
void ProjectEditorView(ui::Context& cx, const appstate::App& app, const std::shared_ptr<appstate::NativeState>& state,
                       EditorMode mode);

void RequestDelete(appstate::NativeState& state, const appstate::ProjectEditState& project);
// The confirmation dialog, built after the list page's content every frame.
void DeleteDialog(ui::Context& cx, const appstate::App& app, appstate::NativeState& state);

}  // namespace pages
