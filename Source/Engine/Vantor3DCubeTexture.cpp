// Cube textures.
#include "Engine/Vantor3DCubeTexture.h"

#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DTextureDescriptions.h"
#include "Engine/Vantor3DTextures.h"
#include "Framework/SarvoScreen.h"
#include "Platform/Gfx/GfxTextureLoad.h"
#include "Platform/Gfx/Image.h"

// The manager is held by reference and used again on each rebuild, so it must outlive the texture.
TVantor3D_CubeTexture::TVantor3D_CubeTexture(TVantor3D_Textures& manager)
    : TVantor3D_Texture(tkCube, false), manager_(manager) {}

bool TVantor3D_CubeTexture::LoadFromFile(const std::string& basePath, const std::string& name,
                                         TSarvoScreen* screen) {
  // The screen is kept because RestoreDeviceTexture rebuilds from Screen, Size and FaceNames
  // alone, without reading the file again.
  Screen = screen;
  Loaded = false;
  // The manager has found the file; one that has gone since loads nothing.
  const auto text = ReadTextureFile(basePath, name);
  if (!text) return false;
  const TVantor3D_CubeDescription description = ReadCubeDescription(*text);
  // A description without a size is a cube without faces.
  if (description.Size != 0 && !Platform::TextureSizeInRange(description.Size, description.Size)) {
    WriteLog("Unable to load texture " + name + ", cube size " + std::to_string(description.Size) +
             " is outside 0 to " + std::to_string(Platform::kMaxTextureSide));
    return false;
  }
  Size = description.Size;
  FaceNames = description.FaceNames;
  // Set before BuildCube, which returns at once for size 0 and would otherwise leave a cube
  // without faces marked as not loaded.
  Loaded = true;
  Name = name;
  BuildCube();
  LogTextureProgress("Cube texture loaded " + name);
  return true;
}

void TVantor3D_CubeTexture::Unload() {
  Cube.reset();
  Loaded = false;
  // With the size at 0, a later RestoreDeviceTexture builds nothing.
  Size = 0;
}

void TVantor3D_CubeTexture::BuildCube() {
  if (Size == 0) return;
  Loaded = false;
  // The old cube is let go before the new one is requested, so the two never exist together.
  Cube.reset();
  Platform::GfxDevice* device = Screen != nullptr ? Screen->Device() : nullptr;
  if (device != nullptr && Size > 0) {
    Platform::GfxResult result = Platform::GfxResult::Ok;
    Cube = device->CreateCubeTexture(Size, 1, Platform::kGfxUsageRenderTarget,
                                     Platform::GfxFormat::A8R8G8B8, Platform::GfxPool::Default,
                                     result);
  }
  // A cube the device refused copies no face and still counts as loaded.
  if (Cube != nullptr) {
    // The position in FaceNames is the face number, cast directly to GfxCubeFace, so the order of
    // the names must match that enumeration.
    for (int face = 0; face < static_cast<int>(FaceNames.size()); ++face) {
      CopyCubeFace(face, FaceNames[face]);
    }
  }
  Loaded = true;
}

void TVantor3D_CubeTexture::CopyCubeFace(int face, const std::string& name) {
  const TVantor3D_Texture* source = manager_.TextureOf(manager_.LoadTexture(name));
  if (source == nullptr || Cube == nullptr) return;
  // Other kinds, such as another cube, are left out, and their face stays uncopied.
  const bool copiable =
      source->Kind == tkStatic || source->Kind == tkRenderTarget || source->Kind == tkVideo;
  Platform::GfxBaseTexture* texels = copiable ? source->StageTexture() : nullptr;
  // A source without a device texture at this moment is skipped, so after a device reset the face
  // textures need to be restored before the cube.
  if (texels == nullptr) return;
  WriteLog("Copied surface!!");
  Platform::CopyIntoCubeFace(*Cube, static_cast<Platform::GfxCubeFace>(face),
                             Platform::ReadTextureLevel(*texels, 0));
}

// Unlike Unload, this keeps Size, FaceNames and Loaded, so that the cube can be built again.
void TVantor3D_CubeTexture::ReleaseDeviceTexture() {
  if (Cube == nullptr) return;
  Cube.reset();
  LogTextureProgress("Cube Texture released: " + Name);
}

void TVantor3D_CubeTexture::RestoreDeviceTexture() {
  BuildCube();
  LogTextureProgress("CUBE FOUND: " + Name);
}
