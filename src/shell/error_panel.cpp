/*
 * Builds the panel that the page area shows in place of a page. ErrorPanel draws an
 * ErrorPanelContent as a centred column: title, host, reason, detail, optional extra content, then
 * a row of buttons. LoadFailurePanel fills that content from a LoadFailure and picks the reason
 * with FailureReason. When the failure carries a certificate problem, it also swaps the title,
 * reason and detail, draws the certificate's facts through certificateFacts as extra content, and
 * adds a trust action. Button actions go through the context's Defer instead of running inside the
 * click test.
 */
#include "shell/error_panel.h"

#include <fmt/format.h>

#include "platform/ui/components.h"

namespace shell {
namespace {

// The certificate's facts under the reasons: a label column and the values, which wrap (the
// fingerprint is long).
void certificateFacts(ui::Context& cx, const ui::CertificateProblem& problem) {
  const ui::Theme& theme = cx.ActiveTheme();
  // The warning is shown only when problem.changed is set, and it comes above the facts.
  if (problem.changed) {
    ui::Text(cx,
             fmt::format("{} 的证书与您之前信任的不同。如果网站没有通知过更换证书，连接可能被人截获。", problem.host),
             {.color = theme.danger, .wrap = ui::TextWrap::Wrap, .width = ui::Fill()});
  }
  // Each entry pairs a fixed label with its value; the validity entry joins validFrom and
  // validUntil into one "A 至 B" string.
  const std::pair<std::string_view, std::string> facts[] = {
      {"颁发给", problem.subject},
      {"颁发者", problem.issuer},
      {"有效期", fmt::format("{} 至 {}", problem.validFrom, problem.validUntil)},
      {"SHA-256 指纹", problem.fingerprint}};
  ui::Column(cx, {.margin = {4, 0, 0, 0}, .gap = 4, .width = ui::Fill()}, [&] {
    // Not a structured binding: the sanitizer builds' compiler cannot capture one in a lambda.
    for (const auto& fact : facts) {
      // Each row is keyed by its label, and the four labels are distinct.
      ui::Row(cx, {.key = fact.first, .gap = 12, .width = ui::Fill()}, [&] {
        // The fixed 96 px label column keeps all values starting at the same x. The value takes
        // the rest of the width and wraps there.
        ui::Text(cx, fact.first, {.color = theme.mutedText, .width = ui::Px(96)});
        ui::Text(cx, fact.second, {.wrap = ui::TextWrap::Wrap, .width = ui::Grow()});
      });
    }
  });
}

// A newline goes only between lines, never before the first or after the last: {"a", "b"} gives
// "a\nb", and an empty vector gives an empty string.
std::string joinedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

}  // namespace

void ErrorPanel(ui::Context& cx, const ErrorPanelContent& content) {
  const ui::Theme& theme = cx.ActiveTheme();
  // Title and detail sizes scale the theme's base size: with a base of 14, the title is 21 and the
  // detail 11.9.
  float fontSize = ui::FontSize(theme);
  ui::Column(
      cx,
      {.key = "error-panel",
       .padding = 32,
       .background = theme.background,
       .width = ui::Fill(),
       .height = ui::Grow(),
       .align = ui::Align::Center,
       .justify = ui::Align::Center},
      [&] {
        // The inner column is capped at 560 wide, so long reasons wrap instead of spanning the
        // page area; the outer column centres it both ways.
        ui::Column(cx, {.gap = 10, .maxWidth = 560, .align = ui::Align::Start}, [&] {
          ui::Text(cx, content.title, {.size = fontSize * 1.5f, .bold = true});
          // Host and detail are skipped when empty; the title and reason are always drawn, even if
          // empty.
          if (!content.host.empty()) ui::Text(cx, content.host, {.color = theme.mutedText});
          ui::Text(cx, content.reason, {.wrap = ui::TextWrap::Wrap, .width = ui::Fill()});
          if (!content.detail.empty()) {
            ui::Text(
                cx, content.detail,
                {.size = fontSize * 0.85f, .color = theme.mutedText, .wrap = ui::TextWrap::Wrap, .width = ui::Fill()});
          }
          if (content.extra) content.extra(cx);
          ui::Row(cx, {.margin = {8, 0, 0, 0}, .gap = 8}, [&] {
            for (const PanelAction& action : content.actions) {
              auto variant = action.primary ? ui::ButtonVariant::Primary : ui::ButtonVariant::Secondary;
              if (ui::Button(cx, action.label, variant, {.key = std::string_view(action.label)}).clicked &&
                  action.run) {
                // The action is handed to Defer rather than called here, so an action that
                // replaces or removes this panel does not do so while the panel is still being
                // built.
                cx.Defer(action.run);
              }
            }
          });
        });
      });
}

std::string_view FailureReason(ui::LoadFailureKind kind) {
  using Kind = ui::LoadFailureKind;
  // Other breaks out to the generic sentence below the switch, as does any value that matches no
  // case.
  switch (kind) {
    case Kind::HostNotFound: return "找不到这个网站的服务器：网址可能写错了，或者网络没有连接。";
    case Kind::ConnectionRefused: return "服务器拒绝了连接：它可能没有运行，或者端口不对。";
    case Kind::ConnectionReset: return "连接被中断了：服务器或网络在传输中断开。";
    case Kind::TimedOut: return "服务器太久没有响应：它可能过于繁忙，或者网络很慢。";
    case Kind::Tls: return "无法建立安全连接：这个网站的证书有问题。";
    case Kind::TooManyRedirects: return "这个网页的跳转次数过多，可能是网站的设置有误。";
    case Kind::UnsupportedScheme: return "这个网址的协议不受支持，无法在这里打开。";
    case Kind::BlockedPort:
      return "出于安全原因，网页引擎不允许连接这个网址中的端口（它通常属于邮件、文件传输等其他服务）。请确认端口号是否"
             "正确。";
    case Kind::Blocked: return "出于安全原因，网页引擎拒绝打开这个网址。";
    case Kind::Crashed: return "显示这个网页的进程意外退出了。重新加载即可继续，尚未保存的内容可能已经丢失。";
    case Kind::OutOfMemory: return "这个网页占用的内存过多，已被停止。重新加载即可继续，尚未保存的内容可能已经丢失。";
    case Kind::Other: break;
  }
  return "加载这个网页时出错了。";
}

ErrorPanelContent LoadFailurePanel(const ui::LoadFailure& failure, FailureActions actions) {
  // Crashed and OutOfMemory mean the page was showing and then stopped, so they get "此页面已停止运行"
  // instead of "无法打开此页面".
  bool ended = failure.kind == ui::LoadFailureKind::Crashed || failure.kind == ui::LoadFailureKind::OutOfMemory;
  // Reload comes first and is the primary button. Both callbacks are moved out of `actions`, so
  // the FailureActions passed in are used up here.
  ErrorPanelContent content{
      .title = ended ? "此页面已停止运行" : "无法打开此页面",
      .host = failure.host,
      .reason = std::string(FailureReason(failure.kind)),
      .detail = failure.message,
      .actions = {{.label = "重新加载", .primary = true, .run = std::move(actions.reload)},
                  {.label = "在浏览器中打开", .run = std::move(actions.openInBrowser)}},
  };
  // Without a certificate problem, the panel keeps exactly these two actions and the engine's
  // message as detail.
  if (!failure.certificate) return content;
  const ui::CertificateProblem& problem = *failure.certificate;
  content.title = problem.changed ? "此网站的证书已更换" : "此网站的证书不受信任";
  // The certificate's own reasons replace the kind's sentence, one per line, and the engine's
  // message gives way to a caution.
  content.reason = joinedLines(problem.reasons);
  content.detail = "只有在您确认这是公司内部系统的证书时才信任它。";
  // The lambda copies the problem, so the facts can still be drawn after `failure` is gone.
  content.extra = [problem](ui::Context& cx) { certificateFacts(cx, problem); };
  // The trust action is appended third and is not primary, so "重新加载" stays the default button.
  content.actions.push_back({.label = "信任此证书（仅此主机）", .run = std::move(actions.trustCertificate)});
  return content;
}

}  // namespace shell
