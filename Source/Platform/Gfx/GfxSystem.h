// The graphics system, which stands where the Direct3D object stood: it starts SDL's video
// subsystem, answers for the display adapter and makes devices. Depends on SDL2 (in its source)
// and GfxDevice.
#pragma once

#include <memory>
#include <string>

#include "Platform/App/WindowHandle.h"
#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Gfx/GfxTypes.h"

namespace Platform {

// The format of the display's current mode: R5G6B5 on a 16-bit desktop, else X8R8G8B8.
GfxFormat GfxCurrentDisplayFormat();

class GfxSystem {
 public:
  // Null when the video subsystem cannot start.
  static std::unique_ptr<GfxSystem> Create();
  virtual ~GfxSystem();
  GfxSystem(const GfxSystem&) = delete;
  GfxSystem& operator=(const GfxSystem&) = delete;

  std::unique_ptr<GfxDevice> CreateDevice(GfxDeviceType type, GfxVertexProcessing processing,
                                          WindowHandle focusWindow,
                                          GfxPresentParameters& parameters, GfxResult& result);
  // The description of the adapter that the last device was made on, or before the first device
  // the adapter a device would be made on; false when none can be found.
  bool AdapterDescription(std::string& description);

 protected:
  GfxSystem();
  bool VideoStarted() const { return videoStarted_; }
  // The one place devices are made, so that a test system can refuse some kinds.
  virtual std::unique_ptr<GfxDevice> MakeDevice(GfxDeviceType type, GfxVertexProcessing processing,
                                                WindowHandle focusWindow,
                                                GfxPresentParameters& parameters,
                                                GfxResult& result);

 private:
  bool videoStarted_ = false;
  std::string adapterDescription_;
};

}  // namespace Platform
