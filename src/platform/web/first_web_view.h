// What must happen once per run before the first web view exists (a tab's, a web window's or the
// update window's): the browsing data of the previous run is cleared, so no page ever sees it.
// Nothing of the web engine (its network session, its processes) is started before that moment.
#pragma once

namespace web {

// The first call of a run clears every kind of browsing data of the default network session and
// waits for it (a failure is logged as "清理缓存失败: …", shown as a notice, and the run goes
// on); later calls return at once. From any thread; the work runs on the UI thread.
void BeforeFirstWebView();

}  // namespace web
