// The order of release versions: "v1.2.10" > "1.2.9", "1.0" < "1.0.0", "1.0.0-rc.1" < "1.0.0",
// build metadata after "+" ignored.
#pragma once

#include <compare>
#include <string_view>

namespace update {

std::strong_ordering CompareVersions(std::string_view left, std::string_view right);

}  // namespace update
