/*
 * Exports the projects currently shown to a JSON file and imports projects from one, through the
 * platform's file chooser. Results cross frames through the shared NativeState's ProjectImport.
 * readImport fills Pending and Skipped and sets PreviewOpen, and notices fill NoticeTitle and
 * Notice. ExchangeDialogs, built every frame, shows the preview while it is open and otherwise any
 * pending notice. The preview's answer decides how MergeImported adds Pending to the store.
 */
#include "pages/project/project_exchange.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "appstate/project_transfer.h"
#include "appstate/store.h"
#include "core/replace_file.h"
#include "pages/project/project_merge.h"
#include "platform/ui/elements.h"

namespace pages {
namespace {

// A non-empty NoticeTitle is what makes ExchangeDialogs show the notice.
void notify(const appstate::App& app, appstate::NativeState& state, std::string title, std::string message) {
  state.ProjectImport.NoticeTitle = std::move(title);
  state.ProjectImport.Notice = std::move(message);
  // The chooser answers between frames: the dialog needs a frame of its own.
  if (app.Win) app.Win->RequestRedraw();
}

void startExport(const appstate::App& app, const std::shared_ptr<appstate::NativeState>& state,
                 std::vector<appstate::ProjectEditState> projects) {
  // An empty list is reported, and the chooser never opens.
  if (projects.empty()) {
    notify(app, *state, "导出项目", "没有可导出的项目。");
    return;
  }
  appstate::FileChoice choice{
      .mode = appstate::FileChoice::Mode::Save, .title = "导出项目", .suggestedName = "lumeno-projects.json"};
  // The list moves into the callback, so the projects are written as they were when the menu item
  // was chosen.
  app.Plat->ChooseFile(choice, [app, state, projects = std::move(projects)](std::optional<std::string> path) {
    // A cancelled chooser gives no path and ends quietly.
    if (!path) return;
    auto text = appstate::EncodeProjects(projects);
    // An encoding failure is carried in the same Result as a write failure, so both reach one
    // notice; 0644 makes the file readable by all and writable by its owner.
    lumeno::Result<void> written =
        text ? lumeno::ReplaceFileContent(*path, *text, 0644) : lumeno::Unexpected(text.error());
    if (!written) notify(app, *state, "导出失败", fmt::format("无法写入 {}：{}", *path, written.error().message));
  });
}

void readImport(const appstate::App& app, appstate::NativeState& state, const std::string& path) {
  auto text = lumeno::ReadWholeFile(path);
  if (!text) {
    notify(app, state, "导入失败", fmt::format("无法读取 {}：{}", path, text.error().message));
    return;
  }
  auto document = appstate::DecodeProjects(*text);
  if (!document) {
    notify(app, state, "导入失败", fmt::format("无法导入 {}：{}", path, document.error().message));
    return;
  }
  appstate::ProjectImport& import = state.ProjectImport;
  import.Pending = std::move(document->Projects);
  import.Skipped.clear();
  // Each skipped project becomes one bulleted line with its name and URL, or a no-address note
  // when the URL is empty.
  for (const auto& skipped : document->Skipped) {
    import.Skipped.push_back(fmt::format("· {}（{}）", skipped.Name, skipped.URL.empty() ? "没有地址" : skipped.URL));
  }
  // A file with nothing to import gets a notice instead of a preview, listing any skipped entries.
  if (import.Pending.empty()) {
    std::string message = "文件中没有可导入的项目。";
    if (!import.Skipped.empty()) {
      message += fmt::format("\n\n地址不是 http 或 https 的项目：\n{}", fmt::join(import.Skipped, "\n"));
    }
    notify(app, state, "导入项目", std::move(message));
    return;
  }
  import.PreviewOpen = true;
  // The chooser answers between frames, so the preview needs a redraw to appear.
  if (app.Win) app.Win->RequestRedraw();
}

void startImport(const appstate::App& app, const std::shared_ptr<appstate::NativeState>& state) {
  appstate::FileChoice choice{.mode = appstate::FileChoice::Mode::Open, .title = "导入项目"};
  app.Plat->ChooseFile(choice, [app, state](std::optional<std::string> path) {
    if (path) readImport(app, *state, *path);
  });
}

void previewDialog(ui::Context& cx, const appstate::App& app, appstate::NativeState& state) {
  appstate::ProjectImport& import = state.ProjectImport;
  // Duplicates are counted again each frame against the current store.
  std::size_t duplicates = CountDuplicates(app.Store->Projects, import.Pending);
  std::string message =
      duplicates > 0 ? fmt::format("将导入 {} 个项目，其中 {} 个与现有项目重名", import.Pending.size(), duplicates)
                     : fmt::format("将导入 {} 个项目", import.Pending.size());
  if (!import.Skipped.empty()) {
    message += fmt::format("\n\n以下 {} 个项目的地址不是 http 或 https，不会导入：\n{}", import.Skipped.size(),
                           fmt::join(import.Skipped, "\n"));
  }
  // The button set depends on duplicates; without any, index 1 is the only import answer.
  std::vector<std::string> buttons = duplicates > 0
                                         ? std::vector<std::string>{"取消", "跳过重名", "覆盖重名", "全部作为新项目"}
                                         : std::vector<std::string>{"取消", "导入"};
  std::optional<int> answer = ui::AlertDialog(cx, {.key = duplicates > 0 ? "import-preview-names" : "import-preview",
                                                   .title = "导入项目",
                                                   .message = message,
                                                   .buttons = buttons,
                                                   .defaultButton = 1});
  // Null while unanswered, and the preview stays open.
  if (!answer) return;
  import.PreviewOpen = false;
  // Pending is moved out and cleared whatever the answer, so a later import starts empty.
  std::vector<appstate::ProjectEditState> pending = std::move(import.Pending);
  import.Pending.clear();
  cx.RequestFrame();
  // Index 0, cancel, ends here after the preview has closed.
  if (*answer < 1) return;
  // With duplicates, 1 skips them, 2 overwrites them and 3 adds everything as new; without
  // duplicates, answer 1 also maps to SkipDuplicates.
  ImportChoice choice = *answer == 2   ? ImportChoice::OverwriteDuplicates
                        : *answer == 3 ? ImportChoice::AllNew
                                       : ImportChoice::SkipDuplicates;
  // When MergeImported returns 0, the search refresh and the save are skipped.
  if (MergeImported(app.Store->Projects, pending, choice) == 0) return;
  app.Store->projectSearch.ProjectsChanged();
  // The fields are set directly rather than through notify, because this runs inside a frame that
  // has already requested the next one.
  if (auto saved = app.Store->Save(); !saved) {
    import.NoticeTitle = "导入项目";
    import.Notice = "项目已导入，但设置未能保存：" + saved.error().message;
  }
}

}  // namespace

void ExchangeMenu(ui::Context& cx, const appstate::App& app, const std::shared_ptr<appstate::NativeState>& state,
                  const std::vector<std::size_t>& shown) {
  static const std::vector<std::string> actions = {"导出项目…", "导入项目…"};
  std::optional<int> chosen = ui::MenuButton(cx, "导入/导出", actions, {.margin = {0, 8, 0, 0}});
  if (chosen == 0) {
    std::vector<appstate::ProjectEditState> exported;
    // The indexes of the projects on screen pick what is exported; they are copied now because the
    // store may change before the deferred call runs.
    for (std::size_t index : shown) exported.push_back(app.Store->Projects[index]);
    cx.Defer([app, state, exported = std::move(exported)] { startExport(app, state, exported); });
  }
  // Both actions are deferred out of the frame before any chooser opens.
  if (chosen == 1) cx.Defer([app, state] { startImport(app, state); });
}

void ExchangeDialogs(ui::Context& cx, const appstate::App& app, appstate::NativeState& state) {
  appstate::ProjectImport& import = state.ProjectImport;
  // The preview comes first; a notice set meanwhile waits until the preview closes.
  if (import.PreviewOpen) {
    previewDialog(cx, app, state);
    return;
  }
  if (import.NoticeTitle.empty()) return;
  std::optional<int> answer = ui::AlertDialog(cx, {.key = "import-notice",
                                                   .title = import.NoticeTitle,
                                                   .message = import.Notice,
                                                   .buttons = {"确定"},
                                                   .defaultButton = 0});
  if (!answer) return;
  import.NoticeTitle.clear();
  import.Notice.clear();
  cx.RequestFrame();
}

}  // namespace pages
