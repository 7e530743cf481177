// When the configuration cannot be written: the banner over the page area with "重试", and the
// question the close button asks before the unsaved changes would be lost.
#include <cerrno>

#include "appstate/store.h"
#include "platform/ui/components.h"
#include "shell/app.h"

namespace shell {

// Turns the system error number of a failed save into a reason the user can read: 0 stands for
// text in the settings that could not be written, EACCES and EPERM share one reason, and any
// number not listed falls back to a general write error.
std::string SaveFailureReason(int systemError) {
  switch (systemError) {
    case 0: return "设置中有无法写入文件的文字";
    case EROFS: return "所在的磁盘是只读的";
    case EACCES:
    case EPERM: return "没有写入该文件夹的权限";
    case ENOSPC: return "磁盘已满";
    case EDQUOT: return "磁盘配额已用完";
    case EISDIR: return "文件的位置上有一个同名文件夹";
    case ENOTDIR: return "文件夹的位置上有一个同名文件";
    case EIO: return "磁盘读写出错";
    default: return "写入文件时出错";
  }
}

// Empty while there is no save error; otherwise the reason followed by the configuration path in
// brackets, so the banner and the close question show the same text.
std::string app::saveFailureText() {
  if (!store.saveError) return {};
  return "设置未能保存：" + SaveFailureReason(store.saveError->systemError) + "（" + store.ConfigPath() + "）";
}

void app::saveBanner(ui::Context& cx) {
  if (!store.saveError) return;
  const ui::Theme& theme = cx.ActiveTheme();
  ui::Row(cx,
          {.key = "save-banner",
           .padding = {6, 12},
           .gap = 12,
           .borderWidth = {0, 0, 1, 0},
           .borderColor = theme.danger,
           .background = ui::Mix(theme.background, theme.danger, 0.12f),
           .width = ui::Fill(),
           .align = ui::Align::Center},
          [&] {
            ui::Text(cx, saveFailureText(), {.wrap = ui::TextWrap::Wrap, .width = ui::Grow()});
            if (ui::Button(cx, "重试").clicked) {
              // Retry is deferred so Save runs after this frame is built; its result is dropped
              // because the banner is drawn from store.saveError on the next frame.
              cx.Defer([this] { (void)store.Save(); });
            }
          });
}

void app::closeOrAsk() {
  // The app quits only when this save succeeds; a failed save sets askingToClose, and view() shows
  // the question through closeQuestion on the next frame.
  if (store.Save()) {
    desktop.Quit();
    return;
  }
  askingToClose = true;
}

void app::closeQuestion(ui::Context& cx) {
  if (!askingToClose) return;
  std::string message = saveFailureText() + "\n现在退出，本次的更改将会丢失。";
  std::optional<int> answer = ui::AlertDialog(cx, {.key = "unsaved-close",
                                                   .title = "设置尚未保存",
                                                   .message = message,
                                                   .buttons = {"重试", "不保存退出", "取消"},
                                                   .defaultButton = 0});
  if (!answer) return;
  // The flag is cleared before acting, so a retry that fails again sets it anew through
  // closeOrAsk. Answer 0 retries, 1 quits without saving, and 2 (cancel) only closes the dialog;
  // the requested frame removes it from the screen.
  askingToClose = false;
  if (*answer == 0) {
    cx.Defer([this] { closeOrAsk(); });
  } else if (*answer == 1) {
    desktop.Quit();
  }
  cx.RequestFrame();
}

}  // namespace shell
