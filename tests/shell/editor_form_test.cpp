// The page bridge's input window as a user meets it: the request shown, the answer by button.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/ui/test_host.h"
#include "shell/editor_form.h"

namespace shell {
namespace {

struct FormHost {
  explicit FormHost(EditorForm initial) : form(std::move(initial)) {
    form.answer = [this](bridge::ProcessResult result) { answers.push_back(result); };
    // The input asks for the keyboard in the window's first frame.
    const auto& hosted = host.Frame().hosted;
    focusedAtOpen = hosted.size() == 1 && hosted[0].focus;
    host.Settle();
  }

  EditorForm form;
  std::vector<bridge::ProcessResult> answers;
  bool focusedAtOpen = false;
  ui::TestHost host{[this](ui::Context& cx) { EditorFormView(cx, form, "terracotta"); }, {460, 300}};
};

TEST(EditorForm, ShowsTheRequestAndAnswersWithTheEditedTextOnConfirm) {
  FormHost window(EditorForm{.action = "打印", .text = "发货单"});
  ui::TestHost& host = window.host;
  EXPECT_TRUE(host.Find("动作：打印"));
  EXPECT_TRUE(host.Find("请处理数据："));
  EXPECT_EQ(host.InputText("处理结果"), std::optional<std::string>("发货单"));
  EXPECT_TRUE(window.focusedAtOpen);

  ASSERT_TRUE(host.Type("处理结果", " A4"));
  // Enter answers nothing: only the buttons do.
  ASSERT_TRUE(host.Enter("处理结果"));
  EXPECT_TRUE(window.answers.empty());
  ASSERT_TRUE(host.Click("确定"));
  EXPECT_EQ(window.answers, (std::vector<bridge::ProcessResult>{{true, "发货单 A4"}}));
}

TEST(EditorForm, CancelAndEscapeAnswerThatItWasCancelled) {
  FormHost window(EditorForm{.action = "导出", .text = "x"});
  ASSERT_TRUE(window.host.Click("取消"));
  EXPECT_EQ(window.answers, (std::vector<bridge::ProcessResult>{{false, "已取消"}}));
  EXPECT_TRUE(window.host.Errors().empty());

  // Escape in the focused input cancels too; the keyboard reaches the buttons with Tab.
  FormHost byKeyboard(EditorForm{.action = "导出", .text = "x"});
  byKeyboard.host.PressKey(ui::KeyCode::Tab);
  EXPECT_EQ(byKeyboard.host.Focused()->name, "确定");
  byKeyboard.host.PressKey(ui::KeyCode::Tab, true);
  EXPECT_EQ(byKeyboard.host.Focused()->name, "处理结果");
  byKeyboard.host.PressKey(ui::KeyCode::Escape);
  EXPECT_EQ(byKeyboard.answers, (std::vector<bridge::ProcessResult>{{false, "已取消"}}));
}

}  // namespace
}  // namespace shell
