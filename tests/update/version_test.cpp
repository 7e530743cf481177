// Version order.
#include <gtest/gtest.h>

#include "platform/update/version.h"

namespace update {
namespace {

TEST(VersionOrder, ComparesReleasesAndPreReleases) {
  struct Case {
    const char* left;
    const char* right;
    int want;  // -1 less, 0 equal, 1 greater
  };
  // The cases cover a leading v, a missing third part ranking lower, pre-releases below their
  // release, numeric pre-release parts compared as numbers, numbers sorting before words, build
  // metadata ignored, leading zeros, and numbers too large for 64 bits.
  const Case cases[] = {
      {"v1.2.10", "1.2.9", 1},
      {"1.0", "1.0.0", -1},
      {"1.0.0", "1.0.0-rc.1", 1},
      {"1.0.0-beta.2", "1.0.0-beta.10", -1},
      {"1.0.0-1", "1.0.0-a", -1},
      {"1.0.0+5", "1.0.0", 0},
      {"v0.1.5", "0.1.5", 0},
      {"0.1.05", "0.1.5", 0},
      {"0.1.10", "0.1.9", 1},
      {"1.10", "1.9a", -1},
      {"1.b", "1.a", 1},
      {"1.0.0-rc.1+build.7", "1.0.0-rc.1", 0},
      {"99999999999999999999.0", "99999999999999999998.9", 1},
      {"1.0.0-rc.1", "1.0.0-rc", 1},
  };
  for (const Case& test : cases) {
    auto order = CompareVersions(test.left, test.right);
    // Only the sign of CompareVersions matters, so any negative or positive result is folded to -1
    // or 1.
    int got = order < 0 ? -1 : order > 0 ? 1 : 0;
    EXPECT_EQ(got, test.want) << test.left << " vs " << test.right;
    // Each case is checked again with the sides swapped, expecting the negated result.
    auto mirrored = CompareVersions(test.right, test.left);
    EXPECT_EQ(mirrored < 0 ? -1 : mirrored > 0 ? 1 : 0, -test.want) << test.right << " vs " << test.left;
  }
}

}  // namespace
}  // namespace update
