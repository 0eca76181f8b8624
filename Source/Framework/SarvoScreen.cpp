// The screen component (see SarvoScreen.h).
#include "Framework/SarvoScreen.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <string>
#include <utility>

#include "Framework/SarvoHooks.h"

using Platform::GfxResult;

namespace {

// Codes the screen raises; the first three digits of the device codes are one short by design.
constexpr std::int64_t kNoGraphicsSystem = 0x82000001;
constexpr std::int64_t kNoCompatibleDevice = 0x8200003;
constexpr std::int64_t kCreationReportedFailure = 1;

// System codes are compared as their 32-bit results widened with the sign.
constexpr std::int64_t SystemCode(std::uint32_t result) {
  // Going through int32_t makes failure codes negative: 0x8007000E becomes -2147024882. The
  // screen's own codes are plain 64-bit constants and stay positive, 0x82000001 being 2181038081,
  // so a system code must pass through here before it can match the table.
  return static_cast<std::int32_t>(result);
}

// The codes the screen raises itself also say, after the code's own text, what a user of this
// build can do about them: what the graphics system and the devices need on Linux.
struct ErrorText {
  std::int64_t code;
  const char* text;
  const char* remedy = nullptr;
};

// Searched from the top by exact 64-bit code. An entry without a third string keeps a null remedy
// and shows its text alone.
const ErrorText kErrorTexts[] = {
    {0x82000001,
     "Could not initialize Direct3D. You may\nwant to check that the latest version of\nDirectX "
     "is correctly installed on your\nsystem.  Also make sure that this program\nwas compiled "
     "with header files that match\nthe installed DirectX DLLs.",
     "On Linux the video system (SDL2) could not\nstart. Check that a display is reachable\n"
     "(DISPLAY for X11, WAYLAND_DISPLAY for\nWayland), or name SDL's video driver with\n"
     "SDL_VIDEODRIVER (x11, wayland, offscreen)."},
    {0x8200003, "Could not find any compatible Direct3D\ndevices.",
     "On Linux no OpenGL 3.3 core context could\nbe made. Install an OpenGL driver: Mesa\n"
     "(Debian packages libgl1-mesa-dri, libgl1\nand libegl1) or your graphics card's own;\n"
     "glxinfo -B (package mesa-utils) shows\nwhich OpenGL version the driver offers."},
    {0x8200004,
     "This application cannot run in a desktop\nwindow with the current display settings.\n"
     "Please change your desktop settings to a\n16- or 32-bit display mode and re-run this\n"
     "application."},
    {0x82000005, "No hardware-accelerated Direct3D devices\nwere found."},
    {0x82000006,
     "This application requires functionality that is\nnot available on your Direct3D "
     "hardware\naccelerator."},
    {0x82000007, "Your Direct3D hardware accelerator cannot\nrender into a window."},
    {0x82000008,
     "Your Direct3D hardware accelerator cannot\nrender into a window with the current\n"
     "desktop display settings."},
    {0x82000009,
     "This application requires functionality that is\nnot available on your Direct3D "
     "hardware\naccelerator with the current desktop display\nsettings."},
    {0x8200000A,
     "A D3D object has a non-zero reference\ncount (meaning things were not properly\ncleaned "
     "up)."},
    {0x8200000C, "Could not reset the Direct3D device."},
    {SystemCode(0x8007000E), "Not enough memory."},
    {SystemCode(static_cast<std::uint32_t>(GfxResult::OutOfVideoMemory)),
     "Not enough video memory."},
};
constexpr const char* kGenericError = "Generic application error.";
constexpr const char* kWillExit = "This application will now exit.";
constexpr const char* kReferenceNote =
    "Switching to the reference rasterizer,\na software device that implements the entire\n"
    "Direct3D feature set, but runs very slowly.";

// A code absent from the table gets the generic text; kCreationReportedFailure (1) is such a code.
std::string ErrorTextOf(std::int64_t code) {
  for (const ErrorText& entry : kErrorTexts) {
    if (entry.code != code) continue;
    return entry.remedy ? std::string(entry.text) + "\n\n" + entry.remedy : entry.text;
  }
  return kGenericError;
}

// The box offers OK and Cancel, but the answer is dropped, so either button lets the caller carry
// on in the same way.
void ErrorBox(const std::string& text) {
  Platform::ShowMessageBox("Error", text, Platform::MessageKind::Error,
                           Platform::MessageButtons::OkCancel);
}

// The screen-space vertex of the 2D drawing: x, y, z, rhw, diffuse, u, v.
constexpr std::uint32_t kScreenVertexFormat = 0x144;
// Seven four-byte values make one vertex: 7 * 4 = 28 bytes. The stride must change together with
// the vertex format and the layout above.
constexpr std::uint32_t kScreenVertexStride = 28;
// Length in bytes, not in vertices: 32768 * 28 = 917504.
constexpr std::uint32_t kTwoDBufferLength = 32768 * kScreenVertexStride;

// The seventeen states of the framework's 2D drawing, in the order they are saved and set.
enum class TwoDStateKind { Render, FirstStage, FirstSampler };
// The three state enums are stored as plain numbers so that one table can hold them all; kind
// tells which enum to cast the number back to.
struct TwoDState {
  TwoDStateKind kind;
  std::uint32_t state;
  std::uint32_t defaultValue;
};

template <typename Value>
constexpr std::uint32_t Number(Value value) {
  return static_cast<std::uint32_t>(value);
}

using Platform::GfxBlend;
using Platform::GfxCull;
using Platform::GfxFillMode;
using Platform::GfxRenderState;
using Platform::GfxSamplerState;
using Platform::GfxTextureFilter;
using Platform::GfxTextureOp;
using Platform::GfxTextureStageState;
using Platform::GfxZBufferType;

constexpr TwoDState Render(GfxRenderState state, std::uint32_t value) {
  return {TwoDStateKind::Render, Number(state), value};
}
constexpr TwoDState Stage(GfxTextureStageState state, std::uint32_t value) {
  return {TwoDStateKind::FirstStage, Number(state), value};
}
constexpr TwoDState Sampler(GfxSamplerState state, std::uint32_t value) {
  return {TwoDStateKind::FirstSampler, Number(state), value};
}

// The position in this table is also the index into savedStates_, so saving and restoring must
// walk the same order. The array length comes from kTwoDStates in the header: adding a state means
// raising that constant too, and an array with too few entries would still compile, its tail
// filled with zeros.
const std::array<TwoDState, TSarvoScreen::kTwoDStates> kTwoDStateTable = {{
    Render(GfxRenderState::Lighting, 0),
    Render(GfxRenderState::LastPixel, 1),
    Render(GfxRenderState::CullMode, Number(GfxCull::None)),
    Render(GfxRenderState::ZEnable, Number(GfxZBufferType::True)),
    Render(GfxRenderState::AlphaBlendEnable, 1),
    Render(GfxRenderState::SrcBlend, Number(GfxBlend::SrcAlpha)),
    Render(GfxRenderState::DestBlend, Number(GfxBlend::InvSrcAlpha)),
    Render(GfxRenderState::DitherEnable, 0),
    Stage(GfxTextureStageState::ColorOp, Number(GfxTextureOp::Modulate)),
    Stage(GfxTextureStageState::ColorArg1, Platform::kGfxArgTexture),
    Stage(GfxTextureStageState::ColorArg2, Platform::kGfxArgDiffuse),
    Stage(GfxTextureStageState::AlphaOp, Number(GfxTextureOp::Modulate)),
    Stage(GfxTextureStageState::AlphaArg1, Platform::kGfxArgTexture),
    Stage(GfxTextureStageState::AlphaArg2, Platform::kGfxArgDiffuse),
    Sampler(GfxSamplerState::MagFilter, Number(GfxTextureFilter::None)),
    Sampler(GfxSamplerState::MinFilter, Number(GfxTextureFilter::None)),
    Render(GfxRenderState::FillMode, Number(GfxFillMode::Solid)),
}};

// The value is passed apart from the entry because restoring supplies a saved value while the
// defaults supply the entry's own. Stage and sampler entries act on index 0 alone.
void SetTwoDState(Platform::GfxDevice& device, const TwoDState& entry, std::uint32_t value) {
  switch (entry.kind) {
    case TwoDStateKind::Render:
      device.SetRenderState(static_cast<GfxRenderState>(entry.state), value);
      break;
    case TwoDStateKind::FirstStage:
      device.SetTextureStageState(0, static_cast<GfxTextureStageState>(entry.state), value);
      break;
    case TwoDStateKind::FirstSampler:
      device.SetSamplerState(0, static_cast<GfxSamplerState>(entry.state), value);
      break;
  }
}

std::uint32_t GetTwoDState(const Platform::GfxDevice& device, const TwoDState& entry) {
  switch (entry.kind) {
    case TwoDStateKind::Render:
      return device.GetRenderState(static_cast<GfxRenderState>(entry.state));
    case TwoDStateKind::FirstStage:
      return device.GetTextureStageState(0, static_cast<GfxTextureStageState>(entry.state));
    case TwoDStateKind::FirstSampler:
      return device.GetSamplerState(0, static_cast<GfxSamplerState>(entry.state));
  }
  // Reached only if kind holds none of the three enumerators; it gives the function a result on
  // that path.
  return 0;
}

}  // namespace

