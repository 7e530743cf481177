// Round trips through the page bridge against a bare echo handler on the same engine, measured
// by the page itself: 10 000 sequential pings each way, then 10 000 pings at once.
#include <webkit/webkit.h>

#include <cstdio>
#include <string>

#include "bridge/services.h"
#include "platform/web/webkit_engine.h"
#include "support/no_editors.h"

namespace {

// Echo handler that gives the page's raw baseline. It replies with the received value unchanged,
// so the page's `postMessage('ping')` promise resolves with `'ping'`. Returning TRUE tells WebKit
// that this handler answers the message.
gboolean onEcho(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer) {
  webkit_script_message_reply_return_value(reply, message);
  return TRUE;
}

// Runs `script` and spins the default main context until the completion callback has run.
// `outcome` lives on this stack frame, so the function must not return before `done` is set. It
// returns the script's string result, or an empty string when the result is not a string or the
// evaluation failed.
std::string evaluate(WebKitWebView* view, const char* script) {
  struct Outcome {
    bool done = false;
    std::string text;
  } outcome;
  webkit_web_view_evaluate_javascript(
      view, script, -1, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* out = static_cast<Outcome*>(data);
        g_autoptr(JSCValue) value =
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
        // The error out-parameter is null, so a failed evaluation shows up only as a null value
        // and leaves `text` empty.
        if (value != nullptr && jsc_value_is_string(value)) {
          g_autofree char* text = jsc_value_to_string(value);
          out->text = text;
        }
        // Set on success and on failure alike, so the wait loop below always ends once the
        // callback has run.
        out->done = true;
      },
      &outcome);
  while (!outcome.done) g_main_context_iteration(nullptr, TRUE);
  // For `kScript` this is `'started'`, the script's last expression: the async block keeps running
  // in the page after this returns.
  return outcome.text;
}

// Runs the benchmark script in the page and waits for its figures.
constexpr const char* kScript = R"(
window.figures = null;
(async () => {
  const percentile = (list, p) => { const s = list.slice().sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(s.length * p))]; };
  // The page's clock is coarse (about 1 ms), so calls are timed in runs of 20 and each call
  // counts as the mean of its run: 500 runs, 10 000 calls.
  const measure = async (once) => {
    for (let k = 0; k < 500; k++) await once();  // warm up
    const times = [];
    for (let run = 0; run < 500; run++) {
      const t = performance.now();
      for (let k = 0; k < 20; k++) await once();
      times.push((performance.now() - t) / 20);
    }
    return times;
  };
  const raw = await measure(() => window.webkit.messageHandlers.echo.postMessage('ping'));
  const bridge = await measure(() => lumeno.call('WebBridge.Ping'));
  const start = performance.now();
  await Promise.all(Array.from({length: 10000}, () => lumeno.call('WebBridge.Ping')));
  const concurrent = (performance.now() - start) / 1000;
  window.figures = JSON.stringify({rawP50: percentile(raw, 0.5), bridgeP50: percentile(bridge, 0.5), bridgeP99: percentile(bridge, 0.99), concurrent});
})();
'started';
)";

}  // namespace

