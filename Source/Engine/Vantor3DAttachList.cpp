/*
 * Places attached items by adding their offsets to the parent's transform and turning the result
 * about the parent. Entries run in list order, so a parent that is itself attached must come
 * before its followers, or they use its previous transform.
 */
#include "Engine/Vantor3DAttachList.h"

void TVantor3D_AttachList::UpdateAttachments() {
  for (const TVantor3D_Attachment& attachment : attachments_) {
    if (!attachment.Item || !attachment.Parent) continue;
    const TVantor3D_DefaultActor& parent = *attachment.Parent;
    TVector3 angles, position;
    VecAdd(parent.Rotation, attachment.RotationOffset, angles);
    VecAdd(parent.Position, attachment.PositionOffset, position);
    RotatePointAround(parent.Position, position, {-angles.x, angles.y, angles.z},
                      attachment.Item->Position);
    VecAdd(attachment.RotationOffset, parent.Rotation, attachment.Item->Rotation);
  }
}