std::uint32_t PackARGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                       std::uint8_t alpha) {
  return Platform::GfxPackColor(alpha, red, green, blue);
}

// The bytes change places: 0x00FF8040 with alpha 255 gives red 0x40, green 0x80 and blue 0xFF,
// packed as 0xFF4080FF. The top byte of the input is ignored.
std::uint32_t ColorAlphaToARGB(std::uint32_t color, std::uint8_t alpha) {
  return PackARGB(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF, alpha);
}

// The size of the number alone decides: 0x000000FF is taken as red and gives 0xFFFF0000, while
// 0x80123456 passes through as it is. An ARGB value whose alpha is 0 therefore counts as a
// class-library color and comes back opaque with red and blue exchanged.
std::uint32_t ColorToARGB(std::uint32_t color) {
  return color <= 0xFFFFFF ? ColorAlphaToARGB(color, 255) : color;
}

TSarvoScreen::TSarvoScreen(Platform::Form* owner)
    : TSarvoScreen(owner, Platform::GfxSystem::Create()) {}

TSarvoScreen::TSarvoScreen(Platform::Form* owner, std::unique_ptr<Platform::GfxSystem> system)
    : TSarvoComponent(owner, TSarvoComponentKind::Screen) {
  // Every text format of the engine reads and writes reals with a decimal point.
  std::setlocale(LC_NUMERIC, "C");
  SetColor(ColorToARGB(0xFFFFFFFF));
  // Both handles start equal, so switching back to the previous window changes nothing until
  // SetWindow has been given another one.
  windowHandle_ = previousWindowHandle_ = owner != nullptr ? owner->Handle() : nullptr;
  system_ = std::move(system);
  // Kind 1 does not return, so the rest of the constructor, OnCreate included, can count on a
  // graphics system.
  if (!system_) ShowError(1, kNoGraphicsSystem);
  gammaRamp_ = Platform::GfxIdentityGammaRamp();
  Fire(OnCreate);
}

