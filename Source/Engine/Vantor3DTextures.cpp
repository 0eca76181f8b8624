// The texture manager.
#include "Engine/Vantor3DTextures.h"

#include <array>
#include <optional>
#include <utility>

#include "Base/TextRules.h"
#include "Engine/Vantor3DCubeTexture.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DMultiTexture.h"
#include "Engine/Vantor3DRenderTarget.h"
#include "Engine/Vantor3DShader.h"
#include "Engine/Vantor3DVideoTexture.h"
#include "Framework/SarvoScreen.h"
#include "Platform/Files/PathResolver.h"

using Platform::GfxRenderState;
using Platform::GfxTextureOp;
using Platform::GfxTextureStageState;

namespace {

// Keeps the list of textures and puts them on the device. A handle is an index into that list;
// loading picks the class from the file extension, and descriptions load the textures they name
// through the same path. Binding goes from SetTexture to one stage or to a description's stages,
// with a lightmap placed after the last one used. BoundTexture, LastStage, CurrentBlendMode and
// StageDefaultsSet mirror the device state to save calls, so changes to those states have to go
// through the manager. Init must run before textures are loaded, as it supplies the screen and
// shaders.
constexpr int kTextureStages = static_cast<int>(Platform::kGfxTextureStages);

// The lower-cased extension with its dot; empty when the last component has none.
std::string ExtensionOf(const std::string& name) {
  const std::size_t dot = name.find_last_of('.');
  const std::size_t separator = name.find_last_of("\\/");
  // A dot in a folder name does not count: "maps.old/wall" has no extension.
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return {};
  return Base::LowerCaseAscii(name.substr(dot));
}

// The kind a file extension loads as; none for formats this engine does not read.
std::optional<int> KindOfExtension(const std::string& extension) {
  static const std::array<std::pair<const char*, int>, 11> kKinds{{
      {".ntx", tkMulti},
      {".ctx", tkCube},
      {".rtx", tkRenderTarget},
      {".jpg", tkStatic},
      {".bmp", tkStatic},
      {".dib", tkStatic},
      {".png", tkStatic},
      {".tga", tkStatic},
      {".dds", tkStatic},
      {".avi", tkVideo},
      {".mpg", tkVideo},
  }};
  for (const auto& [known, kind] : kKinds) {
    // An exact comparison, which relies on ExtensionOf having lower-cased the text.
    if (extension == known) return kind;
  }
  return std::nullopt;
}

}  // namespace

TVantor3D_Textures::TVantor3D_Textures(std::string basePath) : BasePath(std::move(basePath)) {
  // Init puts the defaults in force.
  StageDefaultsSet = false;
}

TVantor3D_Textures::~TVantor3D_Textures() = default;

// The screen is stored first, because ResetStageStates reaches the device through it.
void TVantor3D_Textures::Init(TSarvoScreen* screen, TVantor3D_ShaderList* shaders) {
  Screen = screen;
  Shaders = shaders;
  if (Shaders != nullptr) Shaders->SetShaderScreen(screen);
  SetBlendMode(kBlendModeOff);
  ResetStageStates();
}

// Asked of the screen on each call and not kept, so no stale device pointer is held here. Null is
// a normal answer that callers test for.
Platform::GfxDevice* TVantor3D_Textures::Device() const {
  return Screen != nullptr ? Screen->Device() : nullptr;
}

// Entries are only appended, so handles stay valid until ClearTextures. A number with no class,
// such as 4, still takes a slot holding null, which is why the loops over the list test each
// entry.
std::int32_t TVantor3D_Textures::AddTexture(int kind) {
  std::unique_ptr<TVantor3D_Texture> texture;
  if (kind == tkStatic) texture = std::make_unique<TVantor3D_StaticTexture>();
  if (kind == tkMulti) texture = std::make_unique<TVantor3D_MultiTexture>(Shaders);
  if (kind == tkRenderTarget) texture = std::make_unique<TVantor3D_RenderTarget>(Screen, *this);
  if (kind == tkVideo) texture = std::make_unique<TVantor3D_VideoTexture>(Screen);
  if (kind == tkCube) texture = std::make_unique<TVantor3D_CubeTexture>(*this);
  Textures.push_back(std::move(texture));
  return Count() - 1;
}

