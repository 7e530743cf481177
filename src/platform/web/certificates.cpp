// Server certificates the engine refuses on a main-frame load: the view's failure carries who the
// certificate names, who signed it, when it is valid, its fingerprint and why it was refused, for
// the hosting view's error panel, and the user may trust exactly that certificate for exactly
// that host. The decision is remembered per host by fingerprint: the same certificate is allowed
// again without asking, a changed one is shown again.
#include <fmt/format.h>

#include <map>

#include "core/log.h"
#include "platform/web/certificate.h"
#include "platform/web/load_failure.h"
#include "platform/web/page_dialog.h"
#include "platform/web/page_requests.h"

namespace web {
namespace {

using Core = WebKitView::Core;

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

gboolean onTlsErrors(WebKitWebView*, const char* uri, GTlsCertificate* certificate, GTlsCertificateFlags errors,
                     gpointer core) {
  return static_cast<Core*>(core)->onTlsErrors(uri, certificate, errors);
}

}  // namespace

void ConnectCertificateSignals(Core& core) {
  g_signal_connect(core.view, "load-failed-with-tls-errors", G_CALLBACK(&onTlsErrors), &core);
}

gboolean Core::onTlsErrors(const char* uri, GTlsCertificate* certificate, GTlsCertificateFlags errors) {
  std::string host = HostOf(uri);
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
  // The hosting view's error panel shows the certificate and offers to trust it.
  load.failure = ui::LoadFailure{
      .kind = ui::LoadFailureKind::Tls, .url = refusedUri, .host = host, .certificate = std::move(problem)};
  announce();
  return TRUE;
}

void WebKitView::TrustCertificate() { core_->trustCertificate(); }

void Core::trustCertificate() {
  if (view == nullptr || !refusedCertificate || !load.failure || !load.failure->certificate) return;
  const ui::CertificateProblem problem = *load.failure->certificate;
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
  webkit_web_view_load_uri(view, refusedUri.c_str());
}

}  // namespace web