// ReleaseDevice comes before OnDestroy, so that handler no longer finds a device, and OnUnInit has
// already run if there was one. The window gets its old bounds last, once nothing draws into it.
TSarvoScreen::~TSarvoScreen() {
  Platform::ShowCursor(true);
  ReleaseDevice();
  Fire(OnDestroy);
  RestoreWindowRect();
}

// Calling an empty std::function throws, so an event nobody has set must be skipped here.
void TSarvoScreen::Fire(const TNotifyEvent& event) {
  if (event) event(this);
}

// Anything but 32 becomes 16, so 24 gives 16 too. The value is next read when the device
// parameters are filled; a live device is not touched.
void TSarvoScreen::Setbpp(int value) { bpp_ = value == 32 ? 32 : 16; }

void TSarvoScreen::SetRed(std::uint8_t value) {
  red_ = value;
  RepackColor();
}

void TSarvoScreen::SetGreen(std::uint8_t value) {
  green_ = value;
  RepackColor();
}

void TSarvoScreen::SetBlue(std::uint8_t value) {
  blue_ = value;
  RepackColor();
}

void TSarvoScreen::SetAlpha(std::uint8_t value) {
  alpha_ = value;
  RepackColor();
}

// The four channels and color_ hold the same color twice. The channel setters come through here
// and SetColor goes the other way, so neither form may be changed alone.
void TSarvoScreen::RepackColor() { color_ = PackARGB(red_, green_, blue_, alpha_); }

