// The graphics system: SDL video start-up, the display format and device making.
#include "Platform/Gfx/GfxSystem.h"

#include "Platform/Gfx/GfxGl.h"
#include "Platform/Gfx/GfxWindow.h"

namespace Platform {

namespace {

// The adapter's name before any device exists: a hidden window with a context of the kind the
// devices use, asked for its renderer and closed again. Empty when no context can be made.
std::string ProbeAdapterDescription() {
  // A GL context needs a window, so the smallest hidden one is made just for the question.
  SDL_Window* window = GfxCreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
  if (window == nullptr) return {};
  GfxRequestWindowPixelFormat();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GLContext context = SDL_GL_CreateContext(window);
  // SDL keeps these attributes globally, so they are reset as soon as the context has been tried,
  // whether or not that worked. Otherwise the next window or context would inherit them.
  SDL_GL_ResetAttributes();
  std::string description;
  if (context != nullptr) {
    // glGetString returns null on failure, and a std::string must not be assigned null. The text
    // is copied here, while the context that owns it still exists.
    if (const GLubyte* renderer = glGetString(GL_RENDERER))
      description = reinterpret_cast<const char*>(renderer);
    SDL_GL_DeleteContext(context);
  }
  SDL_DestroyWindow(window);
  return description;
}

}  // namespace

GfxFormat GfxCurrentDisplayFormat() {
  SDL_DisplayMode mode{};
  // A failed query and every depth other than 16 bits fall through to the 32-bit format.
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && SDL_BITSPERPIXEL(mode.format) == 16) {
    return GfxFormat::R5G6B5;
  }
  return GfxFormat::X8R8G8B8;
}

std::unique_ptr<GfxSystem> GfxSystem::Create() {
  // The constructor is protected, so std::make_unique can't reach it.
  std::unique_ptr<GfxSystem> system(new GfxSystem());
  if (!system->VideoStarted()) return nullptr;
  return system;
}

GfxSystem::GfxSystem() : videoStarted_(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}

GfxSystem::~GfxSystem() {
  // SDL counts subsystem starts, so only a start that succeeded is given back.
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<GfxDevice> GfxSystem::CreateDevice(GfxDeviceType type,
                                                   GfxVertexProcessing processing,
                                                   WindowHandle focusWindow,
                                                   GfxPresentParameters& parameters,
                                                   GfxResult& result) {
  auto device = MakeDevice(type, processing, focusWindow, parameters, result);
  // A failed creation leaves the name remembered from before.
  if (device) adapterDescription_ = device->AdapterDescription();
  return device;
}

bool GfxSystem::AdapterDescription(std::string& description) {
  // A successful probe is kept and not repeated; a failed one leaves the name empty, so the next
  // call probes again.
  if (adapterDescription_.empty() && videoStarted_) adapterDescription_ = ProbeAdapterDescription();
  if (adapterDescription_.empty()) return false;
  description = adapterDescription_;
  return true;
}

std::unique_ptr<GfxDevice> GfxSystem::MakeDevice(GfxDeviceType type, GfxVertexProcessing processing,
                                                 WindowHandle focusWindow,
                                                 GfxPresentParameters& parameters,
                                                 GfxResult& result) {
  return GfxDevice::Create(type, processing, focusWindow, parameters, result);
}

}  // namespace Platform
