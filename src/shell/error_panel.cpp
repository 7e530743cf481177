#include "shell/error_panel.h"

#include "platform/ui/components.h"

namespace shell {

void ErrorPanel(ui::Context& cx, const ErrorPanelContent& content) {
  const ui::Theme& theme = cx.ActiveTheme();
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
        ui::Column(cx, {.gap = 10, .maxWidth = 560, .align = ui::Align::Start}, [&] {
          ui::Text(cx, content.title, {.size = fontSize * 1.5f, .bold = true});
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
                cx.Defer(action.run);
              }
            }
          });
        });
      });
}

std::string_view FailureReason(ui::LoadFailureKind kind) {
  using Kind = ui::LoadFailureKind;
  switch (kind) {
    case Kind::HostNotFound: return "找不到这个网站的服务器：网址可能写错了，或者网络没有连接。";
    case Kind::ConnectionRefused: return "服务器拒绝了连接：它可能没有运行，或者端口不对。";
    case Kind::ConnectionReset: return "连接被中断了：服务器或网络在传输中断开。";
    case Kind::TimedOut: return "服务器太久没有响应：它可能过于繁忙，或者网络很慢。";
    case Kind::Tls: return "无法建立安全连接：这个网站的证书有问题。";
    case Kind::TooManyRedirects: return "这个网页的跳转次数过多，可能是网站的设置有误。";
    case Kind::UnsupportedScheme: return "这个网址的协议不受支持，无法在这里打开。";
    case Kind::BlockedPort:
      return "出于安全原因，网页引擎不允许连接这个网址中的端口（它通常属于邮件、文件传输等其他服务）。请确认端口号是否正确。";
    case Kind::Blocked: return "出于安全原因，网页引擎拒绝打开这个网址。";
    case Kind::Other: break;
  }
  return "加载这个网页时出错了。";
}

ErrorPanelContent LoadFailurePanel(const ui::LoadFailure& failure, std::function<void()> reload,
                                   std::function<void()> openInBrowser) {
  return ErrorPanelContent{
      .title = "无法打开此页面",
      .host = failure.host,
      .reason = std::string(FailureReason(failure.kind)),
      .detail = failure.message,
      .actions = {{.label = "重新加载", .primary = true, .run = std::move(reload)},
                  {.label = "在浏览器中打开", .run = std::move(openInBrowser)}},
  };
}

}  // namespace shell
