// Where the new windows pages ask for go.
#include <gtest/gtest.h>

#include "appstate/link_routing.h"
#include "appstate/store.h"

namespace appstate {
namespace {

TEST(RouteNewWindow, ByOriginSchemeAndGesture) {
  std::vector<ProjectEditState> projects = {
      {.ID = 1, .Name = "财务", .URL = "http://erp.example:8080/home"},
      {.ID = 2, .Name = "仓储", .URL = "https://WMS.example/"},
  };
  const std::string opener = "http://erp.example:8080/orders?id=3";
  struct Case {
    std::string url;
    bool gesture;
    LinkRoute route;
    std::int64_t project = 0;
  } cases[] = {
      // The opener's own origin: a related window, with or without a click.
      {"http://erp.example:8080/report/7", true, LinkRoute::RelatedWindow},
      {"HTTP://ERP.example:8080/print", false, LinkRoute::RelatedWindow},
      {"about:blank", false, LinkRoute::RelatedWindow},
      {"", false, LinkRoute::RelatedWindow},
      {"blob:http://erp.example:8080/5f0c", false, LinkRoute::RelatedWindow},
      // Another project's origin opens that project; a foreign site goes to the browser.
      {"https://wms.example/stock?sku=9", true, LinkRoute::Project, 2},
      {"https://wms.example:8443/", true, LinkRoute::SystemBrowser},
      {"http://erp.example/", true, LinkRoute::SystemBrowser},
      {"https://news.example/", true, LinkRoute::SystemBrowser},
      {"mailto:zhang@example.com", true, LinkRoute::SystemHandler},
      {"TEL:+86-10-1234", true, LinkRoute::SystemHandler},
      // Without a click, nothing but the opener's origin.
      {"https://wms.example/", false, LinkRoute::Refused},
      {"https://news.example/", false, LinkRoute::Refused},
      {"mailto:zhang@example.com", false, LinkRoute::Refused},
      // Schemes that have no business opening a window.
      {"file:///etc/passwd", true, LinkRoute::Refused},
      {"javascript:alert(1)", true, LinkRoute::Refused},
      {"data:text/html,<b>x</b>", true, LinkRoute::Refused},
      {"blob:https://news.example/77", true, LinkRoute::Refused},
      {"ftp://files.example/a", true, LinkRoute::Refused},
  };
  for (const Case& c : cases) {
    LinkDecision decision = RouteNewWindow(c.url, opener, c.gesture, projects);
    EXPECT_EQ(decision.route, c.route) << c.url << " gesture=" << c.gesture;
    if (c.route == LinkRoute::Project) {
      EXPECT_EQ(decision.project.ID, c.project) << c.url;
    }
    if (c.route == LinkRoute::Refused) {
      EXPECT_FALSE(decision.reason.empty()) << c.url;
    }
  }
}

TEST(RouteNewWindow, FindsProjectsOfEverySourceThroughTheStore) {
  Store store;
  store.Projects = {{.ID = 5, .Name = "商城", .URL = "https://mall.example/"}};
  store.Catalogue = {{.ID = -1, .Name = "公司门户", .URL = "https://portal.corp.example/"}};
  for (auto [url, name] :
       {std::pair{"https://mall.example/item/1", "商城"}, std::pair{"https://portal.corp.example/news", "公司门户"}}) {
    LinkDecision decision = RouteNewWindow(url, "https://erp.example/", true, store.AllProjects());
    EXPECT_EQ(decision.route, LinkRoute::Project) << url;
    EXPECT_EQ(decision.project.Name, name);
  }
}

TEST(IsSystemHandlerLink, MailAndPhoneOnly) {
  EXPECT_TRUE(IsSystemHandlerLink("mailto:a@b.example"));
  EXPECT_TRUE(IsSystemHandlerLink("tel:110"));
  EXPECT_FALSE(IsSystemHandlerLink("https://example.com/mailto:x"));
  EXPECT_FALSE(IsSystemHandlerLink("sms:110"));
}

}  // namespace
}  // namespace appstate
