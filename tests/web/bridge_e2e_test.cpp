// The page bridge on the real stack: WebKitGTK views in a GTK window, pages from loopback
// servers on two origins, the input window replaced by a fake host.
#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <thread>

#include "../bridge/capture_stderr.h"
#include "../bridge/fake_editor_host.h"
#include "core/json.h"
#include "loopback_server.h"
#include "platform/glib/ui_thread.h"
#include "platform/web/webkit_engine.h"
#include "support/fake_window.h"
#include "support/spin.h"

namespace web {
namespace {

// A parsed value for the checks below: members by name, and equality that ignores the order of
// object members (a page builds its objects in whatever order it likes).
class Json {
 public:
  Json() = default;
  explicit Json(lumeno::json::Value value) : value_(std::move(value)) {}
  // A parse failure yields a default-constructed Json instead of an error. Unparseable page output
  // then flows into the checks like any other value, and the test does not stop.
  static Json Parse(std::string_view text) {
    auto parsed = lumeno::json::Parse(text);
    return parsed ? Json(std::move(*parsed)) : Json();
  }

  // Copies the found member. When Find returns null, a default Json comes back, so chains such as
  // results["process"]["value"] keep going on a default value instead of dereferencing null.
  Json operator[](std::string_view name) const {
    const lumeno::json::Value* found = value_.Find(name);
    return found != nullptr ? Json(*found) : Json();
  }
  bool IsObject() const { return value_.kind == lumeno::json::Kind::Object; }
  bool Has(std::string_view name) const { return value_.Find(name) != nullptr; }
  // Counts array items plus object members, so one call gives an array's length or an object's
  // member count. The events test uses it on an array that must reach three entries.
  std::size_t Size() const { return value_.items.size() + value_.members.size(); }
  // A string's content ("" for other kinds).
  std::string Str() const { return value_.kind == lumeno::json::Kind::String ? value_.text : ""; }
  // Serializes with object members sorted by name. For example, {"b":"2","a":"x"} and
  // {"a":"x","b":"2"} both print with "a" first, which is the canonical form that operator== and
  // the failure output rely on. AppendValue's return value is discarded.
  std::string Text() const {
    std::string out;
    (void)lumeno::json::AppendValue(out, value_, {.memberOrder = lumeno::json::MemberOrder::ByName});
    return out;
  }
  // Compares canonical texts, so kinds, values and nesting must match exactly while the order of
  // object members does not.
  bool operator==(const Json& other) const { return Text() == other.Text(); }
  // gtest calls PrintTo to show values in assertion failures. The stream operator serves the extra
  // diagnostics streamed after checks, such as << results["tooLarge"].
  friend void PrintTo(const Json& json, std::ostream* out) { *out << json.Text(); }
  friend std::ostream& operator<<(std::ostream& out, const Json& json) { return out << json.Text(); }

 private:
  lumeno::json::Value value_;
};

// Short form for the expected values written inline in the assertions.
Json J(std::string_view text) { return Json::Parse(text); }

using PlainWindow = testsupport::FakeWindow;
using testsupport::spinUntil;

// Runs the script in the page and spins the main loop until the finish callback has filled in the
// Outcome on this stack frame. Only string results are returned. Exceptions, numbers, undefined
// and failed evaluations all give "", which is why the helper scripts end by returning a string
// such as 'sent' or 'done'.
std::string evaluate(GtkWidget* widget, const std::string& script) {
  struct Outcome {
    bool done = false;
    std::string text;
  } outcome;
  webkit_web_view_evaluate_javascript(
      WEBKIT_WEB_VIEW(widget), script.c_str(), -1, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* out = static_cast<Outcome*>(data);
        // g_autoptr releases both the error and the value when the callback returns. The error is
        // never read: a failure simply leaves text empty.
        g_autoptr(GError) error = nullptr;
        g_autoptr(JSCValue) value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (value != nullptr && jsc_value_is_string(value)) {
          g_autofree char* text = jsc_value_to_string(value);
          out->text = text;
        }
        // Set on every path, including errors and non-string values, so the spin below always has
        // a condition that can become true.
        out->done = true;
      },
      &outcome);
  spinUntil([&] { return outcome.done; });
  return outcome.text;
}

// The page's `results` once `names` are all present in it.
Json waitForResults(GtkWidget* widget, std::vector<std::string> names) {
  // Kept outside the lambda so the last poll's value can be printed on timeout and returned either
  // way.
  Json results;
  bool complete = spinUntil([&] {
    // The `|| null` makes a page without window.results stringify to "null" instead of undefined,
    // which would come back as an empty string.
    std::string text = evaluate(widget, "JSON.stringify(window.results || null)");
    results = Json::Parse(text.empty() ? "null" : text);
    // Until the recorder has created its object, each poll keeps waiting.
    if (!results.IsObject()) return false;
    for (const auto& name : names) {
      if (!results.Has(name)) return false;
    }
    return true;
  });
  // EXPECT rather than ASSERT: a timeout is reported with the partial results, and the caller's
  // checks then run on whatever arrived.
  EXPECT_TRUE(complete) << "results so far: " << results.Text();
  return results;
}

// The script every test page starts with: `record(name, promise)` stores how a call settled.
constexpr const char* kRecorder = R"(<script>
window.results = {};
window.record = (name, promise) => promise.then(
  (value) => { results[name] = {ok: true, value}; },
  (error) => { results[name] = typeof error === 'string' ? {ok: false, reason: error}
    : {ok: false, name: error && error.name, message: error && error.message, method: error && error.method}; });
</script>)";

