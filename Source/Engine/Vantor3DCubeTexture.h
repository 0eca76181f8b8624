// The cube texture: a ".ctx" description of six face textures copied into the faces of a cube
// in the device's default pool, so that it is built again after every device reset.
// Depends on the texture manager (which loads the face textures once) and the device.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "Engine/Vantor3DTexture.h"

class TVantor3D_Textures;

class TVantor3D_CubeTexture : public TVantor3D_Texture {
 public:
  // The manager loads the faces' textures into its own list.
  explicit TVantor3D_CubeTexture(TVantor3D_Textures& manager);

  // A size outside 0 to kMaxTextureSide fails with a log line and leaves the texture unloaded.
  bool LoadFromFile(const std::string& basePath, const std::string& name,
                    TSarvoScreen* screen) override;
  void Unload() override;
  Platform::GfxBaseTexture* StageTexture() const override { return Cube.get(); }
  void ReleaseDeviceTexture() override;
  void RestoreDeviceTexture() override;

  // Creates the cube and copies the six faces; nothing without a size.
  void BuildCube();
  // Level 0 of the named texture into the face, without scaling.
  void CopyCubeFace(int face, const std::string& name);

  TSarvoScreen* Screen = nullptr;
  std::int32_t Size = 0;
  std::array<std::string, 6> FaceNames;
  std::unique_ptr<Platform::GfxCubeTexture> Cube;

 private:
  TVantor3D_Textures& manager_;
};
