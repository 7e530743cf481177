/*
 * Drives the project editor's child window and the delete confirmation. StartAdding and
 * StartEditing copy a project into the shared NativeState's ProjectEdit, then open the window,
 * whose view draws ProjectEditorView against that same state. Save and Cancel are deferred out of
 * the frame. Save either appends the edited copy or overwrites the project with the same ID, then
 * tells the project search and saves the store. RequestDelete only flags a target, and
 * DeleteDialog, built each frame, acts on the answer.
 */
#include "pages/project/project_editor.h"

#include <fmt/format.h>

#include <algorithm>

#include "appstate/store.h"
#include "pages/project/project_filter.h"
#include "platform/ui/components.h"

namespace pages {
namespace {

// Opening and both closing paths find the editor window by this one name.
constexpr const char* kEditorWindow = "project-Edit";

appstate::WindowSpec editorSpec(const appstate::App& app, const std::shared_ptr<appstate::NativeState>& state,
                                EditorMode mode, std::string title) {
  appstate::WindowSpec spec;
  spec.WinName = kEditorWindow;
  spec.Title = std::move(title);
  spec.Width = 480;
  spec.Height = 360;
  // The view keeps the tab's state alive: the window works on even if the tab is closed.
  spec.View = [app, state, mode](ui::Context& cx) { ProjectEditorView(cx, app, state, mode); };
  return spec;
}

void formRow(ui::Context& cx, std::string_view label, const std::function<void()>& input) {
  ui::Row(cx, {.width = ui::Fill(), .align = ui::Align::Center}, [&] {
    ui::Text(cx, label, {.align = ui::TextAlign::End, .width = ui::Px(80), .margin = {0, 8, 0, 0}});
    input();
  });
}

}  // namespace

// Static so callers can keep the reference; the Combobox offers the names in this order.
const std::vector<std::string>& ProjectIconChoices() {
  static const std::vector<std::string> choices = {"ERP", "ERP-phone", "RET",  "RET-phone",  "WMS", "WMS-phone", "DMP",
                                                   "TMS", "TMS-phone", "MALL", "MALL-phone", "JOB", "Other"};
  return choices;
}

void StartAdding(const appstate::App& app, const std::shared_ptr<appstate::NativeState>& state) {
  // Reset first so no field of an earlier edit carries over into the new project.
  state->ProjectEdit = appstate::ProjectEditState{};
  // The ID is taken from the current list before the window opens; the project joins the list only
  // when Save runs.
  state->ProjectEdit.ID = NextProjectID(app.Store->Projects);
  // A new project starts with the first offered icon.
  state->ProjectEdit.Icon = "ERP";
  app.Plat->OpenWindow(editorSpec(app, state, EditorMode::Insert, "新增"));
}

void StartEditing(const appstate::App& app, const std::shared_ptr<appstate::NativeState>& state,
                  const appstate::ProjectEditState& project) {
  // Edits go to this copy. The stored project changes only when Save writes it back by ID, so
  // Cancel discards them.
  state->ProjectEdit = project;
  app.Plat->OpenWindow(editorSpec(app, state, EditorMode::Update, fmt::format("编辑 {}", project.Name)));
}

void ProjectEditorView(ui::Context& cx, const appstate::App& app, const std::shared_ptr<appstate::NativeState>& state,
                       EditorMode mode) {
  const ui::Theme& theme = cx.ActiveTheme();
  appstate::ProjectEditState& edit = state->ProjectEdit;
  ui::Column(
      cx, {.padding = 20, .gap = 12, .background = theme.background, .width = ui::Fill(), .height = ui::Fill()}, [&] {
        // Each input is named by its row's label (accessible name); the first one has the
        // focus when the window opens, and Enter in any of them saves.
        bool submitted = false;
        // Each row ORs its input's submitted flag into one variable, so Enter in any field, the
        // combobox included, acts like a Save click.
        auto text = [&](std::string_view label, std::string& value, bool first = false) {
          formRow(cx, label, [&] {
            submitted |=
                ui::TextInput(cx, value, {.label = label, .width = ui::Grow(), .margin = {0, 18, 0, 0}, .focus = first})
                    .submitted;
          });
        };
        text("项目名称:", edit.Name, true);
        text("项目描述:", edit.Description);
        text("项目组:", edit.Group);
        formRow(cx, "图标:", [&] {
          submitted |=
              ui::Combobox(cx, edit.Icon, ProjectIconChoices(),
                           {.label = "图标:", .toggleLabel = "展开选项", .width = ui::Grow(), .margin = {0, 18, 0, 0}})
                  .submitted;
        });
        text("URL:", edit.URL);
        ui::Spacer(cx, {.width = ui::Fill(), .height = ui::Grow()});
        ui::Row(cx, {.gap = 8, .width = ui::Fill(), .justify = ui::Align::End}, [&] {
          if (ui::Button(cx, "取消", ui::ButtonVariant::Secondary).clicked) {
            cx.Defer([app] { app.Plat->CloseWindow(kEditorWindow); });
          }
          if (ui::Button(cx, "保存", ui::ButtonVariant::Primary).clicked || submitted) {
            // Captured by value: app and the shared state outlive this frame, and mode picks
            // append or update.
            cx.Defer([app, state, mode] {
              auto& projects = app.Store->Projects;
              const appstate::ProjectEditState& edited = state->ProjectEdit;
              if (mode == EditorMode::Insert) {
                projects.push_back(edited);
              } else {
                auto match =
                    std::find_if(projects.begin(), projects.end(), [&](const auto& p) { return p.ID == edited.ID; });
                // Update matches by ID. If the project was deleted meanwhile, nothing is written
                // back, but the save and the close still happen.
                if (match != projects.end()) *match = edited;
              }
              // Called after every change to Projects in this file.
              app.Store->projectSearch.ProjectsChanged();
              // A failed write keeps the change in memory and shows the shell's banner.
              (void)app.Store->Save();
              // The window closes even when the write failed.
              app.Plat->CloseWindow(kEditorWindow);
            });
          }
        });
      });
}

// Only records the target; the dialog appears when DeleteDialog is next built.
void RequestDelete(appstate::NativeState& state, const appstate::ProjectEditState& project) {
  state.ProjectDel.DeleteConfirm = true;
  // Holds a copy, so the name shown and the ID deleted stay fixed even if the list changes first.
  state.ProjectDel.DeleteTarget = project;
}

void DeleteDialog(ui::Context& cx, const appstate::App& app, appstate::NativeState& state) {
  if (!state.ProjectDel.DeleteConfirm) return;
  std::string message = fmt::format("确定要删除项目 {} 吗？", state.ProjectDel.DeleteTarget.Name);
  std::optional<int> answer = ui::AlertDialog(cx, {.key = "delete-project",
                                                   .title = "删除项目",
                                                   .message = message,
                                                   .buttons = {"取消", "删除"},
                                                   .defaultButton = 1});
  // No answer yet: the dialog stays and is built again next frame.
  if (!answer) return;
  // Any answer closes the dialog, but only button 1 deletes.
  state.ProjectDel.DeleteConfirm = false;
  if (*answer != 1) return;
  auto& projects = app.Store->Projects;
  std::int64_t id = state.ProjectDel.DeleteTarget.ID;
  // Deletes by ID rather than by position; a target already gone leaves the list unchanged.
  auto match = std::find_if(projects.begin(), projects.end(), [&](const auto& p) { return p.ID == id; });
  if (match != projects.end()) projects.erase(match);
  app.Store->projectSearch.ProjectsChanged();
  // A failed write keeps the deletion in memory and shows the shell's banner.
  (void)app.Store->Save();
  cx.RequestFrame();
}

}  // namespace pages