// The charset declaration lets the Chinese strings in the test scripts reach the bridge intact.
// The recorder comes before the body, so record exists before any test script calls it.
std::string page(const std::string& body) {
  return std::string("<!doctype html><meta charset=utf-8>") + kRecorder + body;
}

class BridgeE2E : public ::testing::Test {
 protected:
  // GTK must be initialised once before any window or web view is created.
  static void SetUpTestSuite() { gtk_init(); }

  // The services are bound to the bridge before the engine receives them. The engine renders on
  // the CPU with compositing off.
  void SetUp() override {
    bridge::BindWebBridge(services, webBridge);
    engine = std::make_unique<WebKitEngine>(services, EngineOptions{.cpuOrGpu = "CPU", .compositing = false});
    gtkWindow = gtk_window_new();
    gtk_window_set_default_size(GTK_WINDOW(gtkWindow), 800, 600);
  }

  // The view is torn down before the window that holds it. view stays null when a test never calls
  // open.
  void TearDown() override {
    if (view) view->Destroy();
    gtk_window_destroy(GTK_WINDOW(gtkWindow));
  }

  GtkWidget* open(const std::string& url) {
    // Only the first server's origin, with a trailing slash, is trusted, so every page served from
    // the second origin is refused by the bridge.
    auto created = engine->CreateView(window, {.url = url, .trustedOrigins = {first.Origin() + "/"}});
    EXPECT_TRUE(created);
    view = *created;
    // The widget is placed in a presented window so the page actually loads and runs its scripts.
    gtk_window_set_child(GTK_WINDOW(gtkWindow), view->Widget());
    gtk_window_present(GTK_WINDOW(gtkWindow));
    return view->Widget();
  }

  // Declared before webBridge, which takes it in its initializer. Members are built in declaration
  // order, so the host exists by then.
  bridge::testing::FakeEditorHost host;
  bridge::WebBridge webBridge{host};
  bridge::Services services;
  std::unique_ptr<WebKitEngine> engine;
  std::shared_ptr<PlainWindow> window = std::make_shared<PlainWindow>();
  GtkWidget* gtkWindow = nullptr;
  std::shared_ptr<WebKitView> view;
  // Two loopback servers give two distinct origins: first is trusted, second is not.
  testing::LoopbackServer first, second;
};