void TSarvoScreen::SetColor(std::uint32_t color) {
  color_ = color;
  alpha_ = Platform::GfxAlphaOf(color);
  red_ = Platform::GfxRedOf(color);
  green_ = Platform::GfxGreenOf(color);
  blue_ = Platform::GfxBlueOf(color);
}

void TSarvoScreen::GetDeviceParam(Platform::GfxPresentParameters& destination) const {
  destination = parameters_;
}

// The handle arrives by value, so passing previousWindowHandle_ swaps the two: with A current and
// B previous, the call leaves B current and A previous. A null current handle is not remembered as
// the previous one.
void TSarvoScreen::SetWindow(Platform::WindowHandle handle) {
  if (windowHandle_ != nullptr) previousWindowHandle_ = windowHandle_;
  windowHandle_ = handle;
}

void TSarvoScreen::SaveWindowRect() {
  if (windowHandle_ == nullptr) return;
  windowRect_ = Platform::WindowBounds(windowHandle_);
  windowRectSaved_ = true;
}

// The bounds go to whichever window is current now, which need not be the one they were read from.
// Without an earlier save nothing moves.
void TSarvoScreen::RestoreWindowRect() {
  if (!windowRectSaved_ || windowHandle_ == nullptr) return;
  Platform::SetWindowBounds(windowHandle_, windowRect_);
  Platform::ShowWindow(windowHandle_);
}

void TSarvoScreen::Initialize() {
  // ReleaseDevice also drops the graphics system when it had a device to release, so calling this
  // after it ends the program here.
  if (!system_) ShowError(1, kNoGraphicsSystem);
  // Taken before the device exists, so the bounds are those the window had before any full-screen
  // mode.
  SaveWindowRect();
  // When no device can be made, CreateDevice ends the program itself; a nonzero answer arrives
  // here when the device's capabilities could not be read.
  if (CreateDevice() != 0) {
    system_.reset();
    ShowError(1, kCreationReportedFailure);
  }
  Platform::ShowCursor(ShowMouseCursor);
  initialized_ = true;
}

// Writes the raised count back to the public field: 0 becomes 1 and stays 1 afterwards, while 3 is
// kept.
int TSarvoScreen::RaisedBackBufferCount() {
  BBCount = std::max(BBCount, 1);
  return BBCount;
}

void TSarvoScreen::FillCreationParameters() {
  using Platform::GfxFormat;
  using Platform::GfxPresentInterval;
  const bool modeOffered = SarvoDisplayModeSupported(Width, Height, bpp_);
  // Starts from fresh values so that nothing carries over from an earlier device.
  parameters_ = Platform::GfxPresentParameters{};
  if (FullScreen) {
    if (!modeOffered) Platform::Beep();
    // A full-screen mode that is not offered falls back to 800 x 600 after a beep. Only the
    // parameters change; the Width and Height fields keep what was asked for.
    parameters_.backBufferWidth = modeOffered ? Width : 800;
    parameters_.backBufferHeight = modeOffered ? Height : 600;
    parameters_.backBufferFormat = bpp_ == 16 ? GfxFormat::R5G6B5 : GfxFormat::A8R8G8B8;
    parameters_.backBufferCount = RaisedBackBufferCount();
    parameters_.presentationInterval =
        VSYNC ? GfxPresentInterval::One : GfxPresentInterval::Immediate;
  } else {
    parameters_.backBufferWidth = Width;
    parameters_.backBufferHeight = Height;
    parameters_.backBufferFormat = Platform::GfxCurrentDisplayFormat();
    parameters_.backBufferCount = 0;
    // VSYNC has no say in a window at creation; a later reset does apply it there.
    parameters_.presentationInterval = GfxPresentInterval::Default;
  }
  parameters_.swapEffect = Platform::GfxSwapEffect::Discard;
  parameters_.deviceWindow = windowHandle_;
  parameters_.windowed = !FullScreen;
  parameters_.enableAutoDepthStencil = ZBuffer;
  parameters_.autoDepthStencilFormat = GfxFormat::D24S8;
  parameters_.flags = Platform::kGfxPresentFlagDiscardDepthStencil;
}

