// Items that follow other items: each attachment places its item at an offset from a parent,
// turned with the parent. Nothing in the program adds attachments; the engine updates the list
// every frame.
#pragma once

#include <vector>

#include "Engine/Vantor3DDefaultActor.h"

struct TVantor3D_Attachment {
  TVector3 PositionOffset;
  TVector3 RotationOffset;                   // radians
  TVantor3D_DefaultActor* Item = nullptr;    // not owned
  TVantor3D_DefaultActor* Parent = nullptr;  // not owned
};

class TVantor3D_AttachList {
 public:
  void Add(const TVantor3D_Attachment& attachment) { attachments_.push_back(attachment); }
  void Clear() { attachments_.clear(); }
  int Count() const { return static_cast<int>(attachments_.size()); }
  // Entries missing their item or their parent are skipped.
  void UpdateAttachments();

 private:
  std::vector<TVantor3D_Attachment> attachments_;
};

// The engine's list of running effects; nothing in the program adds to it.
class TVantor3D_Effects {
 public:
  int Count() const { return 0; }
};
