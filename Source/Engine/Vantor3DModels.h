// Skeletal models: a model holds a chain of bones, each moving positions of a mesh. Nothing in the
// program creates one, so the list stays empty; it exists so that clearing and the bone overlay
// have their meaning.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Vantor3DDefaultActor.h"

class TVantor3D_Bone : public TVantor3D_DefaultActor {
 public:
  struct VertexEntry {
    std::int32_t PositionIndex = 0;
    std::int32_t Unused = 0;
  };

  // Turns the bone a little (each angle by a random real in [0, 1) times 0.004, x, y, then z)
  // and brings its absolute transform up to date from its parent's, which must already be up to
  // date.
  void UpdateBone();

  float Length = 0;
  TVantor3D_Bone* Parent = nullptr;
  std::vector<VertexEntry> Vertices;
  TVector3 AbsolutePosition;
  TVector3 AbsoluteRotation;
  TVector3 AbsoluteScale;
};

class TVantor3D_Model : public TVantor3D_DefaultActor {
 public:
  int BoneCount() const { return static_cast<int>(Bones.size()); }
  void UpdateBones();
  void ClearBones();

  std::vector<std::unique_ptr<TVantor3D_Bone>> Bones;  // parents before children
  int MeshNumber = 0;
};

class TVantor3D_ModelList {
 public:
  int ModelCount() const { return static_cast<int>(Models.size()); }
  // Clears the model's bones and closes the gap; an index outside the list changes nothing.
  void DeleteModel(int index);
  // Deletes every model, each with its bones cleared first.
  void ClearModels();

  std::vector<std::unique_ptr<TVantor3D_Model>> Models;
};