// Edits the parameters left by creation instead of starting over: the swap effect, device window
// and depth-stencil settings carry over, so changing ZBuffer or the window handle takes a new
// device to show in them.
void TSarvoScreen::FillResetParameters() {
  using Platform::GfxFormat;
  parameters_.backBufferWidth = Width;
  parameters_.backBufferHeight = Height;
  if (FullScreen) {
    parameters_.backBufferFormat = bpp_ == 16 ? GfxFormat::R5G6B5 : GfxFormat::X8R8G8B8;
    parameters_.backBufferCount = RaisedBackBufferCount();
  } else {
    // The back buffer count is left alone: 0 after creation in a window, or the raised count after
    // leaving full screen.
    parameters_.backBufferFormat = Platform::GfxCurrentDisplayFormat();
  }
  parameters_.windowed = !FullScreen;
  parameters_.flags = Platform::kGfxPresentFlagDiscardDepthStencil;
  parameters_.fullScreenRefreshRate = 0;
  parameters_.presentationInterval =
      VSYNC ? Platform::GfxPresentInterval::One : Platform::GfxPresentInterval::Immediate;
}

// rmHardware pairs a hardware device with hardware vertex processing, rmSoftware a hardware device
// with software processing, and rmReference the reference device with software processing. A null
// device is the sign of failure; the result code is not consulted.
bool TSarvoScreen::TryCreateDevice(TRenderMode mode) {
  if (!system_) return false;
  const auto type =
      mode == rmReference ? Platform::GfxDeviceType::Reference : Platform::GfxDeviceType::Hardware;
  const auto processing = mode == rmHardware ? Platform::GfxVertexProcessing::Hardware
                                             : Platform::GfxVertexProcessing::Software;
  GfxResult result = GfxResult::Ok;
  device_ = system_->CreateDevice(type, processing, windowHandle_, parameters_, result);
  return device_ != nullptr;
}

// Dynamic usage goes with the default pool alone, in keeping with the Direct3D 9 rule that managed
// resources cannot be dynamic. Resources in the default pool must be gone before a reset, which is
// why ResetDevice drops the buffer and calls this again.
void TSarvoScreen::CreateVertexBuffer() {
  const bool defaultPool = Pool == plDefault;
  const std::uint32_t usage = defaultPool
                                  ? Platform::kGfxUsageDynamic | Platform::kGfxUsageWriteOnly
                                  : Platform::kGfxUsageWriteOnly;
  GfxResult result = GfxResult::Ok;
  vertexBuffer_ = device_->CreateVertexBuffer(
      kTwoDBufferLength, usage, kScreenVertexFormat,
      defaultPool ? Platform::GfxPool::Default : Platform::GfxPool::Managed, result);
}

