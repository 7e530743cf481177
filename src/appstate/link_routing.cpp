#include "appstate/link_routing.h"

#include <glib.h>

#include <fmt/format.h>

#include "appstate/store.h"

namespace appstate {
namespace {

std::string schemeOf(std::string_view url) {
  std::string text(url);
  g_autofree char* scheme = g_uri_parse_scheme(text.c_str());
  if (scheme == nullptr) return "";
  g_autofree char* lower = g_ascii_strdown(scheme, -1);
  return lower;
}

// The origin a document at `url` has; a blob: address carries its creator's origin inside.
std::string originOf(std::string_view url) {
  if (schemeOf(url) == "blob") url.remove_prefix(5);
  auto origin = Store::OriginFormUrl(url);
  return origin ? *origin : "";
}

}  // namespace

bool IsSystemHandlerLink(std::string_view url) {
  std::string scheme = schemeOf(url);
  return scheme == "mailto" || scheme == "tel";
}

LinkDecision RouteNewWindow(std::string_view url, std::string_view openerUrl, bool userGesture,
                            const std::vector<ProjectEditState>& projects) {
  // An empty window (window.open() without an address) belongs to its opener, which writes it.
  if (url.empty() || url == "about:blank") return {.route = LinkRoute::RelatedWindow};
  std::string scheme = schemeOf(url);
  bool web = scheme == "http" || scheme == "https" || scheme == "blob";
  if (!web && !IsSystemHandlerLink(url))
    return {.reason = fmt::format("不支持的链接协议 \"{}\"", scheme.empty() ? std::string(url) : scheme)};

  std::string origin = web ? originOf(url) : "";
  std::string opener = originOf(openerUrl);
  if (!origin.empty() && origin == opener) return {.route = LinkRoute::RelatedWindow};
  // Only the page's own origin may open windows unasked: anything else needs a click.
  if (!userGesture) return {.reason = "页面未经点击就要打开其他网站的窗口"};
  if (!web) return {.route = LinkRoute::SystemHandler};
  if (scheme == "blob") return {.reason = "其他网站的 blob 地址"};
  if (origin.empty()) return {.reason = "无法识别的网址"};

  for (const ProjectEditState& project : projects) {
    if (originOf(project.URL) == origin) return {.route = LinkRoute::Project, .project = project};
  }
  return {.route = LinkRoute::SystemBrowser};
}

}  // namespace appstate