// Null for a handle outside the list as well as for an empty slot, so -1 can be passed in freely.
TVantor3D_Texture* TVantor3D_Textures::TextureOf(std::int32_t handle) const {
  if (handle < 0 || handle >= Count()) return nullptr;
  return Textures[handle].get();
}

// The kind is checked before the cast, which does no check of its own.
TVantor3D_RenderTarget* TVantor3D_Textures::RenderTargetOf(std::int32_t handle) const {
  TVantor3D_Texture* texture = TextureOf(handle);
  return texture != nullptr && texture->Kind == tkRenderTarget
             ? static_cast<TVantor3D_RenderTarget*>(texture)
             : nullptr;
}

std::int32_t TVantor3D_Textures::FindOrAddRenderTarget(const std::string& name) {
  std::int32_t handle = FindTexture(name);
  if (handle == -1) {
    handle = AddTexture(tkRenderTarget);
    // Named at once, so that the next request for the same name finds this entry instead of adding
    // another.
    Textures[handle]->Name = name;
  }
  // The name may belong to a texture of another kind, which gives -1.
  return RenderTargetOf(handle) != nullptr ? handle : -1;
}

std::uint64_t TVantor3D_Textures::RenderTargetBytes() const {
  std::uint64_t bytes = 0;
  for (const auto& texture : Textures) {
    if (texture == nullptr || texture->Kind != tkRenderTarget) continue;
    const auto& target = static_cast<const TVantor3D_RenderTarget&>(*texture);
    // Targets that currently have no device texture take no memory and are left out.
    if (target.D3DTexture != nullptr) bytes += target.DeviceBytes();
  }
  return bytes;
}

// The first match in list order wins. An empty name would match a nameless entry, such as an image
// that failed to load.
std::int32_t TVantor3D_Textures::FindTexture(const std::string& name) const {
  for (std::int32_t handle = 0; handle < Count(); ++handle) {
    const TVantor3D_Texture* texture = Textures[handle].get();
    if (texture != nullptr && Base::EqualsIgnoringCase(texture->Name, name)) return handle;
  }
  return -1;
}

// Returns the handle of a texture already listed under this name, otherwise loads the file. -1
// means no name, no file, an unknown extension or a circular reference. A file that exists but
// fails to load still gets a handle, whose texture has Loaded false.
std::int32_t TVantor3D_Textures::LoadTexture(const std::string& name) {
  if (name.empty()) return -1;
  const std::string path = BasePath + name;
  const std::int32_t found = FindTexture(name);
  if (found != -1) return found;
  const auto resolved = Platform::ResolveExistingPath(BasePath, name);
  if (!resolved) {
    WriteLog("Error loading texture " + path + ", No such file or directory");
    return -1;
  }
  const std::optional<int> kind = KindOfExtension(ExtensionOf(path));
  if (!kind) {
    WriteLog("Unable to load texture " + path + ", unsupported file format!");
    return -1;
  }
  // The resolved and normalized path is the key, so two spellings of one file count as the same in
  // the check below.
  const std::string file = resolved->lexically_normal().string();
  // Loading a description or script can call back into LoadTexture. A file stays in this set until
  // its parts are done, so a.ntx naming b.ntx that names a.ntx stops here instead of recursing
  // without end.
  if (loading_.count(file) != 0) {
    WriteLog("Unable to load texture " + path + ", it names itself");
    return -1;
  }
  const std::int32_t handle = AddTexture(*kind);
  // Stays valid while nested loads grow the list, since the vector moves only the owning pointers
  // and not the textures.
  TVantor3D_Texture* texture = Textures[handle].get();
  loading_.insert(file);
  texture->LoadFromFile(BasePath, name, Screen);
  // The stage and frame names are known only after the description itself has been read.
  if (texture->Kind == tkMulti && texture->Loaded) LoadMultiTextureParts(handle);
  // Removed again so that the file can be loaded anew after ClearTextures.
  loading_.erase(file);
  return handle;
}