int main() {
  gtk_init();
  benchsupport::NoEditors editors;
  bridge::WebBridge webBridge(editors);
  bridge::Services services;
  // If the bridge services cannot be bound, the run ends with status 1 before any view exists.
  if (!bridge::BindWebBridge(services, webBridge)) return 1;
  web::WebKitEngine engine(services, {});
  auto view = engine.CreateView(nullptr, {});
  if (!view) return 1;
  auto* webView = WEBKIT_WEB_VIEW((*view)->Widget());
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(webView);
  // Registered in the default script world (null world name), which is where the page reaches it
  // as `window.webkit.messageHandlers.echo`.
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "echo", nullptr);
  // The `::echo` detail limits the signal to messages for this handler name.
  g_signal_connect(manager, "script-message-with-reply-received::echo", G_CALLBACK(&onEcho), nullptr);

  GtkWidget* window = gtk_window_new();
  gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(webView));
  gtk_window_present(GTK_WINDOW(window));
  // Load a page after the echo handler exists, so the page's world sees it.
  bool loaded = false;
  // The unary plus turns the captureless lambda into a plain function pointer for `G_CALLBACK`;
  // `loaded` lives on this frame and is polled by the loop below.
  g_signal_connect(webView, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer done) {
                     if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(done) = true;
                   }),
                   &loaded);
  webkit_web_view_load_html(webView, "<!doctype html><title>bench</title>", "about:blank");
  while (!loaded) g_main_context_iteration(nullptr, TRUE);
  // The result is discarded: only the start of the page's benchmark is needed here, and the
  // figures are collected by the timer below.
  evaluate(webView, kScript);
  // Let the loop block as the application's does, so replies are not held up by polling; ask
  // for the figures from a timer.
  struct Poll {
    // Target view for the timer's evaluations.
    WebKitWebView* view;
    // Stays empty until the page has stored its JSON figures.
    std::string figures;
    // True while an evaluation is in flight, so at most one is pending at a time.
    bool asking = false;
  } poll{webView};
  // Polls every 250 ms. `poll` lives on this frame, and the loop below runs until `figures` is
  // set.
  g_timeout_add(
      250,
      +[](gpointer data) -> gboolean {
        auto* state = static_cast<Poll*>(data);
        // Once the figures have arrived, the timer removes itself.
        if (!state->figures.empty()) return G_SOURCE_REMOVE;
        // An earlier evaluation has not answered yet, so this tick is skipped rather than stacking
        // another request.
        if (state->asking) return G_SOURCE_CONTINUE;
        state->asking = true;
        webkit_web_view_evaluate_javascript(
            state->view, "window.figures || ''", -1, nullptr, nullptr, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
              auto* state = static_cast<Poll*>(data);
              g_autoptr(JSCValue) value =
                  webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
              // Until the page is done, `window.figures || ''` yields an empty string, so
              // `figures` stays empty and polling goes on.
              if (value != nullptr && jsc_value_is_string(value)) {
                g_autofree char* text = jsc_value_to_string(value);
                state->figures = text;
              }
              // Cleared whatever the outcome, so the next tick may ask again.
              state->asking = false;
            },
            state);
        return G_SOURCE_CONTINUE;
      },
      &poll);
  while (poll.figures.empty()) g_main_context_iteration(nullptr, TRUE);
  const std::string& figures = poll.figures;
  double rawP50 = 0, bridgeP50 = 0, bridgeP99 = 0, concurrent = 0;
  // The pattern relies on the key order that `JSON.stringify` keeps from the object literal in
  // `kScript`. Any value that does not match stays 0.
  std::sscanf(figures.c_str(), R"({"rawP50":%lf,"bridgeP50":%lf,"bridgeP99":%lf,"concurrent":%lf})", &rawP50,
              &bridgeP50, &bridgeP99, &concurrent);
  std::printf("raw echo p50 %.3f ms, bridge ping p50 %.3f ms\n", rawP50, bridgeP50);
  // For example, `bridgeP50` 0.12 and `rawP50` 0.05 print 2.40 x. A zero raw figure prints 0.00
  // instead of dividing by zero.
  std::printf("BENCH bridge_ping_p50_vs_raw %.2f x\n", rawP50 > 0 ? bridgeP50 / rawP50 : 0.0);
  std::printf("BENCH bridge_ping_p99_ms %.3f ms\n", bridgeP99);
  // The page already divided milliseconds by 1000, so this value is in seconds.
  std::printf("BENCH bridge_10k_concurrent_s %.3f s\n", concurrent);
  (*view)->Destroy();
  gtk_window_destroy(GTK_WINDOW(window));
  return 0;
}
