#include "Engine/Vantor3DModels.h"

#include "Engine/Vantor3DUtils.h"

void TVantor3D_Bone::UpdateBone() {
  Rotation.x += static_cast<float>(RandomReal() * 0.004);
  Rotation.y += static_cast<float>(RandomReal() * 0.004);
  Rotation.z += static_cast<float>(RandomReal() * 0.004);
  if (!Parent) {
    AbsolutePosition = Position;
    AbsoluteRotation = Rotation;
    AbsoluteScale = Scale;
    return;
  }
  const TVantor3D_Bone& p = *Parent;
  const TVector3 joint{p.AbsolutePosition.x + p.Length, p.AbsolutePosition.y, p.AbsolutePosition.z};
  RotatePointAround(p.AbsolutePosition, joint,
                    {-p.AbsoluteRotation.x, p.AbsoluteRotation.y, p.AbsoluteRotation.z},
                    AbsolutePosition);
  AbsoluteRotation = Rotation + p.AbsoluteRotation;
  AbsoluteScale = Scaled(Scale, p.AbsoluteScale);
}

void TVantor3D_Model::UpdateBones() {
  for (const auto& bone : Bones) bone->UpdateBone();
}

void TVantor3D_Model::ClearBones() {
  // Parent links are plain pointers into this same list, so they are cut before the bones are
  // destroyed.
  for (const auto& bone : Bones) bone->Parent = nullptr;
  Bones.clear();
}

void TVantor3D_ModelList::DeleteModel(int index) {
  if (index < 0 || index >= ModelCount()) return;
  Models[index]->ClearBones();
  Models.erase(Models.begin() + index);
}

void TVantor3D_ModelList::ClearModels() {
  for (const auto& model : Models) model->ClearBones();
  Models.clear();
}
