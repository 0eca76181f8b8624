#include "Engine/Vantor3DAttachList.h"

#include <gtest/gtest.h>

namespace {

TEST(AttachListTest, AnItemFollowsItsParentAtItsOffset) {
  TVantor3D_DefaultActor parent, item, untouched;
  parent.Position = {100, 0, 0};
  TVantor3D_AttachList list;
  list.Add({{0, 5, 0}, {0.5f, 0, 0}, &item, &parent});
  list.Add({{1, 1, 1}, {}, &untouched, nullptr});  // skipped: no parent
  list.UpdateAttachments();
  EXPECT_NEAR(item.Position.x, 100, 1e-5f);
  EXPECT_NEAR(item.Position.y, 5, 1e-5f);
  EXPECT_EQ(item.Rotation.x, 0.5f);
  EXPECT_EQ(untouched.Position.x, 0);

  // With the offset's own turn cancelled, the angles are a quarter turn in the x-y plane.
  parent.Rotation = {-0.5f, 0, 1.5707964f};
  list.UpdateAttachments();
  EXPECT_NEAR(item.Position.x, 95, 1e-4f);
  EXPECT_NEAR(item.Position.y, 0, 1e-4f);
  EXPECT_FLOAT_EQ(item.Rotation.z, 1.5707964f);
  EXPECT_EQ(item.Rotation.x, 0);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
