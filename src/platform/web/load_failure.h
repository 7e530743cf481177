// What kind of failure a main-frame load error is, from the error's domain, code and message.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/handles.h"

namespace web {

// The kind of a load error; nullopt when it is no failure to show: the user's own cancel (Escape,
// a new navigation) or a load turned into a download.
std::optional<ui::LoadFailureKind> ClassifyLoadError(std::string_view domain, int code, std::string_view message);

// A main-frame load the engine refused without a load error: asked to load `requested`, it
// shows an empty page ("about:blank") instead, as it does for a port it never connects to.
// Nullopt when `committed` is the page that was asked for.
std::optional<ui::LoadFailure> RefusedLoad(std::string_view requested, std::string_view committed);

// The host of an address for the failure panel; empty when it has none or cannot be read.
std::string HostOf(const char* uri);

}  // namespace web
