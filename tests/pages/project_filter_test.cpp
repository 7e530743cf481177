// The next free project id and the web key of a project.
#include <gtest/gtest.h>

#include "pages/project/project_filter.h"

namespace {

using appstate::ProjectEditState;

std::vector<ProjectEditState> sampleProjects() {
  return {
      {0, "总部 ERP", "ERP", "", "", ""}, {7, "Fleet", "TMS", "", "", ""}, {3, "移动采购", "ERP-phone", "", "", ""}};
}

TEST(ProjectFilter, NextIdAndWebKey) {
  EXPECT_EQ(pages::NextProjectID({}), 0);
  EXPECT_EQ(pages::NextProjectID(sampleProjects()), 8);
  std::vector<ProjectEditState> negative = {{-5, "a"}, {-9, "b"}};
  EXPECT_EQ(pages::NextProjectID(negative), -4);
  EXPECT_EQ(pages::WebKey(sampleProjects()[0]), "总部 ERP-0");
}

}  // namespace
