#include "shell/editor_form.h"

#include "platform/ui/components.h"
#include "theme/theme.h"

namespace shell {

void EditorFormView(ui::Context& cx, EditorForm& form, const std::string& accent) {
  theme::ApplyTheme(cx, accent);
  const ui::Theme& theme = cx.ActiveTheme();
  ui::Column(
      cx, {.padding = 20, .gap = 12, .background = theme.background, .width = ui::Fill(), .height = ui::Fill()}, [&] {
        ui::Text(cx, "动作：" + form.action, {.size = 15});
        ui::Text(cx, "请处理数据：");
        // Enter in the input answers nothing: only the buttons do.
        ui::TextInput(
            cx, form.text,
            {.placeholder = "输入处理结果…", .label = "处理结果", .width = ui::Fill(), .minWidth = 380, .focus = true});
        ui::Row(cx, {.gap = 8}, [&] {
          if (ui::Button(cx, "确定", ui::ButtonVariant::Primary).clicked && form.answer) {
            form.answer({true, form.text});
          }
          if (ui::Button(cx, "取消", ui::ButtonVariant::Secondary).clicked && form.answer) {
            form.answer({false, "已取消"});
          }
        });
      });
  // Escape, in the input or anywhere in the window, is "取消".
  if (cx.TakeKey(ui::KeyCode::Escape) && form.answer) form.answer({false, "已取消"});
}

}  // namespace shell
