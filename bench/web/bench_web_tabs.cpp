// Memory of many web tabs: the program and all its web processes (proportional set size) with
// ten tabs of a realistic business dashboard served from loopback (a few hundred DOM nodes, a
// script bundle of about 1 MB, a dozen images), what the eleventh tab adds, and what a tab costs
// once put to sleep (its view destroyed, as the shell does with background tabs). The tabs are
// the engine's own views in one window, the shown one in front, like the main window's.
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bridge/services.h"
#include "bridge/web_bridge.h"
#include "platform/web/webkit_engine.h"
#include "support/no_editors.h"
#include "support/process_memory.h"
#include "web/loopback_server.h"

namespace {

// A script bundle of about 1 MB: many small modules of code and data, as a bundler emits them,
// all run at start; the last one fills the dashboard and names the page "ready".
std::string bundle() {
  std::string script = "'use strict';\nconst modules = [];\n";
  for (int module = 0; script.size() < 1000 * 1000; ++module) {
    script += "modules.push(function module" + std::to_string(module) + "(input) {\n  const table = [";
    for (int value = 0; value < 60; ++value) script += std::to_string((module * 7919 + value * 104729) % 100000) + ",";
    script +=
        "];\n  let sum = 0;\n  for (const entry of table) sum = (sum * 31 + entry + input) % 1000003;\n"
        "  return {id: 'm" +
        std::to_string(module) + "', label: '模块 " + std::to_string(module) + "', sum};\n});\n";
  }
  script += R"js(
const results = modules.map((run, index) => run(index));
const body = document.querySelector('#rows');
for (let row = 0; row < 60; row++) {
  const line = document.createElement('tr');
  for (let cell = 0; cell < 6; cell++) {
    const td = document.createElement('td');
    td.textContent = results[(row * 6 + cell) % results.length].label + ' · ' + results[row].sum;
    line.appendChild(td);
  }
  body.appendChild(line);
}
const chart = document.querySelector('canvas').getContext('2d');
results.slice(0, 200).forEach((result, index) => chart.fillRect(index * 4, 200 - result.sum % 200, 3, result.sum % 200));
window.dashboard = results;
document.title = 'ready';
)js";
  return script;
}

std::string dashboard() {
  std::string html =
      "<!doctype html><html><head><meta charset='utf-8'><title>仪表盘</title>"
      "<style>body{font:14px sans-serif;margin:0}nav a{margin:4px}"
      ".card{display:inline-block;width:160px;margin:8px;border:1px solid #ccc}"
      "td{border-bottom:1px solid #eee;padding:2px 6px}</style></head><body><nav>";
  for (int link = 0; link < 24; ++link)
    html += "<a href='#s" + std::to_string(link) + "'>菜单 " + std::to_string(link) + "</a>";
  html += "</nav><section>";
  for (int card = 0; card < 12; ++card) {
    html += "<div class='card'><img src='/img/" + std::to_string(card) + ".svg' width='48' height='48'><h3>指标 " +
            std::to_string(card) + "</h3><p>本月 <b>" + std::to_string(card * 1234) + "</b></p></div>";
  }
  html +=
      "</section><canvas width='800' height='200'></canvas><table><tbody id='rows'></tbody></table>"
      "<script src='/bundle.js'></script></body></html>";
  return html;
}

std::string image(int index) {
  std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='48' height='48'>";
  for (int ring = 0; ring < 8; ++ring) {
    svg += "<circle cx='24' cy='24' r='" + std::to_string(22 - ring * 2) + "' fill='#" +
           std::to_string(100000 + (index * 37 + ring * 101) % 800000) + "'/>";
  }
  return svg + "</svg>";
}

struct Tab {
  std::shared_ptr<web::WebKitView> view;
};

void waitUntilReady(WebKitWebView* view) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::string(webkit_web_view_get_title(view) != nullptr ? webkit_web_view_get_title(view) : "") != "ready") {
    if (std::chrono::steady_clock::now() > deadline) {
      std::fprintf(stderr, "the dashboard did not finish loading\n");
      std::exit(1);
    }
    g_main_context_iteration(nullptr, TRUE);
  }
}

// Lets the processes settle (caches trimmed, helpers gone) for `seconds`, then reads the PSS.
double settledPss(double seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) g_main_context_iteration(nullptr, FALSE), g_usleep(10000);
  return benchsupport::TreePss(getpid());
}