int TSarvoScreen::CreateDevice() {
  if (device_) {
    // Only the device goes: the graphics system is needed for the new one.
    deviceCreated_ = initialized_ = false;
    ReleaseDeviceOnly();
  }
  FillCreationParameters();
  // Only rmHardware gets a second attempt. The fallback is written to RenderMode, so later
  // creations start directly with software processing.
  if (!TryCreateDevice(RenderMode)) {
    const bool retry = RenderMode == rmHardware;
    if (retry) {
      SarvoWriteLog("Unable to initialize in hardware mode: trying software mode!");
      RenderMode = rmSoftware;
    }
    if (!retry || !TryCreateDevice(rmSoftware)) {
      if (retry) SarvoWriteLog("Unable to initialize software mode!");
      system_.reset();
      // Kind 1 exits the program, so the return below is never reached.
      ShowError(1, kNoCompatibleDevice);
      return 1;
    }
  }
  caps_ = Platform::GfxCaps{};
  if (!Platform::GfxSucceeded(device_->GetDeviceCaps(caps_))) {
    device_.reset();
    system_.reset();
    return 1;
  }
  backBufferDesc_ = device_->BackBufferDesc();
  // Set before the components and OnInit are called, so that both find IsReady() true.
  deviceCreated_ = initialized_ = true;
  SetDefaultStates();
  CreateVertexBuffer();
  device_->SetFVF(kScreenVertexFormat);
  device_->SetStreamSource(0, vertexBuffer_.get(), 0, kScreenVertexStride);
  InitComponents();
  Fire(OnInit);
  return 0;
}

// Everything living on the device is let go before Reset and rebuilt after it. The 2D states are
// read first, while the device still holds them. OnUnInit runs with the device present but
// VertexBuffer() already null.
int TSarvoScreen::ResetDevice() {
  if (!device_) return 1;
  SaveStates();
  ReleaseComponents();
  vertexBuffer_.reset();
  Fire(OnUnInit);
  device_->SetTexture(0, nullptr);
  FillResetParameters();
  const GfxResult result = device_->Reset(parameters_);
  // On failure the components stay released and the vertex buffer stays absent until a later reset
  // succeeds. The readiness flags are not changed here, and the caller gets the nonzero result
  // code.
  if (!Platform::GfxSucceeded(result)) return static_cast<int>(result);
  Platform::ShowCursor(ShowMouseCursor);
  CreateVertexBuffer();
  RestoreStates();
  InitComponents();
  Fire(OnInit);
  return 0;
}

// IsReady() is false throughout the reset, even inside the OnInit handlers it fires. The answer is
// 0 whether or not the reset succeeded.
int TSarvoScreen::ToggleFullScreen() {
  deviceCreated_ = false;
  FullScreen = !FullScreen;
  if (ResetDevice() == 0) SarvoRestoreDeviceTextures();
  // Done before the handles are swapped, so the saved bounds go to the window that was current
  // during full screen.
  if (!FullScreen) RestoreWindowRect();
  SetWindow(previousWindowHandle_);
  // Ready again even after a failed reset (the next frame start retries it), but never
  // without a device to draw on.
  if (device_) deviceCreated_ = initialized_ = true;
  return 0;
}

void TSarvoScreen::BeginScene() {
  if (!device_) return;
  switch (device_->TestCooperativeLevel()) {
    case GfxResult::Ok:
      // A working device is not enough: without readiness no scene is opened, and Present then
      // does nothing for that frame.
      if (!IsReady()) return;
      device_->BeginScene();
      inScene_ = true;
      return;
    case GfxResult::DeviceNotReset:
      // Textures are released before the reset and restored only if it succeeds. The frame is
      // given up either way, so drawing starts again at the next call.
      SarvoReleaseDeviceTextures();
      if (!FullScreen) parameters_.backBufferFormat = Platform::GfxCurrentDisplayFormat();
      if (ResetDevice() == 0) SarvoRestoreDeviceTextures();
      return;
    default: return;  // lost: no scene until the device can be reset
  }
}

void TSarvoScreen::Clear(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                         std::uint8_t alpha) {
  if (!device_) return;
  // The depth buffer is cleared only when ZBuffer asks for one, since the device is created with
  // or without it by the same field.
  const std::uint32_t flags =
      ZBuffer ? Platform::kGfxClearTarget | Platform::kGfxClearZBuffer : Platform::kGfxClearTarget;
  device_->Clear(flags, PackARGB(red, green, blue, alpha), 1.0f, 0);
}

