// The screen component: owns the program's graphics device, creates it with the fallback from
// hardware to software vertex processing, resets it after a loss, a resize or a switch between
// full screen and window, keeps the default states of the framework's 2D drawing and reports
// device errors in fixed message boxes (the fatal ones end the program with exit code 1).
// Depends on the platform's graphics device and application layer, and reaches the engine only
// through the framework hooks (log lines, the display-mode query, device textures).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Framework/SarvoComponent.h"
#include "Platform/App/Application.h"
#include "Platform/App/WindowHandle.h"
#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Gfx/GfxSystem.h"

enum TPoolType { plManaged, plDefault };
enum TRenderMode { rmHardware, rmReference, rmSoftware };

// alpha * 2^24 + red * 2^16 + green * 2^8 + blue.
std::uint32_t PackARGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);
// A class-library color (red in the low byte) of at most 0xFFFFFF becomes opaque ARGB; any
// larger value is returned unchanged.
std::uint32_t ColorToARGB(std::uint32_t color);
// The color's three bytes packed with the given alpha. This platform has no system color
// scheme, so a system color value contributes its low three bytes like any other.
std::uint32_t ColorAlphaToARGB(std::uint32_t color, std::uint8_t alpha);

class TSarvoScreen : public TSarvoComponent {
 public:
  using TNotifyEvent = std::function<void(TSarvoScreen* sender)>;

  // Makes the graphics system at once; without one the program ends with the error box of
  // 0x82000001. The second form takes the system to use (null stands for none).
  explicit TSarvoScreen(Platform::Form* owner);
  TSarvoScreen(Platform::Form* owner, std::unique_ptr<Platform::GfxSystem> system);
  ~TSarvoScreen() override;

  // Published properties that are plain fields.
  TPoolType Pool = plManaged;
  float ScaleX = 1;
  float ScaleY = 1;
  int CenterX = 0;
  int CenterY = 0;
  int OffsetX = 0;
  int OffsetY = 0;
  float Rotation = 0;
  bool ShowMouseCursor = true;
  TRenderMode RenderMode = rmSoftware;
  int Width = 800;
  int Height = 600;
  bool ZBuffer = true;
  bool FullScreen = false;
  bool VSYNC = false;
  bool BackBufferAccess = false;
  int BBCount = 0;  // raised to 1 whenever a full-screen device is made or reset

  TNotifyEvent OnCreate;  // fires in the constructor, so only a subclass can see it
  TNotifyEvent OnDestroy;
  TNotifyEvent OnInit;    // after the device is created or reset
  TNotifyEvent OnUnInit;  // before it is released or reset

  int bpp() const { return bpp_; }
  void Setbpp(int value);
  std::uint8_t Red() const { return red_; }
  std::uint8_t Green() const { return green_; }
  std::uint8_t Blue() const { return blue_; }
  std::uint8_t Alpha() const { return alpha_; }
  std::uint32_t Color() const { return color_; }
  void SetRed(std::uint8_t value);
  void SetGreen(std::uint8_t value);
  void SetBlue(std::uint8_t value);
  void SetAlpha(std::uint8_t value);
  void SetColor(std::uint32_t color);

  Platform::GfxDevice* Device() const { return device_.get(); }
  Platform::GfxSystem* System() const { return system_.get(); }
  Platform::GfxVertexBuffer* VertexBuffer() const { return vertexBuffer_.get(); }
  const Platform::GfxCaps& Caps() const { return caps_; }
  const Platform::GfxSurfaceDesc& BackBufferDesc() const { return backBufferDesc_; }
  void GetDeviceParam(Platform::GfxPresentParameters& destination) const;
  Platform::WindowHandle WindowHandle() const { return windowHandle_; }

  void SetWindow(Platform::WindowHandle handle);
  void Initialize();
  int CreateDevice();
  int ResetDevice();
  int ToggleFullScreen();
  bool IsReady() const { return deviceCreated_ && initialized_; }
  bool InScene() const { return inScene_; }
  void BeginScene();
  void Clear(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);
  void Present();
  // Hands the next presented frame, read back just before it is shown, to the receiver once:
  // screenshots and pixel tests see exactly what the player saw.
  void CaptureNextPresent(std::function<void(Platform::GfxPixels frame)> receiver);
  void ReleaseDevice();

  void SaveStates();
  void RestoreStates();
  void SetDefaultStates();
  void InitComponents();
  void ReleaseComponents();

  // The error box of a code; kind 1 ends the program, kind 2 adds the reference-device note.
  // Answers the code's low 32 bits.
  std::int32_t ShowError(int kind, std::int64_t code);

  static constexpr int kTwoDStates = 17;

 protected:
  void Notification(TSarvoComponent* component, TSarvoOperation operation) override;

 private:
  void Fire(const TNotifyEvent& event);
  void RepackColor();
  // Releases the device and what lives on it, keeping the graphics system.
  void ReleaseDeviceOnly();
  // One creation attempt of the given kind with the present parameters already filled.
  bool TryCreateDevice(TRenderMode mode);
  void FillCreationParameters();
  void FillResetParameters();
  void CreateVertexBuffer();
  int RaisedBackBufferCount();
  void SaveWindowRect();
  void RestoreWindowRect();

  std::unique_ptr<Platform::GfxSystem> system_;
  std::unique_ptr<Platform::GfxDevice> device_;
  std::unique_ptr<Platform::GfxVertexBuffer> vertexBuffer_;
  Platform::GfxGammaRamp gammaRamp_;
  std::array<std::uint32_t, kTwoDStates> savedStates_{};
  int bpp_ = 16;
  bool deviceCreated_ = false;
  bool initialized_ = false;
  Platform::WindowHandle windowHandle_ = nullptr;
  Platform::WindowHandle previousWindowHandle_ = nullptr;
  std::uint8_t alpha_ = 255;
  std::uint8_t red_ = 255;
  std::uint8_t green_ = 255;
  std::uint8_t blue_ = 255;
  std::uint32_t color_ = 0xFFFFFFFF;
  bool inScene_ = false;
  std::function<void(Platform::GfxPixels)> presentCapture_;
  Platform::GfxCaps caps_;
  Platform::GfxPresentParameters parameters_;
  Platform::GfxSurfaceDesc backBufferDesc_;
  bool windowRectSaved_ = false;
  Platform::Form::Rect windowRect_;
};