void TVantor3D_Textures::LoadMultiTextureParts(std::int32_t handle) {
  TVantor3D_Texture* texture = TextureOf(handle);
  if (texture == nullptr || texture->Kind != tkMulti) return;
  // The texture object stays where it is while the list grows below.
  auto& multi = static_cast<TVantor3D_MultiTexture&>(*texture);
  for (TVantor3D_TextureStage& stage : multi.Stages) {
    // A stage without its texture shows the list's first texture, as descriptions expect.
    const std::int32_t loaded = stage.TextureName.empty() ? 0 : LoadTexture(stage.TextureName);
    stage.TextureIndex = loaded == -1 ? 0 : loaded;
  }
  for (TVantor3D_TextureAnimation& frame : multi.Frames) {
    // Unlike a stage, a frame keeps -1 when its texture is missing, so it shows nothing rather
    // than the first texture.
    frame.TextureIndex = LoadTexture(frame.TextureName);
  }
}

// Follows animated descriptions to the texture they show now, without touching the binding state.
// The step limit ends circles: with two entries that name each other the loop runs three times and
// returns -1.
std::int32_t TVantor3D_Textures::ResolveFrameTexture(std::int32_t handle) const {
  for (std::int32_t steps = 0; steps <= Count(); ++steps) {
    const TVantor3D_Texture* texture = TextureOf(handle);
    if (texture == nullptr) return -1;
    const auto* multi = dynamic_cast<const TVantor3D_MultiTexture*>(texture);
    if (multi == nullptr || !multi->UseAnimation) return handle;
    handle = multi->CurrentFrameTexture;
  }
  return -1;
}

void TVantor3D_Textures::BindStageTexture(int stageNumber, Platform::GfxBaseTexture* texture) {
  if (Platform::GfxDevice* device = Device()) device->SetTexture(stageNumber, texture);
}

void TVantor3D_Textures::SetTexture(std::int32_t handle) {
  // An animated description binds its frame, which may itself be animated; a chain longer than
  // the list runs in a circle and unbinds.
  for (std::int32_t steps = 0;; ++steps) {
    // Skips the device calls for a repeated bind. An animated description is not skipped: with
    // handle 5 showing frame 7, BoundTexture ends as 7, so the next call with 5 goes through again
    // and picks up a changed frame.
    if (handle == BoundTexture) return;
    BoundTexture = handle;
    TVantor3D_Texture* texture = TextureOf(handle);
    if (texture == nullptr || steps > Count()) {
      UnbindAll();
      return;
    }
    if (!texture->Loaded) return;
    const auto* multi = dynamic_cast<const TVantor3D_MultiTexture*>(texture);
    if (multi == nullptr) {
      BindSingle(*texture);
      return;
    }
    if (!multi->UseAnimation) {
      BindMultiStages(*multi);
      return;
    }
    handle = multi->CurrentFrameTexture;
  }
}

// Only stage 0 loses its texture; the later stages are turned off by their color operation.
// LastStage of -1 makes a following lightmap go to stage 0.
void TVantor3D_Textures::UnbindAll() {
  BindStageTexture(0, nullptr);
  LastStage = -1;
  SetBlendMode(kBlendModeOff);
  ResetStageStates();
}

void TVantor3D_Textures::BindSingle(TVantor3D_Texture& texture) {
  // Switches off the later stages that a description or lightmap may have left on.
  ResetStageStates();
  Platform::GfxBaseTexture* deviceTexture = texture.StageTexture();
  // A render target is never read while drawing goes into it.
  const Platform::GfxDevice* device = Device();
  if (deviceTexture != nullptr && device != nullptr && device->GetRenderTarget() == deviceTexture) {
    deviceTexture = nullptr;
  }
  BindStageTexture(0, deviceTexture);
  // A render target without its device texture leaves the rest as it was.
  if (texture.Kind == tkRenderTarget && deviceTexture == nullptr) return;
  // A following lightmap goes to stage 1.
  LastStage = 0;
  // A video changes the texels of the one frame texture just bound.
  if (texture.Kind == tkVideo) static_cast<TVantor3D_VideoTexture&>(texture).RefreshFrame();
  SetBlendMode(0);
}