std::vector<pid_t> webProcessIds() {
  std::vector<pid_t> found;
  for (pid_t child : benchsupport::Descendants(getpid())) {
    if (benchsupport::ProcessName(child).rfind("WebKitWebProces", 0) == 0) found.push_back(child);
  }
  return found;
}

int webProcesses() { return static_cast<int>(webProcessIds().size()); }

double pss(pid_t pid) { return benchsupport::ProcMebibytes(pid, "smaps_rollup", "Pss"); }

}  // namespace

int main() {
  gtk_init();
  web::testing::LoopbackServer server;
  server.Serve("/dashboard.html", {.body = dashboard()});
  server.Serve("/bundle.js", {.contentType = "text/javascript", .body = bundle()});
  for (int index = 0; index < 12; ++index) {
    server.Serve("/img/" + std::to_string(index) + ".svg", {.contentType = "image/svg+xml", .body = image(index)});
  }
  benchsupport::NoEditors editors;
  bridge::WebBridge webBridge(editors);
  bridge::Services services;
  if (!bridge::BindWebBridge(services, webBridge)) return 1;
  web::WebKitEngine engine(services, {});

  GtkWidget* window = gtk_window_new();
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
  GtkWidget* stack = gtk_stack_new();
  gtk_window_set_child(GTK_WINDOW(window), stack);
  gtk_window_present(GTK_WINDOW(window));

  std::vector<Tab> tabs;
  auto open = [&] {
    auto view =
        engine.CreateView(nullptr, {.url = server.Origin() + "/dashboard.html", .trustedOrigins = {server.Origin()}});
    if (!view) std::exit(1);
    gtk_stack_add_child(GTK_STACK(stack), (*view)->Widget());
    gtk_stack_set_visible_child(GTK_STACK(stack), (*view)->Widget());  // a new tab is shown
    waitUntilReady(WEBKIT_WEB_VIEW((*view)->Widget()));
    tabs.push_back({*view});
  };
  constexpr double kSettleSeconds = 3;
  open();
  double one = settledPss(kSettleSeconds);
  // Everything but the shown tab's own web process, which a sleeping tab does not change.
  std::vector<pid_t> firstProcess = webProcessIds();
  double oneAround = one - (firstProcess.size() == 1 ? pss(firstProcess.front()) : 0);
  while (tabs.size() < 10) open();
  double ten = settledPss(kSettleSeconds);
  std::vector<pid_t> before = webProcessIds();
  open();
  double eleven = settledPss(kSettleSeconds);
  pid_t shownProcess = 0;
  for (pid_t process : webProcessIds()) {
    if (std::find(before.begin(), before.end(), process) == before.end()) shownProcess = process;
  }

  // Every tab but the shown one goes to sleep.
  for (std::size_t index = 0; index + 1 < tabs.size(); ++index) {
    gtk_stack_remove(GTK_STACK(stack), tabs[index].view->Widget());
    tabs[index].view->Destroy();
    tabs[index].view.reset();
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (webProcesses() > 1 && std::chrono::steady_clock::now() < deadline)
    g_main_context_iteration(nullptr, FALSE), g_usleep(20000);
  double asleep = settledPss(kSettleSeconds);
  double asleepAround = asleep - (shownProcess != 0 ? pss(shownProcess) : 0);
  int sleeping = static_cast<int>(tabs.size()) - 1;

  std::printf("one tab %.1f MiB, ten %.1f MiB, eleven %.1f MiB, one shown + %d asleep %.1f MiB (%d web processes)\n",
              one, ten, eleven, sleeping, asleep, webProcesses());
  std::printf("BENCH web_tabs_10_pss_mib %.1f MiB\n", ten);
  std::printf("BENCH web_tab_extra_pss_mib %.1f MiB\n", eleven - ten);
  // What the sleeping tabs leave behind: in the program, the network process and any web process
  // still alive, beside the shown tab's own process.
  std::printf("BENCH hibernated_tab_pss_mib %.2f MiB\n", (asleepAround - oneAround) / sleeping);
  tabs.back().view->Destroy();
  gtk_window_destroy(GTK_WINDOW(window));
  return 0;
}
