// The program's own loadable modules: code that links many large libraries (WebKit; the HTTP,
// signature and archive libraries of downloads) lives in modules beside the program, loaded the
// first time it is needed, so that a start maps, relocates and initialises none of those
// libraries. Both sides are built from the same sources in the same build; the version check keeps
// a program from using the module of another build (an update replaces the modules on disk while
// the old program still runs).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/error.h"

namespace lumeno {

// The module file beside the running program (the executable's real folder) when there is one
// there (the build tree, the release archive), else the installed one
// (<bindir>/../<libdir>/lumeno-tools/, found from the program's folder, so that an install moved
// as a whole, or a package unpacked into a folder, still finds its modules).
std::string ModuleBesideProgram(std::string_view fileName);

// Loads the module at `path`, checks that its `versionSymbol` (a `const char* ()`) names this
// program's version and that it has every entry point in `entries`, and logs "<what>已加载: <path>".
// The handle is for dlsym; the module stays loaded for the rest of the run. Errors are Chinese
// sentences that name the module by `what` ("网页组件").
Result<void*> LoadModule(const std::string& path, std::string_view what, const char* versionSymbol,
                         std::initializer_list<const char*> entries);

}  // namespace lumeno
