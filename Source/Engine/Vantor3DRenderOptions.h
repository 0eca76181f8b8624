// The drawing switches that the scene renderer reads, engine options 0 to 9, with their values
// at creation. The engine object owns the record and the renderer reads it by reference.
// Depends on nothing.
#pragma once

struct TVantor3D_RenderOptions {
  bool Wireframe = false;
  bool Lighting = true;
  bool Textures = true;
  bool EditorIcons = false;
  bool SkyPass = false;
  bool BoneView = false;
  bool OctreeView = false;
  int MinFilter = 2;  // linear
  int MagFilter = 2;
  int MipFilter = 2;
};