void TVantor3D_Textures::BindMultiStages(const TVantor3D_MultiTexture& texture) {
  // ZWrite set means the description is drawn without writing depth.
  SetBlendModeEx(texture.BlendMode, !texture.ZWrite, texture.AlphaTest);
  LastStage = kTextureStages - 1;
  bool disabledSeen = false;
  for (int n = 0; n < kTextureStages; ++n) {
    if (!disabledSeen && !texture.Stages[n].Enabled) {
      // LastStage is the stage before the first disabled one. With stages 0 and 1 enabled, 2
      // disabled and 3 enabled it is 1; with stage 0 disabled it is -1.
      LastStage = n - 1;
      disabledSeen = true;
    }
    // Disabled stages are applied too, so that settings left by the texture bound before do not
    // show through.
    ApplyStage(texture.Stages[n], n);
  }
}

// A negative lightmap means none. The lightmap takes the stage after LastStage, and LastStage
// itself is not moved, so another call for the same texture reuses that stage instead of climbing
// to the next.
void TVantor3D_Textures::SetTextureLightmap(std::int32_t handle, std::int32_t lightmap) {
  SetTexture(handle);
  if (lightmap < 0) return;
  TVantor3D_TextureStage stage;
  stage.Enabled = true;
  stage.TextureIndex = lightmap;
  stage.Operation = LastStage == -1 ? 0 : 2;  // alone it replaces the color, else doubles it
  stage.CoordSource = 5;
  ApplyStage(stage, LastStage + 1);
}

void TVantor3D_Textures::ApplyStage(const TVantor3D_TextureStage& stage, int stageNumber) {
  // A stage after the last one the device has (a lightmap after eight stages) has no effect.
  if (stageNumber < 0 || stageNumber >= kTextureStages) return;
  Platform::GfxDevice* device = Device();
  const auto setState = [device, stageNumber](GfxTextureStageState state, std::uint32_t value) {
    if (device != nullptr) device->SetTextureStageState(stageNumber, state, value);
  };
  if (stage.Enabled) {
    // A handle outside the list (a frame whose texture is missing) leaves the stage empty.
    const TVantor3D_Texture* texture = TextureOf(ResolveFrameTexture(stage.TextureIndex));
    if (texture == nullptr) {
      BindStageTexture(stageNumber, nullptr);
    } else if (texture->Kind != tkMulti) {
      BindStageTexture(stageNumber, texture->StageTexture());
    }
    // An unknown operation number leaves the color operation that was in force.
    if (const auto operation = TextureStageColorOp(stage.Operation)) {
      setState(GfxTextureStageState::ColorOp, static_cast<std::uint32_t>(*operation));
    }
    if (TextureStageUsesBumpMatrix(stage.Operation)) {
      // State values are 32-bit integers, so the floats are passed as their bit patterns: 1.0 goes
      // as 0x3F800000, not as 1.
      setState(GfxTextureStageState::BumpEnvMat00, Platform::GfxFloatBits(stage.Mat00));
      setState(GfxTextureStageState::BumpEnvMat01, Platform::GfxFloatBits(stage.Mat01));
      setState(GfxTextureStageState::BumpEnvMat10, Platform::GfxFloatBits(stage.Mat10));
      setState(GfxTextureStageState::BumpEnvMat11, Platform::GfxFloatBits(stage.Mat11));
      setState(GfxTextureStageState::BumpEnvLScale, Platform::GfxFloatBits(stage.Scale));
      setState(GfxTextureStageState::BumpEnvLOffset, Platform::GfxFloatBits(stage.Offset));
    }
    if (const auto coordIndex = TextureStageCoordIndex(stage.CoordSource)) {
      setState(GfxTextureStageState::TexCoordIndex, *coordIndex);
    }
  } else {
    setState(GfxTextureStageState::ColorOp, static_cast<std::uint32_t>(GfxTextureOp::Disable));
    setState(GfxTextureStageState::AlphaOp, static_cast<std::uint32_t>(GfxTextureOp::Disable));
  }
  // The device now differs from the defaults, so the next ResetStageStates has to write them
  // again.
  StageDefaultsSet = false;
}