TEST_F(BridgeE2E, TrustedPageCallsTheServices) {
  first.Serve("/calls", {.body = page(R"(<script>
    record('ping', lumeno.call('WebBridge.Ping'));
    record('process', lumeno.call('WebBridge.Process', {TemplateName: '发货单', ModelType: 'A4', Column: {b: '2', a: '<1>'}}));
    record('processEmpty', lumeno.call('WebBridge.Process'));
    record('wrongCase', lumeno.call('WebBridge.ping'));
    record('badArgument', lumeno.call('WebBridge.OpenEditor', {action: 5}));
    const early = new AbortController();
    early.abort('stopped early');
    record('preAborted', lumeno.callWith('WebBridge.OpenEditor', [{action: 'never'}], {signal: early.signal}));
    const late = new AbortController();
    record('aborted', lumeno.callWith('WebBridge.OpenEditor', [{action: 'abort me'}], {signal: late.signal}));
    window.abortLate = () => { late.abort(); return 'done'; };
    // One input window per document: a second is refused while the first is open.
    window.openSecond = () => { record('second', lumeno.call('WebBridge.OpenEditor', {action: 'second'})); return 'sent'; };
    window.openConfirm = () => {
      record('editor', lumeno.call('WebBridge.OpenEditor', {action: 'confirm me', payload: 'p'}, 'extra'));
      return 'sent';
    };
    results.frozen = Object.isFrozen(lumeno) && !delete window.lumeno;
  </script>)")});

  // Started before the page loads, so the log lines written while serving the Process calls are
  // caught.
  bridge::testing::CaptureStderr capture;
  GtkWidget* widget = open(first.Origin() + "/calls");
  // Only calls that settle without further action are awaited here. 'aborted', 'second' and
  // 'editor' are driven step by step below.
  Json results = waitForResults(widget, {"ping", "process", "processEmpty", "wrongCase", "badArgument", "preAborted"});
  EXPECT_EQ(results["ping"], J(R"({"ok":true,"value":"pong"})"));
  EXPECT_EQ(results["process"]["value"], J(R"({"ok":true,"message":"已处理: A4 / 发货单"})"));
  // The reply has the form "已处理: <ModelType> / <TemplateName>". With both fields missing, "A4 /
  // 发货单" becomes " / " with a space on each side of the slash.
  EXPECT_EQ(results["processEmpty"]["value"]["message"].Str(), "已处理:  / ");
  EXPECT_EQ(
      results["wrongCase"],
      J(R"({"ok":false,"name":"CallError","message":"method WebBridge.ping is not bound","method":"WebBridge.ping"})"));
  // Arguments are numbered from 1, and the error names the member and both the expected and the
  // found kind.
  EXPECT_EQ(results["badArgument"]["message"].Str(),
            "invalid argument 1: member \"action\": expected a string, found a number");
  // A signal aborted before the call rejects with the abort reason itself, a string, which the
  // recorder stores as reason.
  EXPECT_EQ(results["preAborted"], J(R"({"ok":false,"reason":"stopped early"})"));
  EXPECT_EQ(results["frozen"], J("true"));

  // One input window, "abort me"; the aborted-before-sending call opened none.
  ASSERT_TRUE(spinUntil([&] { return host.Opened() == 1; }));
  EXPECT_EQ(host.WaitForWindow(1).request.action, "abort me");
  // Still inside the one-window limit: 'aborted' holds window 1 open, so this request is refused.
  EXPECT_EQ(evaluate(widget, "openSecond()"), "sent");
  results = waitForResults(widget, {"second"});
  EXPECT_EQ(results["second"]["message"].Str(), "an input window is already open for this page");

  // Aborting after sending rejects the promise with an AbortError and makes the host receive a
  // close request for window 1.
  EXPECT_EQ(evaluate(widget, "abortLate()"), "done");
  results = waitForResults(widget, {"aborted"});
  EXPECT_EQ(results["aborted"]["name"].Str(), "AbortError");
  EXPECT_TRUE(spinUntil([&] { return host.CloseRequested(1); }));

  // With that window gone the page may open the next one.
  EXPECT_EQ(evaluate(widget, "openConfirm()"), "sent");
  ASSERT_TRUE(spinUntil([&] { return host.Opened() == 2; }));
  auto confirmWindow = host.WaitForWindow(2);
  EXPECT_EQ(confirmWindow.request.action, "confirm me");
  EXPECT_EQ(confirmWindow.request.payload, "p");
  // Answering with true and the typed text resolves the page's call with ok true and that text as
  // its message.
  confirmWindow.answer({true, "typed"});
  results = waitForResults(widget, {"editor"});
  EXPECT_EQ(results["editor"]["value"], J(R"({"ok":true,"message":"typed"})"));

  auto lines = bridge::testing::Unstamped(capture.Take());
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("收到的请求：发货单"));
  EXPECT_TRUE(
      has(R"(收到的请求：{"DataSetName":null,"TemplateName":"发货单","TemplateUrl":"","ParaHead":"","ParaValue":"",)"
          R"("Column":{"a":"\u003c1\u003e","b":"2"},"Data":null,"ModelType":"A4","SetPrinter":""})"));
  // This is the line from 'processEmpty', whose template name is empty.
  EXPECT_TRUE(has("收到的请求："));
}

// A worker that finishes while nobody iterates the UI loop (the application's loop has ended,
// or it is between iterations) must queue its reply for the UI thread: running the reply where
// it finished would drive the web view from the worker thread.
TEST_F(BridgeE2E, CallFinishedWhileTheLoopIsStoppedIsAnsweredByTheUiThread) {
  first.Serve("/late", {.body = page(R"(<script>
    record('editor', lumeno.call('WebBridge.OpenEditor', {action: 'late'}));
  </script>)")});
  GtkWidget* widget = open(first.Origin() + "/late");
  ASSERT_TRUE(spinUntil([&] { return host.Opened() == 1; }));

  // From here until Resume nothing iterates the UI loop, while the answer is produced on another
  // thread.
  uithread::Stop();
  auto window = host.WaitForWindow(1);
  std::atomic<bool> answered = false;
  // The thread is joined at once. answered being true shows that answer returned without needing
  // the stopped loop.
  std::thread([&] {
    window.answer({true, "late"});
    answered = true;
  }).join();
  EXPECT_TRUE(answered);
  // Once the loop runs again, the reply queued for the UI thread reaches the page, and
  // waitForResults spins until it does.
  uithread::Resume();

  Json results = waitForResults(widget, {"editor"});
  EXPECT_EQ(results["editor"]["value"], J(R"({"ok":true,"message":"late"})"));
}

TEST_F(BridgeE2E, OtherOriginsMayNotCall) {
  second.Serve("/landing", {.body = page(R"(<script>
    record('ping', lumeno.call('WebBridge.Ping'));
    record('editor', lumeno.call('WebBridge.OpenEditor', {action: 'x'}));
    record('large', lumeno.call('WebBridge.Process', {ParaValue: 'x'.repeat(900000)}));
  </script>)")});
  // The view is opened on a trusted URL but lands on the second origin. Every refusal below names
  // the origin of the loaded page, not the URL that was requested.
  first.Serve("/redirect", {.status = 302, .location = second.Origin() + "/landing"});
  GtkWidget* widget = open(first.Origin() + "/redirect");
  Json results = waitForResults(widget, {"ping", "editor", "large"});
  // The same refusal also covers the 900000-character call, so no size error is reported to this
  // page.
  std::string refusal = "this page (" + second.Origin() + ") may not call the application's native methods";
  EXPECT_EQ(results["ping"]["message"].Str(), refusal);
  EXPECT_EQ(results["editor"]["message"].Str(), refusal);
  EXPECT_EQ(results["large"]["message"].Str(), refusal);
  // The rejected call still carries the name of the method it tried.
  EXPECT_EQ(results["editor"]["method"].Str(), "WebBridge.OpenEditor");
  EXPECT_EQ(host.Opened(), 0u);

  // A cross-origin frame inside a trusted page finds no way to the native side.
  second.Serve("/frame", {.body = R"(<script>
    const handlers = window.webkit && window.webkit.messageHandlers;
    let parentDocument = 'blocked';
    try { parentDocument = typeof parent.document; } catch (error) {}
    parent.postMessage(JSON.stringify({runtime: typeof window.lumeno, handler: typeof (handlers && handlers.lumeno), parentDocument}), '*');
  </script>)"});
  first.Serve("/outer", {.body = page(R"(<script>
    window.addEventListener('message', (event) => { results.frame = JSON.parse(event.data); });
    record('ping', lumeno.call('WebBridge.Ping'));
  </script><iframe src=")" + second.Origin() +
                                      "/frame\"></iframe>")});
  // The trusted outer page is loaded in the same view, with the untrusted frame inside it.
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(widget), (first.Origin() + "/outer").c_str());
  results = waitForResults(widget, {"ping", "frame"});
  EXPECT_EQ(results["ping"]["value"].Str(), "pong");
  // The frame has no runtime object and no message handler, and cannot read the parent's document.
  EXPECT_EQ(results["frame"], J(R"({"runtime":"undefined","handler":"undefined","parentDocument":"blocked"})"));
}

// A page that goes around its runtime object: every message is answered, oversized ones with a
// clear error, and a page cannot keep input windows open or reset its document.
TEST_F(BridgeE2E, HostilePagesAreAnsweredWithinBounds) {
  first.Serve("/hostile", {.body = page(R"(<script>
    // Sends a request as the runtime object would, with a chosen id, and waits for its reply.
    const raw = (id, key, args) => new Promise((resolve) => {
      document.addEventListener('lumeno:reply', function listen(event) {
        const reply = JSON.parse(event.detail);
        if (reply.id !== id) return;
        document.removeEventListener('lumeno:reply', listen);
        resolve(reply);
      });
      document.dispatchEvent(new CustomEvent('lumeno:request',
        {detail: JSON.stringify({type: 'call', id, key, arguments: args})}));
    });
    record('tooLarge', lumeno.call('WebBridge.Process', {ParaValue: 'x'.repeat(2000000)}));
    record('rawTooLarge', raw(900001, 'WebBridge.Ping', ['"' + 'x'.repeat(1500000) + '"']));
    record('longAction', lumeno.call('WebBridge.OpenEditor', {action: 'a'.repeat(300000)}));
    record('editor', lumeno.call('WebBridge.OpenEditor', {action: 'first'}));
    window.dispatchEvent(new PageTransitionEvent('pageshow', {persisted: true}));
    setTimeout(() => {
      record('second', lumeno.call('WebBridge.OpenEditor', {action: 'second'}));
      record('sameId', raw(2, 'WebBridge.OpenEditor', [JSON.stringify({action: 'same id'})]));
      record('ping', lumeno.call('WebBridge.Ping'));
    }, 500);
  </script>)")});
  // The page that /hostile navigates to later, used to show that leaving the page closes its
  // window.
  first.Serve("/next", {.body = page("<script>record('ping', lumeno.call('WebBridge.Ping'));</script>")});
  GtkWidget* widget = open(first.Origin() + "/hostile");
  Json results = waitForResults(widget, {"tooLarge", "rawTooLarge", "longAction", "second", "sameId", "ping"});
  EXPECT_EQ(results["tooLarge"]["name"].Str(), "CallError");
  // Only the start of the message is fixed; the rest of it varies with the call.
  EXPECT_TRUE(results["tooLarge"]["message"].Str().starts_with("the call is too large")) << results["tooLarge"];
  // raw resolves with the whole reply object instead of rejecting, so the error appears under
  // value.
  EXPECT_TRUE(results["rawTooLarge"]["value"]["error"].Str().starts_with("the call is too large: "))
      << results["rawTooLarge"];
  // Limits are checked per field: 300000 characters against a maximum of 200, and both counts
  // appear in the message.
  EXPECT_EQ(results["longAction"]["message"].Str(),
            "invalid argument 1: action has 300000 characters, at most 200 are allowed");
  // Refused because the window opened for 'first' is still open.
  EXPECT_EQ(results["second"]["message"].Str(), "an input window is already open for this page");
  // A raw request that reuses the id of a call still in flight is answered with an error and not
  // treated as a new call.
  EXPECT_EQ(results["sameId"]["value"]["error"].Str(), "call 2 is still waiting for its reply");
  // The synthetic pageshow did not make the document a new one: its calls still go through.
  EXPECT_EQ(results["ping"]["value"].Str(), "pong");
  // Exactly one window reached the host: 'tooLarge' and 'longAction' were rejected before opening
  // one.
  ASSERT_EQ(host.Opened(), 1u);
  EXPECT_EQ(host.WaitForWindow(1).request.action, "first");

  // The first window still belongs to the page: leaving it closes the window.
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(widget), (first.Origin() + "/next").c_str());
  // The window opened for 'first' is closed once the page that owns it is left.
  EXPECT_TRUE(spinUntil([&] { return host.CloseRequested(1); }));
  EXPECT_EQ(waitForResults(widget, {"ping"})["ping"]["value"].Str(), "pong");
}

TEST_F(BridgeE2E, LeavingThePageCancelsItsCalls) {
  first.Serve("/waiting", {.body = page(R"(<script>
    record('editor', lumeno.call('WebBridge.OpenEditor', {action: 'stay'}));
    window.addEventListener('pageshow', (event) => { results.persisted = event.persisted; });
  </script>)")});
  first.Serve("/next", {.body = page("<script>record('ping', lumeno.call('WebBridge.Ping'));</script>")});
  GtkWidget* widget = open(first.Origin() + "/waiting");
  ASSERT_TRUE(spinUntil([&] { return host.Opened() == 1; }));
  // The request is kept, but no answer is ever given: the navigation below is what ends this call.
  auto stay = host.WaitForWindow(1);
  EXPECT_EQ(stay.request.action, "stay");

  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(widget), (first.Origin() + "/next").c_str());
  // The navigation cancelled the call's context: the call closed its window by itself.
  ASSERT_TRUE(spinUntil([&] { return host.CloseRequested(1); }));
  Json results = waitForResults(widget, {"ping"});
  EXPECT_EQ(results["ping"]["value"].Str(), "pong");
  // The editor call did not settle while the first page was still on screen.
  EXPECT_FALSE(results.Has("editor"));

  // Back to the first page: restored from the back-forward cache, it rejects what it waited for.
  webkit_web_view_go_back(WEBKIT_WEB_VIEW(widget));
  results = waitForResults(widget, {"persisted"});
  // The rejection checked below is only observable when the document is restored from the cache
  // and not reloaded.
  if (!(results["persisted"] == J("true"))) GTEST_SKIP() << "the engine reloaded the page instead of restoring it";
  results = waitForResults(widget, {"editor"});
  EXPECT_EQ(results["editor"]["message"].Str(), "the page was left before the call returned");
  EXPECT_EQ(results["editor"]["name"].Str(), "CallError");
  // The restored document got its own generation: it can call again.
  evaluate(widget, "record('afterRestore', lumeno.call('WebBridge.Ping')); 'sent'");
  EXPECT_EQ(waitForResults(widget, {"afterRestore"})["afterRestore"]["value"].Str(), "pong");
}

TEST_F(BridgeE2E, EventsWaitForTheDocumentAndSurviveThrowingListeners) {
  first.Serve("/events", {.body = page(R"(<script>
    results.got = [];
    lumeno.on('ERPReady', () => { throw new Error('listener failure'); });
    lumeno.on('ERPReady', (payload) => results.got.push('on:' + payload + ':' + document.readyState));
    const stop = lumeno.on('ERPReady', () => results.got.push('unsubscribed'));
    stop();
    lumeno.once('ERPReady', (payload) => results.got.push('once:' + payload));
    record('ready', lumeno.call('WebBridge.Ping'));
  </script>)")});
  GtkWidget* widget = open(first.Origin() + "/events");
  // Waiting for the ping confirms the page script has run and all listeners are registered before
  // any event is emitted.
  waitForResults(widget, {"ready"});
  // Payloads are JSON text, so "\"a\"" arrives at the listeners as the string a.
  ASSERT_TRUE(view->Emit("ERPReady", "\"a\""));
  ASSERT_TRUE(view->Emit("ERPReady", "\"b\""));
  // An event name the bridge does not know is refused, and the call reports it by returning false.
  EXPECT_FALSE(view->Emit("Unknown", "1"));
  // Polls until the three expected entries exist: one from each of the two events for the
  // remaining 'on' listener, plus one from 'once'.
  ASSERT_TRUE(spinUntil([&] {
    return evaluate(widget, "JSON.stringify(results.got)") != "[]" &&
           Json::Parse(evaluate(widget, "JSON.stringify(results.got)")).Size() == 3;
  }));
  Json got = Json::Parse(evaluate(widget, "JSON.stringify(results.got)"));
  // The throwing listener did not stop the ones after it. The removed listener never ran, 'once'
  // fired only for a, and both deliveries found the document complete.
  EXPECT_EQ(got, J(R"(["on:a:complete","once:a","on:b:complete"])"));
}

}  // namespace
}  // namespace web
