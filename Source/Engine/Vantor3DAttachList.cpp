/*
 * Places each attached item from its parent's present transform, in list order, so a parent that
 * is itself attached needs its own entry before those of its followers.
 */
#include "Engine/Vantor3DAttachList.h"

void TVantor3D_AttachList::UpdateAttachments() {
  for (const TVantor3D_Attachment& attachment : attachments_) {
    if (!attachment.Item || !attachment.Parent) continue;
    const TVantor3D_DefaultActor& parent = *attachment.Parent;
    const TVector3 angles = parent.Rotation + attachment.RotationOffset;
    RotatePointAround(parent.Position, parent.Position + attachment.PositionOffset,
                      {-angles.x, angles.y, angles.z}, attachment.Item->Position);
    attachment.Item->Rotation = attachment.RotationOffset + parent.Rotation;
  }
}
