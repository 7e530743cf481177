// Server certificates the engine refuses on a main-frame load: the user sees who the certificate
// names, who signed it, when it is valid, its fingerprint and why it was refused, and may trust
// exactly that certificate for exactly that host. The decision is remembered per host by
// fingerprint: the same certificate is allowed again without asking, a changed one asks again.
#include <fmt/format.h>

#include <map>

#include "core/log.h"
#include "platform/web/certificate.h"
#include "platform/web/page_dialog.h"
#include "platform/web/page_requests.h"

namespace web {
namespace {

using Core = WebKitView::Core;

std::string hostOf(const char* uri) {
  g_autoptr(GUri) parsed = g_uri_parse(uri != nullptr ? uri : "", G_URI_FLAGS_NONE, nullptr);
  const char* host = parsed != nullptr ? g_uri_get_host(parsed) : nullptr;
  return host != nullptr ? host : "";
}

std::string escaped(std::string_view text) {
  g_autofree char* markup = g_markup_escape_text(text.data(), static_cast<gssize>(text.size()));
  return markup;
}

// The lines the page and the dialog show, in the same order.
std::vector<std::pair<std::string, std::string>> facts(const ui::CertificateProblem& problem) {
  return {{"颁发给", problem.subject},
          {"颁发者", problem.issuer},
          {"有效期", fmt::format("{} 至 {}", problem.validFrom, problem.validUntil)},
          {"SHA-256 指纹", problem.fingerprint}};
}

std::string headingOf(const ui::CertificateProblem& problem) {
  return problem.changed ? "此网站的证书已更换" : "此网站的证书不受信任";
}

std::string changedNote(const ui::CertificateProblem& problem) {
  return problem.changed
             ? fmt::format("{} 的证书与您之前信任的不同。如果网站没有通知过更换证书，连接可能被人截获。", problem.host)
             : "";
}

// What the view shows in place of the page: the same facts, in the page area's own words.
std::string pageHtml(const ui::CertificateProblem& problem) {
  std::string html = fmt::format(
      "<!doctype html><html lang='zh-CN'><head><meta charset='utf-8'><title>{}</title><style>"
      ":root{{color-scheme:light dark;font-family:sans-serif}}body{{max-width:640px;margin:48px auto;padding:0 24px}}"
      "dt{{opacity:.7;margin-top:8px}}dd{{margin:0;word-break:break-all}}</style></head><body><h1>{}</h1><p>{}</p>",
      escaped(problem.host), escaped(headingOf(problem)), escaped(problem.host));
  if (problem.changed) html += fmt::format("<p><strong>{}</strong></p>", escaped(changedNote(problem)));
  html += "<ul>";
  for (const std::string& reason : problem.reasons) html += fmt::format("<li>{}</li>", escaped(reason));
  html += "</ul><dl>";
  for (const auto& [label, value] : facts(problem))
    html += fmt::format("<dt>{}</dt><dd>{}</dd>", escaped(label), escaped(value));
  html += "</dl></body></html>";
  return html;
}

std::string dialogBody(const ui::CertificateProblem& problem) {
  std::string body = problem.host + "\n\n";
  if (problem.changed) body += changedNote(problem) + "\n\n";
  for (const std::string& reason : problem.reasons) body += reason + "\n";
  body += "\n";
  for (const auto& [label, value] : facts(problem)) body += fmt::format("{}：{}\n", label, value);
  body += "\n只有在您确认这是公司内部系统的证书时才信任它。";
  return body;
}

constexpr int kReloadsAfterTrust = 3;

// Host → fingerprint of the certificates allowed in the network session during this run.
std::map<std::string, std::string>& allowedThisRun() {
  static std::map<std::string, std::string> allowed;
  return allowed;
}

void reloadSoon(std::weak_ptr<Core> weak, int milliseconds) {
  g_timeout_add_once(
      milliseconds,
      [](gpointer data) {
        std::unique_ptr<std::weak_ptr<Core>> held(static_cast<std::weak_ptr<Core>*>(data));
        if (auto core = held->lock(); core && core->view != nullptr)
          webkit_web_view_load_uri(core->view, core->refusedUri.c_str());
      },
      new std::weak_ptr<Core>(std::move(weak)));
}

void onAnswer(AdwMessageDialog*, const char* response, gpointer data) {
  std::unique_ptr<std::weak_ptr<Core>> weak(static_cast<std::weak_ptr<Core>*>(data));
  if (g_strcmp0(response, "trust") != 0) return;
  if (auto core = weak->lock()) core->trustCertificate();
}

gboolean onTlsErrors(WebKitWebView*, const char* uri, GTlsCertificate* certificate, GTlsCertificateFlags errors,
                     gpointer core) {
  return static_cast<Core*>(core)->onTlsErrors(uri, certificate, errors);
}

}  // namespace

void ConnectCertificateSignals(Core& core) {
  g_signal_connect(core.view, "load-failed-with-tls-errors", G_CALLBACK(&onTlsErrors), &core);
}

gboolean Core::onTlsErrors(const char* uri, GTlsCertificate* certificate, GTlsCertificateFlags errors) {
  std::string host = hostOf(uri);
  ui::CertificateProblem problem = DescribeCertificate(certificate, errors, host);
  std::optional<std::string> remembered =
      siteDecisions != nullptr ? siteDecisions->TrustedCertificate(host) : std::nullopt;
  refusedCertificate.reset(G_TLS_CERTIFICATE(g_object_ref(certificate)), g_object_unref);
  refusedUri = uri != nullptr ? uri : "";
  // The certificate the user trusted for this host: allowed in the network session (once per
  // run), then the page loads again. The allowing reaches the network process on another path
  // than the load, so a load may still meet the refusal: it is tried again a few times, a little
  // later each time, before the user is asked.
  std::string& allowed = allowedThisRun()[host];
  if ((remembered == problem.fingerprint || allowed == problem.fingerprint) && reloadsAfterTrust < kReloadsAfterTrust) {
    if (allowed != problem.fingerprint) {
      allowed = problem.fingerprint;
      lumeno::log::Printf("按已记住的决定信任 {} 的证书 {}", host, problem.fingerprint);
      webkit_network_session_allow_tls_certificate_for_host(webkit_web_view_get_network_session(view), certificate,
                                                            host.c_str());
    }
    ++reloadsAfterTrust;
    reloadSoon(weak_from_this(), 200 * reloadsAfterTrust);
    return TRUE;
  }
  problem.changed = remembered.has_value() && *remembered != problem.fingerprint;
  lumeno::log::Printf("证书不受信任 {}: {}{}", host, problem.fingerprint,
                      problem.changed ? "（与之前信任的不同）" : "");
  certificateProblem = problem;
  webkit_web_view_load_alternate_html(view, pageHtml(problem).c_str(), refusedUri.c_str(), nullptr);
  if (!certificatePanel) {
    // Without a panel of the hosting view (a web window), the question is a dialog over the page.
    AdwMessageDialog* dialog = NewPageDialog(
        view, {.title = problem.host,
               .heading = headingOf(problem),
               .body = dialogBody(problem),
               .buttons = {{"cancel", "取消"}, {"trust", "信任此证书（仅此主机）", ADW_RESPONSE_DESTRUCTIVE}},
               .defaultButton = "cancel",
               .closeButton = "cancel"});
    g_signal_connect(dialog, "response", G_CALLBACK(&onAnswer), new std::weak_ptr<Core>(weak_from_this()));
    gtk_window_present(GTK_WINDOW(dialog));
  }
  return TRUE;
}

void Core::trustCertificate() {
  if (view == nullptr || !refusedCertificate || !certificateProblem) return;
  const ui::CertificateProblem& problem = *certificateProblem;
  webkit_network_session_allow_tls_certificate_for_host(webkit_web_view_get_network_session(view),
                                                        refusedCertificate.get(), problem.host.c_str());
  lumeno::log::Printf("已信任 {} 的证书 {}", problem.host, problem.fingerprint);
  if (siteDecisions != nullptr) {
    if (auto saved = siteDecisions->TrustCertificate(problem.host, problem.fingerprint); !saved) {
      // Trusted for this run all the same; the user learns that the next start will ask again.
      lumeno::log::Printf("保存证书决定失败: {}", saved.error().message);
      AdwMessageDialog* dialog = NewPageDialog(
          view, {.title = problem.host,
                 .heading = "未能记住此证书",
                 .body = fmt::format("本次运行中已信任此证书，但下次启动时会再次询问。\n\n{}", saved.error().message),
                 .buttons = {{"ok", "确定"}},
                 .defaultButton = "ok",
                 .closeButton = "ok"});
      gtk_window_present(GTK_WINDOW(dialog));
    }
  }
  allowedThisRun()[problem.host] = problem.fingerprint;
  reloadsAfterTrust = 0;
  certificateProblem.reset();
  webkit_web_view_load_uri(view, refusedUri.c_str());
}

}  // namespace web
