// The entry points of the web module (lumeno-web.so), as the program looks them up: plain C
// names, so that finding them does not depend on C++ name mangling. Both sides are built from the
// same sources in the same build; the version check keeps a program from using the module of
// another build (an update replaces the module on disk while the old program still runs).
#pragma once

#include "bridge/services.h"
#include "platform/update/update_view.h"
#include "platform/web/page_view.h"

namespace web::module {

inline constexpr const char* kFileName = "lumeno-web.so";

// The program version the module was built for.
inline constexpr const char* kVersionSymbol = "lumeno_web_module_version";
using VersionFunction = const char* (*)();

// A new engine; the caller owns it. On the UI thread.
inline constexpr const char* kNewEngineSymbol = "lumeno_web_new_engine";
using NewEngineFunction = Engine* (*)(const bridge::Services* services, const EngineOptions* options);

// A new update window, after the browsing data of the previous run is cleared (its page is the
// first web view of the run when no tab had one); the caller owns it. From any thread.
inline constexpr const char* kNewUpdateWindowSymbol = "lumeno_web_new_update_window";
using NewUpdateWindowFunction = update::UpdateWindow* (*)(update::AnswerCallback* onAnswer);

}  // namespace web::module
