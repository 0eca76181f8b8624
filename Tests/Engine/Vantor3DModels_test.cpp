// Models and bones: the slow random turn of a bone, a child's joint at its parent's length, and
// the model list's deleting and clearing.
#include "Engine/Vantor3DModels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ModelsTest, BonesTurnSlowlyAndChildrenHangAtTheParentsLength) {
  TVantor3D_Model model;
  model.Bones.push_back(std::make_unique<TVantor3D_Bone>());
  model.Bones.push_back(std::make_unique<TVantor3D_Bone>());
  TVantor3D_Bone& root = *model.Bones[0];
  TVantor3D_Bone& child = *model.Bones[1];
  root.Length = 10;
  // The scales multiply, 2 times 3 giving 6 on y, but the root's scale does not stretch the joint,
  // which stays at 10 and not 20.
  root.Scale = {2, 2, 2};
  child.Parent = &root;
  child.Scale = {1, 3, 1};
  // The root stands before its child in Bones. The child builds on its parent's absolute values,
  // so a parent updated later would leave it one step behind, and the sum of rotations checked
  // below would not hold.
  model.UpdateBones();
  for (const float angle : {root.Rotation.x, root.Rotation.y, root.Rotation.z}) {
    EXPECT_GE(angle, 0);
    EXPECT_LT(angle, 0.004f);
  }
  // The root has turned by less than 0.004: the joint stays within a hair of (10, 0, 0).
  EXPECT_NEAR(child.AbsolutePosition.x, 10, 1e-3f);
  EXPECT_NEAR(child.AbsolutePosition.y, 0, 0.05f);
  EXPECT_EQ(child.AbsoluteScale.y, 6);
  EXPECT_FLOAT_EQ(child.AbsoluteRotation.x, child.Rotation.x + root.AbsoluteRotation.x);
}

TEST(ModelsTest, EachAngleGrowsByOneDrawOfTheGeneratorInOrder) {
  SetRandomSeed(12345);
  TVantor3D_Bone bone;
  bone.Rotation = {1, 2, 3};
  bone.UpdateBone();
  std::uint32_t seed = 12345;
  float expected[3] = {1, 2, 3};
  for (float& angle : expected) {
    // Repeats the generator: the unsigned product wraps at 32 bits, and the seed times 2^-32 lies
    // from 0 up to but not including 1, so a step stays below 0.004. Each draw advances the seed,
    // which fixes the order x, y, z.
    seed = seed * 134775813u + 1u;
    // The step is computed in double and narrowed once, since the results are compared exactly.
    angle += static_cast<float>(seed * 0x1p-32 * 0.004);
  }
  EXPECT_EQ(bone.Rotation.x, expected[0]);
  EXPECT_EQ(bone.Rotation.y, expected[1]);
  EXPECT_EQ(bone.Rotation.z, expected[2]);
  // An equal seed shows that the update made three draws and no more.
  EXPECT_EQ(GetRandomSeed(), seed);
  EXPECT_EQ(bone.AbsoluteRotation.z, bone.Rotation.z) << "a bone without a parent";
}

TEST(ModelsTest, AChildOfAnUnturnedParentAtTheOriginHangsAtItsLength) {
  TVantor3D_Bone parent, child;
  parent.Length = 10;
  // The absolute values are set by hand and the parent is not updated, as an update would add a
  // random turn and the joint would miss (10,0,0).
  parent.AbsolutePosition = {0, 0, 0};
  parent.AbsoluteRotation = {0, 0, 0};
  parent.AbsoluteScale = {1, 1, 1};
  child.Parent = &parent;
  child.Position = {5, 5, 5};  // a child's own position is not used
  child.UpdateBone();
  EXPECT_EQ(child.AbsolutePosition.x, 10);
  EXPECT_EQ(child.AbsolutePosition.y, 0);
  EXPECT_EQ(child.AbsolutePosition.z, 0);
}

TEST(ModelsTest, ClearingAndDeleting) {
  TVantor3D_ModelList list;
  list.ClearModels();
  EXPECT_EQ(list.ModelCount(), 0);
  for (int i = 0; i < 3; ++i) {
    list.Models.push_back(std::make_unique<TVantor3D_Model>());
    list.Models.back()->Bones.push_back(std::make_unique<TVantor3D_Bone>());
  }
  list.Models[1]->Name = "middle";
  list.DeleteModel(0);
  ASSERT_EQ(list.ModelCount(), 2);
  EXPECT_EQ(list.Models[0]->Name, "middle");
  // Two models remain, so index 2 is just past the end.
  list.DeleteModel(2);
  list.DeleteModel(-1);
  EXPECT_EQ(list.ModelCount(), 2) << "an index outside the list changes nothing";
  list.Models[0]->ClearBones();
  EXPECT_EQ(list.Models[0]->BoneCount(), 0);
  list.ClearModels();
  EXPECT_EQ(list.ModelCount(), 0);
}

}  // namespace
