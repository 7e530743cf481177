// Merging imported projects: the three answers to taken names, fresh ids, one count.
#include <gtest/gtest.h>

#include "pages/project/project_merge.h"

namespace {

using appstate::ProjectEditState;
using pages::ImportChoice;

// Two stored projects are named "ERP"; of the imports only "ERP" is a taken name, so the count is
// 1, and the two "TMS" imports, which share a name only with each other, do not count.
TEST(ProjectMerge, EachChoiceTreatsTakenNamesItsWayAndGivesFreshIds) {
  const std::vector<ProjectEditState> stored = {{0, "ERP", "ERP", "", "", "https://old.example"},
                                                {7, "WMS", "WMS", "", "", "https://wms.example"},
                                                {3, "ERP", "ERP", "second", "", "https://other.example"}};
  const std::vector<ProjectEditState> imported = {{0, "ERP", "ERP-phone", "new", "", "https://new.example"},
                                                  {0, "TMS", "TMS", "", "", "https://tms.example"},
                                                  {0, "TMS", "TMS", "again", "", "https://tms2.example"}};
  EXPECT_EQ(pages::CountDuplicates(stored, imported), 1u);

  struct Case {
    ImportChoice choice;
    // How many imported projects MergeImported reports as taken in.
    std::size_t merged;
    std::vector<ProjectEditState> expected;
  };
  // SkipDuplicates drops the "ERP" import and adds both TMS with ids 8 and 9 (the highest stored
  // id 7 plus one, then on); AllNew adds all three as 8, 9 and 10.
  const Case cases[] = {
      {ImportChoice::SkipDuplicates,
       2,
       {stored[0],
        stored[1],
        stored[2],
        {8, "TMS", "TMS", "", "", "https://tms.example"},
        {9, "TMS", "TMS", "again", "", "https://tms2.example"}}},
      // Only the first stored project of the name is replaced, and it keeps its id.
      {ImportChoice::OverwriteDuplicates,
       3,
       {{0, "ERP", "ERP-phone", "new", "", "https://new.example"},
        stored[1],
        stored[2],
        {8, "TMS", "TMS", "", "", "https://tms.example"},
        {9, "TMS", "TMS", "again", "", "https://tms2.example"}}},
      {ImportChoice::AllNew,
       3,
       {stored[0],
        stored[1],
        stored[2],
        {8, "ERP", "ERP-phone", "new", "", "https://new.example"},
        {9, "TMS", "TMS", "", "", "https://tms.example"},
        {10, "TMS", "TMS", "again", "", "https://tms2.example"}}},
  };
  for (const Case& test : cases) {
    std::vector<ProjectEditState> projects = stored;
    EXPECT_EQ(pages::MergeImported(projects, imported, test.choice), test.merged);
    EXPECT_EQ(projects, test.expected) << static_cast<int>(test.choice);
  }

  // Into an empty store, fresh ids start at 0 and count up to 2.
  std::vector<ProjectEditState> empty;
  pages::MergeImported(empty, imported, ImportChoice::SkipDuplicates);
  ASSERT_EQ(empty.size(), 3u);
  EXPECT_EQ(empty[0].ID, 0);
  EXPECT_EQ(empty[2].ID, 2);
}

}  // namespace