void TSarvoScreen::Present() {
  // Pairs with BeginScene: a frame whose scene never opened is neither ended nor shown.
  if (!inScene_) return;
  inScene_ = false;
  device_->EndScene();
  // The frame is read before it is shown because the Discard swap effect does not promise the back
  // buffer's contents afterwards. The slot is emptied before the receiver runs, so a receiver that
  // asks for another capture gets the following frame.
  if (presentCapture_) std::exchange(presentCapture_, nullptr)(device_->ReadBackBuffer());
  device_->Present();
}

// There is one slot: a second request before the next present replaces the first, and an empty
// function cancels it.
void TSarvoScreen::CaptureNextPresent(std::function<void(Platform::GfxPixels frame)> receiver) {
  presentCapture_ = std::move(receiver);
}

// Components and OnUnInit handlers run while the device still exists, so they can release what
// they made on it. The buffer goes before the device that made it, and clearing inScene_ keeps a
// later Present from using the missing device.
void TSarvoScreen::ReleaseDeviceOnly() {
  ReleaseComponents();
  Fire(OnUnInit);
  vertexBuffer_.reset();
  device_.reset();
  inScene_ = false;
}

void TSarvoScreen::ReleaseDevice() {
  deviceCreated_ = initialized_ = false;
  if (!device_) return;
  ReleaseDeviceOnly();
  system_.reset();
}

void TSarvoScreen::SaveStates() {
  if (!device_) return;
  for (int i = 0; i < kTwoDStates; ++i) {
    savedStates_[i] = GetTwoDState(*device_, kTwoDStateTable[i]);
  }
}

// Needs an earlier SaveStates: savedStates_ begins as zeros, and those would be written to the
// device as they are.
void TSarvoScreen::RestoreStates() {
  if (!device_) return;
  for (int i = 0; i < kTwoDStates; ++i) {
    SetTwoDState(*device_, kTwoDStateTable[i], savedStates_[i]);
  }
}

void TSarvoScreen::SetDefaultStates() {
  if (!device_) return;
  for (const TwoDState& entry : kTwoDStateTable) SetTwoDState(*device_, entry, entry.defaultValue);
}

// Runs after each creation and each successful reset, so the gamma ramp is sent again each time.
// Components are notified even when there is no device.
void TSarvoScreen::InitComponents() {
  if (device_) {
    device_->SetTexture(0, nullptr);
    device_->SetGammaRamp(gammaRamp_);
  }
  for (TSarvoComponent* component : ComponentsOf(Owner())) component->ScreenDeviceReady();
}

// The texture is unbound first, so stage 0 no longer refers to a texture that a component may be
// about to free.
void TSarvoScreen::ReleaseComponents() {
  if (device_) device_->SetTexture(0, nullptr);
  for (TSarvoComponent* component : ComponentsOf(Owner())) component->ScreenDeviceReleasing();
}

void TSarvoScreen::Notification(TSarvoComponent* component, TSarvoOperation operation) {
  TSarvoComponent::Notification(component, operation);
  if (operation != TSarvoOperation::Insert) return;
  const TSarvoComponentKind kind = component->Kind();
  // Only these two kinds are tied to the screen as they are inserted; others are left as they are,
  // and removals end at the base class's handling.
  if (kind == TSarvoComponentKind::Primitives || kind == TSarvoComponentKind::Video) {
    component->SetSarvoScreen(this);
  }
}

std::int32_t TSarvoScreen::ShowError(int kind, std::int64_t code) {
  Platform::ShowCursor(true);
  ErrorBox(ErrorTextOf(code));
  if (kind == 1) {
    ErrorBox(kWillExit);
    // std::exit does not unwind the stack, so a screen held by a local variable or on the heap is
    // not destroyed and its OnDestroy does not fire.
    std::exit(1);
  }
  if (kind == 2) ErrorBox(kReferenceNote);
  // Narrowing keeps the low 32 bits with their sign: 0x82000001 is answered as -2113929215.
  return static_cast<std::int32_t>(code);
}