void TVantor3D_Textures::ResetStageStates() {
  // Saves the whole set of device calls when single textures are bound one after another, as long
  // as ApplyStage has not run in between.
  if (StageDefaultsSet) return;
  if (Platform::GfxDevice* device = Device()) {
    const auto op = [](GfxTextureOp operation) { return static_cast<std::uint32_t>(operation); };
    device->SetTextureStageState(0, GfxTextureStageState::TexCoordIndex, 0);
    device->SetTextureStageState(0, GfxTextureStageState::ColorOp, op(GfxTextureOp::Modulate));
    device->SetTextureStageState(0, GfxTextureStageState::ColorArg1, Platform::kGfxArgTexture);
    device->SetTextureStageState(0, GfxTextureStageState::AlphaOp, op(GfxTextureOp::SelectArg1));
    device->SetTextureStageState(0, GfxTextureStageState::AlphaArg1, Platform::kGfxArgTexture);
    for (std::uint32_t stage = 1; stage < Platform::kGfxTextureStages; ++stage) {
      device->SetTextureStageState(stage, GfxTextureStageState::ColorOp, op(GfxTextureOp::Disable));
      // The arguments are set even for disabled stages, because ApplyStage sets operations but no
      // arguments and relies on these.
      device->SetTextureStageState(stage, GfxTextureStageState::ColorArg1,
                                   Platform::kGfxArgTexture);
      device->SetTextureStageState(stage, GfxTextureStageState::AlphaArg1,
                                   Platform::kGfxArgTexture);
    }
  }
  StageDefaultsSet = true;
}

// Alpha test and depth writes are set on each call, also when blending is turned off. Blend
// factors are written only for a real mode.
void TVantor3D_Textures::SetBlendModeEx(std::int32_t mode, bool depthWrites, bool alphaTest) {
  Platform::GfxDevice* device = Device();
  const auto setState = [device](GfxRenderState state, std::uint32_t value) {
    if (device != nullptr) device->SetRenderState(state, value);
  };
  setState(GfxRenderState::AlphaTestEnable, alphaTest ? 1 : 0);
  setState(GfxRenderState::ZWriteEnable, depthWrites ? 1 : 0);
  if (mode == kBlendModeOff) {
    setState(GfxRenderState::AlphaBlendEnable, 0);
    CurrentBlendMode = kBlendModeOff;
    return;
  }
  // Between two modes the enable state stays as it is.
  if (CurrentBlendMode == kBlendModeOff) setState(GfxRenderState::AlphaBlendEnable, 1);
  const TVantor3D_BlendFactors factors = BlendFactorsOf(mode);
  setState(GfxRenderState::SrcBlend, static_cast<std::uint32_t>(factors.source));
  setState(GfxRenderState::DestBlend, static_cast<std::uint32_t>(factors.destination));
  CurrentBlendMode = mode;
}

void TVantor3D_Textures::ReadTextureSection(std::string_view block) {
  // The new entry is a static texture by construction, which makes the cast valid. Each section
  // adds its own entry, even if its name is already in the list.
  auto& texture = static_cast<TVantor3D_StaticTexture&>(*Textures[AddTexture(tkStatic)]);
  texture.ReadMapSection(block, Screen);
}

// Textures added during the pass are reached as well, since the count is read again on each turn.
void TVantor3D_Textures::UpdateTextures(float frameTime) {
  // Indexed, since an animation may add textures while it runs.
  for (std::int32_t handle = 0; handle < Count(); ++handle) {
    if (TVantor3D_Texture* texture = Textures[handle].get()) texture->UpdateTexture(frameTime);
  }
}

// Goes from last to first and leaves null in each slot until the list is emptied, so a lookup in
// between finds nothing rather than a destroyed texture. Shaders go last, since multi textures are
// created with a pointer to the shader list.
void TVantor3D_Textures::ClearTextures() {
  for (std::int32_t handle = Count() - 1; handle >= 0; --handle) {
    if (Textures[handle] != nullptr) Textures[handle]->Unload();
    Textures[handle].reset();
  }
  Textures.clear();
  if (Shaders != nullptr) Shaders->ClearShaders();
}

// The first half of a device reset; the list and its handles stay as they are, so callers keep
// theirs across it.
void TVantor3D_Textures::ReleaseDeviceTextures() {
  for (std::int32_t handle = 0; handle < Count(); ++handle) {
    if (TVantor3D_Texture* texture = Textures[handle].get()) texture->ReleaseDeviceTexture();
  }
}

// The second half, to be called once the device works again; it visits the textures in the same
// order as the release.
void TVantor3D_Textures::RestoreDeviceTextures() {
  for (std::int32_t handle = 0; handle < Count(); ++handle) {
    if (TVantor3D_Texture* texture = Textures[handle].get()) texture->RestoreDeviceTexture();
  }
}
