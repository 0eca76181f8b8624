#include "Engine/Vantor3DModels.h"

#include <gtest/gtest.h>

namespace {

TEST(ModelsTest, BonesTurnSlowlyAndChildrenHangAtTheParentsLength) {
  TVantor3D_Model model;
  model.Bones.push_back(std::make_unique<TVantor3D_Bone>());
  model.Bones.push_back(std::make_unique<TVantor3D_Bone>());
  TVantor3D_Bone& root = *model.Bones[0];
  TVantor3D_Bone& child = *model.Bones[1];
  root.Length = 10;
  root.Scale = {2, 2, 2};
  child.Parent = &root;
  child.Scale = {1, 3, 1};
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

TEST(ModelsTest, ClearingAndDeleting) {
  TVantor3D_ModelList list;
  list.ClearModels();
  for (int i = 0; i < 3; ++i) list.Models.push_back(std::make_unique<TVantor3D_Model>());
  list.Models[1]->Name = "middle";
  list.DeleteModel(0);
  EXPECT_EQ(list.Models[0]->Name, "middle");
  list.ClearModels();
  EXPECT_EQ(list.ModelCount(), 0);
}

}  // namespace
