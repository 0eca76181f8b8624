// Render targets.
#include "Engine/Vantor3DRenderTarget.h"

#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DTextureAnimation.h"
#include "Engine/Vantor3DTextures.h"
#include "Framework/SarvoScreen.h"
#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Gfx/GfxTexture.h"
#include "Platform/Gfx/Image.h"

// Gives the engine a texture it can draw into, keeping size, name and script apart from the device
// memory so that the texture can be dropped and made again. LoadFromFile takes its settings from a
// script and CreateTarget from its caller; CreateTargetTexture checks the device, the size range
// and the shared budget before it asks for memory. Drawing is bracketed: BeginTarget remembers the
// device's old target and redirects it here, ClearTarget and EndTarget act only while the device
// still points here, and EndTarget puts the old target back.
TVantor3D_RenderTarget::TVantor3D_RenderTarget(TSarvoScreen* screen, TVantor3D_Textures& manager)
    : TVantor3D_Texture(tkRenderTarget, true), Screen(screen), manager_(manager) {}

TVantor3D_RenderTarget::~TVantor3D_RenderTarget() = default;

Platform::GfxDevice* TVantor3D_RenderTarget::Device() const {
  return Screen != nullptr ? Screen->Device() : nullptr;
}

Platform::GfxBaseTexture* TVantor3D_RenderTarget::StageTexture() const { return D3DTexture.get(); }

bool TVantor3D_RenderTarget::LoadFromFile(const std::string& basePath, const std::string& name,
                                          TSarvoScreen*) {
  Loaded = false;
  // Named before the script runs, so that a script naming its own file finds this target.
  Name = name;
  CreateAnimation();
  // A file that can't be read leaves the target named, with an empty script and not loaded. The
  // screen argument is ignored: Device() goes through the screen given to the constructor.
  const auto text = ReadTextureFile(basePath, name);
  if (!text) return false;
  try {
    Animation->LoadRTAnimation(*text);
  } catch (const EVantor3DConvertError& error) {
    WriteLog("Error in render target script " + name + ": " + error.what());
    return false;
  }
  // Loaded whatever the device gave: a target without its texture binds nothing and runs nothing.
  Loaded = true;
  LogTextureProgress("Render target texture loaded " + name);
  return true;
}

void TVantor3D_RenderTarget::Unload() {
  D3DTexture.reset();
  Loaded = false;
}

void TVantor3D_RenderTarget::ReleaseDeviceTexture() {
  D3DTexture.reset();
  Loaded = false;
}

void TVantor3D_RenderTarget::CreateTarget(std::int32_t width, std::int32_t height) {
  D3DTexture.reset();
  // The size is stored before the attempt and stays after a failure, so a later
  // RestoreDeviceTexture asks for the same size.
  Width = width;
  Height = height;
  if (CreateTargetTexture()) {
    Loaded = true;
    LogTextureProgress("Render target texture created");
  } else {
    Loaded = false;
    if (Vantor3DLogForm != nullptr) {
      Vantor3DLogForm->LogError("Failed to create render target texture");
    }
  }
}

std::uint64_t TVantor3D_RenderTarget::DeviceBytes() const {
  constexpr std::uint64_t kBytesPerTexel = 4 + 4;  // A8R8G8B8 and a 24-bit depth, 8-bit stencil
  if (Width <= 0 || Height <= 0) return 0;
  // Widened before multiplying: 32768 x 32768 x 8 is 2^33, too large for 32 bits. A 1024 x 1024
  // target comes to 8 MB.
  return static_cast<std::uint64_t>(Width) * static_cast<std::uint64_t>(Height) * kBytesPerTexel;
}

bool TVantor3D_RenderTarget::WithinBudget() const {
  const std::uint64_t total = manager_.RenderTargetBytes() + DeviceBytes();
  if (total <= manager_.RenderTargetBudget) return true;
  if (Vantor3DLogForm != nullptr) {
    constexpr std::uint64_t kMegabyte = std::uint64_t{1} << 20;
    // The total is rounded up and the budget down, so the message can't show two equal numbers:
    // one byte over a budget of 64 MB reads as 65 MB against 64 MB.
    Vantor3DLogForm->LogError("Render target " + Name + " of " + std::to_string(Width) + " x " +
                              std::to_string(Height) + " refused: render targets would take " +
                              std::to_string((total + kMegabyte - 1) / kMegabyte) +
                              " MB, more than the budget of " +
                              std::to_string(manager_.RenderTargetBudget / kMegabyte) + " MB");
  }
  return false;
}

bool TVantor3D_RenderTarget::CreateTargetTexture() {
  D3DTexture.reset();
  Platform::GfxDevice* device = Device();
  const bool sizeInRange = Platform::TextureSizeInRange(Width, Height);
  // The range test must come before the budget test: DeviceBytes gives 0 for a side below 1, which
  // would add nothing to the total, and the casts below need positive sides.
  if (device != nullptr && sizeInRange && WithinBudget()) {
    Platform::GfxResult result = Platform::GfxResult::Ok;
    D3DTexture = device->CreateRenderTargetTexture(static_cast<std::uint32_t>(Width),
                                                   static_cast<std::uint32_t>(Height),
                                                   Platform::GfxFormat::A8R8G8B8, result);
  }
  Loaded = D3DTexture != nullptr;
  return Loaded;
}

bool TVantor3D_RenderTarget::BeginTarget() {
  InScene = false;
  Platform::GfxDevice* device = Device();
  if (D3DTexture == nullptr || device == nullptr) return false;
  // A target is never read while it is drawn into.
  if (device->GetTexture(0) == D3DTexture.get()) manager_.SetTexture(-1);
  // There is room for one saved target, so a begin must be ended before the next begin of the same
  // object; otherwise it would save itself.
  savedTarget_ = device->GetRenderTarget();
  device->SetRenderTarget(D3DTexture.get());
  openedScene_ = !device->InScene();
  if (openedScene_) device->BeginScene();
  InScene = true;
  return true;
}

// The flag alone doesn't decide: if something else has since been set as the device's target,
// ClearTarget and EndTarget leave the device alone.
bool TVantor3D_RenderTarget::DrawingInto(const Platform::GfxDevice* device) const {
  return InScene && device != nullptr && D3DTexture != nullptr &&
         device->GetRenderTarget() == D3DTexture.get();
}

void TVantor3D_RenderTarget::EndTarget() {
  Platform::GfxDevice* device = Device();
  if (!DrawingInto(device)) return;
  // A scene that was already open at BeginTarget belongs to the caller and stays open.
  if (openedScene_) device->EndScene();
  openedScene_ = false;
  device->SetRenderTarget(savedTarget_);
  savedTarget_ = nullptr;
}

void TVantor3D_RenderTarget::ClearTarget() {
  Platform::GfxDevice* device = Device();
  if (!DrawingInto(device)) return;
  device->Clear(Platform::kGfxClearTarget | Platform::kGfxClearZBuffer,
                Platform::GfxColor(Base::PackColor(ClearColor)), 1.0f, 0);
}

void TVantor3D_RenderTarget::UpdateTarget(float frameTime) {
  if (D3DTexture != nullptr && Animation != nullptr) Animation->UpdateRTAnimation(frameTime);
}

void TVantor3D_RenderTarget::CreateAnimation() {
  Animation = std::make_unique<TVantor3D_RenderTargetAnimation>(*this);
}
