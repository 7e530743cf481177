// Manifest decoding.
#include <gtest/gtest.h>

#include "platform/update/manifest.h"

namespace update {
namespace {

// Top-level url, size and signature go into archive, and each delta's url, size and signature go
// into its download. Unknown members such as channel (an object) and mirrors (an array of numbers)
// are skipped without error.
TEST(Manifest, ReadsEveryMemberAndIgnoresUnknownOnes) {
  auto manifest = ParseManifest(R"({
    "version": "0.2.0", "notes": "# New", "date": "2026-12-01T08:00:00Z",
    "url": "https://updates.example/a.tar.gz", "size": 1234, "signature": "c2ln",
    "deltas": [{"from": "0.1.5", "url": "https://updates.example/p.tar.gz", "size": 55, "signature": "cA=="}],
    "previous": [{"version": "0.1.5", "url": "https://updates.example/o.tar.gz", "size": 9, "signature": "bw=="}],
    "channel": {"name": "stable"}, "mirrors": [1, 2]
  })");
  ASSERT_TRUE(manifest) << manifest.error().message;
  EXPECT_EQ(manifest->version, "0.2.0");
  EXPECT_EQ(manifest->notes, "# New");
  EXPECT_EQ(manifest->date, "2026-12-01T08:00:00Z");
  EXPECT_EQ(manifest->archive.url, "https://updates.example/a.tar.gz");
  EXPECT_EQ(manifest->archive.size, 1234);
  EXPECT_EQ(manifest->archive.signature, "c2ln");
  ASSERT_EQ(manifest->deltas.size(), 1u);
  EXPECT_EQ(manifest->deltas[0].from, "0.1.5");
  EXPECT_EQ(manifest->deltas[0].download.size, 55);
  ASSERT_EQ(manifest->previous.size(), 1u);
  EXPECT_EQ(manifest->previous[0].version, "0.1.5");
}

TEST(Manifest, RejectsMissingRequiredMembersWrongTypesAndBadJson) {
  // Each body fails for one reason: missing version, empty version, missing url, missing
  // signature, empty signature, numeric version, string size, deltas as an object, numeric delta
  // from, a top-level array, an unterminated object, and empty input.
  const char* bodies[] = {
      R"({"url": "https://u/a", "signature": "s"})",
      R"({"version": "", "url": "https://u/a", "signature": "s"})",
      R"({"version": "1.0", "signature": "s"})",
      R"({"version": "1.0", "url": "https://u/a"})",
      R"({"version": "1.0", "url": "https://u/a", "signature": ""})",
      R"({"version": 2, "url": "https://u/a", "signature": "s"})",
      R"({"version": "1.0", "url": "https://u/a", "signature": "s", "size": "12"})",
      R"({"version": "1.0", "url": "https://u/a", "signature": "s", "deltas": {}})",
      R"({"version": "1.0", "url": "https://u/a", "signature": "s", "deltas": [{"from": 1}]})",
      R"(["version"])",
      R"({"version": "1.0", "url": "https://u/a", "signature": "s")",
      "",
  };
  for (const char* body : bodies) EXPECT_FALSE(ParseManifest(body)) << body;
}

}  // namespace
}  // namespace update
