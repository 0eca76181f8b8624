// The graphics device: context creation, the back buffer (the window's framebuffer or an
// offscreen one), reset, full screen, clear, present, read-back and the state tables (the mapping
// rules are in GfxDevice.h).
#include "Platform/Gfx/GfxDevice.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "Platform/App/SdlWindow.h"
#include "Platform/Gfx/GfxFixedUniforms.h"
#include "Platform/Gfx/GfxGl.h"
#include "Platform/Gfx/GfxGlState.h"
#include "Platform/Gfx/GfxPipeline.h"
#include "Platform/Gfx/GfxShaderKey.h"
#include "Platform/Gfx/GfxSystem.h"
#include "Platform/Gfx/GfxTexture.h"
#include "Platform/Gfx/GfxTextureGl.h"
#include "Platform/Gfx/GfxWindow.h"

namespace Platform {
namespace {

// Runs a Direct3D-style device on an OpenGL 3.3 core context made for an SDL window. Create makes
// the context, and Initialize inspects the window's framebuffer before ApplyPresentParameters
// picks the back buffer: the window itself when it fits, an offscreen framebuffer otherwise.
// Setters write into state tables and raise dirty marks for fixed state, uniforms and program key
// parts; CommitFixedState turns the tables into GL state. The window has its rows from the bottom
// and the offscreen buffer from the top, so viewports, boxes and read-back depend on which one is
// drawn to. A lost device stays lost until Reset succeeds.
constexpr std::uint32_t kMaxLightIndex = 1024;  // far beyond any caller; bounds the light table

template <typename Value>
constexpr std::uint32_t Number(Value value) {
  return static_cast<std::uint32_t>(value);
}

std::string GlText(GLenum name) {
  // glGetString returns null on an error, and building a std::string from null is undefined, so an
  // empty text stands in for it.
  const GLubyte* text = glGetString(name);
  return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// Whether the environment asks for a device without state caches.
bool StateCachingWanted() {
  const char* value = std::getenv("ZINDAR_NO_STATE_CACHE");
  // Unset, empty and exactly "0" all leave caching on; any other text, "false" included, turns it
  // off.
  return value == nullptr || value[0] == '\0' || std::strcmp(value, "0") == 0;
}

// Plain values compared byte for byte; a value set again unchanged marks nothing.
template <typename Value>
bool SameBytes(const Value& a, const Value& b) {
  // Comparing bytes can call equal values different: 0.0f and -0.0f differ in the sign bit. That
  // costs the caller a needless dirty mark but does not lose a change. The type must be trivially
  // copyable for this to mean anything.
  return std::memcmp(&a, &b, sizeof(Value)) == 0;
}

bool HasCoreVersion33() {
  // A context older than 3.0 does not know these two queries and leaves the zeros in place, so it
  // is refused. Version 3.2 fails on the minor number, while 4.1 passes on the major number alone.
  GLint major = 0;
  GLint minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  return major > 3 || (major == 3 && minor >= 3);
}

void SetContextAttributes(GfxDeviceType type, GfxVertexProcessing processing) {
  // SDL keeps context attributes globally, so values left from another context are dropped first.
  // The attributes only count if they are set before SDL_GL_CreateContext.
  SDL_GL_ResetAttributes();
  // The pixel format the device windows were made with.
  GfxRequestWindowPixelFormat();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  // A reference device asks for a software renderer and hardware vertex processing for an
  // accelerated one. With any other processing the attribute stays unset and SDL accepts either
  // kind.
  if (type == GfxDeviceType::Reference) {
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 0);
  } else if (processing == GfxVertexProcessing::Hardware) {
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
  }
}

// The slot of a state in a table per stage, or null when the stage or the state is out of range.
template <typename Tables>
auto StageSlot(Tables& tables, std::uint32_t stage, std::uint32_t index)
    -> decltype(&tables[0][0]) {
  // The stage is tested first, so a bad stage ends the test before the state is looked at. The
  // return type follows the constness of the tables: the getters, being const, get a pointer they
  // cannot write through.
  if (stage >= tables.size() || index >= tables[0].size()) return nullptr;
  return &tables[stage][index];
}

// Leaves no renderbuffer bound. A failed allocation is not reported here but stays behind as a GL
// error, which BuildBackBuffer looks for after its attachments are made.
GLuint MakeRenderbuffer(GLenum format, std::uint32_t width, std::uint32_t height) {
  GLuint renderbuffer = 0;
  glGenRenderbuffers(1, &renderbuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, format, static_cast<GLsizei>(width),
                        static_cast<GLsizei>(height));
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  return renderbuffer;
}

// A color texture of the size, attached to the bound framebuffer: stored as the render targets
// are, so that copies from the back buffer into one stay plain memory copies.
GLuint AttachColorTexture(std::uint32_t width, std::uint32_t height) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  {
    GfxGlTextureBindingGuard guard(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Ending the chain at level 0 lets the texture count as complete without smaller levels,
    // although GL's default minifying filter samples mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    GfxAllocateTargetStorage(width, height);
  }
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  return texture;
}

// A renderbuffer of the size, attached to the bound framebuffer.
GLuint AttachRenderbuffer(GLenum format, GLenum attachment, std::uint32_t width,
                          std::uint32_t height) {
  const GLuint renderbuffer = MakeRenderbuffer(format, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, renderbuffer);
  return renderbuffer;
}

// What GL made of the window's framebuffer, asked before anything has sized or bound it.
struct WindowFramebuffer {
  bool backBufferColor = false;  // at least 8 bits in each channel, alpha included; one sample
  int depthBits = 0;
  int stencilBits = 0;
  int width = 0;  // the drawable's size when the context first met it
  int height = 0;
};

// Initialize calls this before anything else touches the framebuffer, because the size is taken
// from the context's first viewport. The results decide whether the window can ever serve as the
// back buffer.
WindowFramebuffer InspectWindowFramebuffer() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  GLint drawBuffer = GL_BACK;
  glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
  // Attachment queries on the default framebuffer want a buffer named with its side, such as
  // GL_BACK_LEFT, not plain GL_BACK. A single-buffered window draws to the front, so the front one
  // is asked about there.
  const GLenum color = drawBuffer == GL_FRONT ? GL_FRONT_LEFT : GL_BACK_LEFT;
  const auto bits = [](GLenum attachment, GLenum size) {
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    GLint value = 0;
    // Asking for the size of an absent attachment is a GL error, so its type is read first. An
    // absent one yields 0 bits, which is how Initialize recognizes a window without depth and
    // stencil.
    if (type != GL_NONE) {
      glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, size, &value);
    }
    return static_cast<int>(value);
  };
  GLint sampleBuffers = 0;
  glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
  WindowFramebuffer found;
  found.backBufferColor = sampleBuffers == 0 &&
                          bits(color, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE) >= 8 &&
                          bits(color, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE) >= 8 &&
                          bits(color, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE) >= 8 &&
                          bits(color, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE) >= 8;
  found.depthBits = bits(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE);
  found.stencilBits = bits(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE);
  // A context's first viewport is the size of the drawable it was first made current on.
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  found.width = viewport[2];
  found.height = viewport[3];
  // Errors raised by the queries are used up here, so that later error checks do not take them for
  // their own.
  while (glGetError() != GL_NO_ERROR) {
  }
  return found;
}

// SDL's offscreen driver makes a window's surface once, at the window's size then; a later
// resize changes only the size SDL reports.
bool SurfacesKeepTheirFirstSize() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::string_view(driver) == "offscreen";
}

// Rows from the bottom (as GL reads them) into rows from the top, in place.
void TurnRowsOver(GfxPixels& pixels) {
  const auto rowBytes = static_cast<std::size_t>(pixels.width) * 4;
  // Swaps the outer rows and works inwards. With a height of 5, rows 0 and 4 change places, then 1
  // and 3, and the middle row stays; heights 0 and 1 need no swap.
  for (int top = 0, bottom = pixels.height - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(pixels.rgba.begin() + static_cast<std::ptrdiff_t>(top * rowBytes),
                     pixels.rgba.begin() + static_cast<std::ptrdiff_t>((top + 1) * rowBytes),
                     pixels.rgba.begin() + static_cast<std::ptrdiff_t>(bottom * rowBytes));
  }
}

GfxRect Intersect(const GfxRect& a, const GfxRect& b) {
  GfxRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
  // Rectangles that do not meet would come out with negative size. For 0 to 100 against 200 to
  // 300, left is 200 and right is 100, so right becomes 200 and the width 0, which Clear tests for
  // by equality.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

bool FindDisplayMode(SDL_Window* window, std::uint32_t width, std::uint32_t height,
                     SDL_DisplayMode& found) {
  // SDL reports a negative index when it cannot tell the display, and display 0 is used then. If
  // the mode count fails it is negative too, so the loop does not run and no mode is found.
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
  const int count = SDL_GetNumDisplayModes(display);
  for (int index = 0; index < count; ++index) {
    SDL_DisplayMode mode{};
    if (SDL_GetDisplayMode(display, index, &mode) != 0) continue;
    // Only the size has to match. SDL lists modes of one size with the highest color depth and
    // refresh rate first, so the first match is the best of them.
    if (mode.w == static_cast<int>(width) && mode.h == static_cast<int>(height)) {
      found = mode;
      return true;
    }
  }
  return false;
}

}  // namespace

GfxGammaRamp GfxIdentityGammaRamp() {
  GfxGammaRamp ramp;
  for (std::uint32_t i = 0; i < 256; ++i) {
    // Ramp entries are 16 bits wide: entry 1 is 256 and entry 255 is 65280, so the product fits
    // without wrapping.
    const auto entry = static_cast<std::uint16_t>(i * 256);
    ramp.red[i] = ramp.green[i] = ramp.blue[i] = entry;
  }
  return ramp;
}

std::unique_ptr<GfxDevice> GfxDevice::Create(GfxDeviceType type, GfxVertexProcessing processing,
                                             WindowHandle focusWindow,
                                             GfxPresentParameters& parameters, GfxResult& result) {
  // The device window of the parameters wins over the focus window. It must have been created with
  // SDL_WINDOW_OPENGL, as SDL cannot make a context on it otherwise.
  SDL_Window* window =
      SdlWindowOf(parameters.deviceWindow != nullptr ? parameters.deviceWindow : focusWindow);
  if (window == nullptr || (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) == 0) {
    result = GfxResult::InvalidCall;
    return nullptr;
  }
  SetContextAttributes(type, processing);
  SDL_GLContext context = SDL_GL_CreateContext(window);
  SDL_GL_ResetAttributes();
  if (context == nullptr) {
    result = GfxResult::NotAvailable;
    return nullptr;
  }
  // From here the device owns the context. When Initialize fails, leaving the function destroys
  // the device, and its destructor deletes the context along with whatever was built.
  std::unique_ptr<GfxDevice> device(new GfxDevice(WindowHandleOf(window), context));
  result = device->Initialize(parameters);
  if (!GfxSucceeded(result)) return nullptr;
  return device;
}

// The state cache is built from caching_, and members are initialized in the order the class
// declares them, so caching_ has to be declared before gl_. The call count taken here is the base
// that Counters subtracts, since GfxGlCallCount was already running before this device.
GfxDevice::GfxDevice(WindowHandle window, void* context)
    : window_(window),
      context_(context),
      caching_(StateCachingWanted()),
      gl_(std::make_unique<GfxGlStateCache>(caching_)),
      glCallsBefore_(GfxGlCallCount()) {}

GfxDevice::~GfxDevice() {
  // The deletions below act on whichever context is current, so this one is made current first. It
  // is released again before it is deleted.
  SDL_GL_MakeCurrent(SdlWindowOf(window_), context_);
  pipeline_.reset();  // its GL objects go while the context still exists
  ReleaseBackBuffer();
  if (fullScreenActive_) SDL_SetWindowFullscreen(SdlWindowOf(window_), 0);
  SDL_GL_MakeCurrent(SdlWindowOf(window_), nullptr);
  SDL_GL_DeleteContext(context_);
}

GfxResult GfxDevice::Initialize(GfxPresentParameters& parameters) {
  if (SDL_GL_MakeCurrent(SdlWindowOf(window_), context_) != 0 || !HasCoreVersion33()) {
    return GfxResult::NotAvailable;
  }
  renderer_ = GlText(GL_RENDERER);
  vendor_ = GlText(GL_VENDOR);
  const WindowFramebuffer window = InspectWindowFramebuffer();
  windowHasBackBufferColor_ = window.backBufferColor;
  // These are the bits of GL_DEPTH24_STENCIL8, the format an offscreen back buffer gets. A window
  // with 24 depth bits and no stencil satisfies neither this test nor the next, so it is not drawn
  // to directly with or without a depth buffer.
  windowHasDepthStencil_ = window.depthBits >= 24 && window.stencilBits >= 8;
  windowHasNoDepthStencil_ = window.depthBits == 0 && window.stencilBits == 0;
  // Where the surface keeps its first size, that size is remembered and WindowServesAsBackBuffer
  // compares against it. A stored width of 0 means there is no such limit.
  if (SurfacesKeepTheirFirstSize()) {
    fixedSurfaceWidth_ = window.width;
    fixedSurfaceHeight_ = window.height;
  }
  pipeline_ = std::make_unique<GfxPipeline>(caching_);
  if (const char* folder = std::getenv("ZINDAR_GLSL_DUMP"); folder != nullptr) {
    pipeline_->SetDumpFolder(folder);
  }
  gammaRamp_ = GfxIdentityGammaRamp();
  const GfxResult result = ApplyPresentParameters(parameters);
  if (!GfxSucceeded(result)) return result;
  ResetStatesToDefaults();
  return GfxResult::Ok;
}

GfxResult GfxDevice::ApplyPresentParameters(GfxPresentParameters& parameters) {
  // Only a windowed device may leave sizes open, and they are filled in for the caller too. Asking
  // for 0 x 600 on a 1024 x 768 drawable gives 1024 x 600. A minimum of 1 keeps an empty drawable
  // valid; a full-screen request with a zero size is refused below.
  if (parameters.windowed &&
      (parameters.backBufferWidth == 0 || parameters.backBufferHeight == 0)) {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(SdlWindowOf(window_), &width, &height);
    if (parameters.backBufferWidth == 0) parameters.backBufferWidth = std::max(width, 1);
    if (parameters.backBufferHeight == 0) parameters.backBufferHeight = std::max(height, 1);
  }
  GLint maximum = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maximum);
  const auto limit = static_cast<std::uint32_t>(maximum);
  if (parameters.backBufferWidth == 0 || parameters.backBufferHeight == 0 ||
      parameters.backBufferWidth > limit || parameters.backBufferHeight > limit) {
    return GfxResult::InvalidCall;
  }
  if (!parameters.windowed && parameters.backBufferCount == 0) parameters.backBufferCount = 1;
  // The window mode first: full screen gives the window the size of its display mode.
  ApplyWindowMode(parameters);
  // Decided after the window mode, which may have changed the drawable's size, and before
  // BuildBackBuffer, which reads the flag to know whether it has anything to make.
  drawsToWindow_ = WindowServesAsBackBuffer(parameters);
  const GfxResult result = BuildBackBuffer(parameters.backBufferWidth, parameters.backBufferHeight,
                                           parameters.enableAutoDepthStencil);
  if (!GfxSucceeded(result)) return result;
  // The default interval waits for the display, as interval one does.
  SDL_GL_SetSwapInterval(parameters.presentationInterval == GfxPresentInterval::Immediate ? 0 : 1);
  // Stored only once everything has worked, so after a failure the device still holds the
  // parameters of the last success.
  parameters_ = parameters;
  return GfxResult::Ok;
}

// Tells whether drawing can go straight to the window, which spares Present a copy. Size, color
// and depth-stencil must all match: an 800 x 600 back buffer on a 1600 x 1200 drawable goes
// offscreen and is scaled. The drawable can change size at any time, so BeginScene asks again.
bool GfxDevice::WindowServesAsBackBuffer(const GfxPresentParameters& parameters) const {
  int width = 0;
  int height = 0;
  SDL_GL_GetDrawableSize(SdlWindowOf(window_), &width, &height);
  const bool sameSize = width == static_cast<int>(parameters.backBufferWidth) &&
                        height == static_cast<int>(parameters.backBufferHeight);
  const bool surfaceHasThatSize =
      fixedSurfaceWidth_ == 0 || (fixedSurfaceWidth_ == width && fixedSurfaceHeight_ == height);
  const bool depthStencilFits =
      parameters.enableAutoDepthStencil ? windowHasDepthStencil_ : windowHasNoDepthStencil_;
  return sameSize && surfaceHasThatSize && windowHasBackBufferColor_ && depthStencilFits;
}

GfxResult GfxDevice::BuildBackBuffer(std::uint32_t width, std::uint32_t height, bool depthStencil) {
  // The old buffer goes first, so that both need not fit in video memory at once. On success the
  // back buffer's framebuffer stays bound: 0 for the window, the new one otherwise.
  ReleaseBackBuffer();
  if (drawsToWindow_) return GfxResult::Ok;  // GL made it with the window
  // Older errors are cleared away so that the check at the end sees only what this build caused.
  while (glGetError() != GL_NO_ERROR) {
  }
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  // The name is stored at once, as are those of the attachments, so that ReleaseBackBuffer can
  // free a half-made buffer when the check below fails.
  backBufferFramebuffer_ = framebuffer;
  backBufferColor_ = AttachColorTexture(width, height);
  if (depthStencil) {
    backBufferDepthStencil_ =
        AttachRenderbuffer(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL_ATTACHMENT, width, height);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (glGetError() != GL_NO_ERROR || !complete) {
    ReleaseBackBuffer();
    return GfxResult::OutOfVideoMemory;
  }
  return GfxResult::Ok;
}

std::uint32_t GfxDevice::SharedDepthStencil() {
  // The depth buffer of a window's framebuffer cannot be attached to another framebuffer, so when
  // drawing goes to the window a separate one of the back buffer's size is made on first request.
  // It is kept until ReleaseBackBuffer. Offscreen, the back buffer's own is returned; without an
  // automatic depth buffer the result is 0.
  if (backBufferDepthStencil_ == 0 && drawsToWindow_ && parameters_.enableAutoDepthStencil) {
    backBufferDepthStencil_ = MakeRenderbuffer(GL_DEPTH24_STENCIL8, parameters_.backBufferWidth,
                                               parameters_.backBufferHeight);
  }
  return backBufferDepthStencil_;
}

void GfxDevice::ReleaseBackBuffer() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  GLuint framebuffer = backBufferFramebuffer_;
  GLuint color = backBufferColor_;
  GLuint depthStencil = backBufferDepthStencil_;
  if (framebuffer != 0) glDeleteFramebuffers(1, &framebuffer);
  glDeleteTextures(1, &color);  // names 0 are ignored
  glDeleteRenderbuffers(1, &depthStencil);
  // Zeroed names make a second call harmless, which happens when a build fails and the device is
  // destroyed or reset afterwards.
  backBufferFramebuffer_ = backBufferColor_ = backBufferDepthStencil_ = 0;
}

void GfxDevice::ApplyWindowMode(const GfxPresentParameters& parameters) {
  SDL_Window* window = SdlWindowOf(window_);
  SDL_DisplayMode mode{};
  // Each step runs only if the one before it worked. When no display mode has the requested size
  // or SDL refuses, the device carries on in a window and the request does not fail; Present then
  // scales if the sizes differ.
  const bool fullScreen =
      !parameters.windowed &&
      FindDisplayMode(window, parameters.backBufferWidth, parameters.backBufferHeight, mode) &&
      SDL_SetWindowDisplayMode(window, &mode) == 0 &&
      SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0;
  if (!fullScreen && fullScreenActive_) SDL_SetWindowFullscreen(window, 0);
  // Set before ApplyGammaRamp, which does nothing unless this flag is on.
  fullScreenActive_ = fullScreen;
  ApplyGammaRamp();
}

void GfxDevice::SetGammaRamp(const GfxGammaRamp& ramp) {
  // Kept even in a window, where it has no effect yet: ApplyWindowMode applies it on the next
  // switch to full screen.
  gammaRamp_ = ramp;
  ApplyGammaRamp();
}

void GfxDevice::ApplyGammaRamp() {
  if (!fullScreenActive_) return;
  SDL_SetWindowGammaRamp(SdlWindowOf(window_), gammaRamp_.red.data(), gammaRamp_.green.data(),
                         gammaRamp_.blue.data());
}

GfxResult GfxDevice::TestCooperativeLevel() {
  const bool minimized = (SDL_GetWindowFlags(SdlWindowOf(window_)) & SDL_WINDOW_MINIMIZED) != 0;
  // Minimizing a full-screen device loses it, and the loss outlasts the minimizing. While
  // minimized the answer is DeviceLost; once the window is back it is DeviceNotReset, until Reset
  // clears the flag. A windowed device is not lost by being minimized.
  if (fullScreenActive_ && minimized) lost_ = true;
  if (!lost_) return GfxResult::Ok;
  return minimized ? GfxResult::DeviceLost : GfxResult::DeviceNotReset;
}

void GfxDevice::MarkLost() {
  lost_ = true;
  inScene_ = false;
}

GfxResult GfxDevice::Reset(GfxPresentParameters& parameters) {
  SDL_GL_MakeCurrent(SdlWindowOf(window_), context_);
  inScene_ = false;
  const GfxResult result = ApplyPresentParameters(parameters);
  if (!GfxSucceeded(result)) {
    lost_ = true;  // as after a failed reset: the next test reports that a reset is due
    return result;
  }
  lost_ = false;
  ResetStatesToDefaults();
  return GfxResult::Ok;
}

// Needs parameters_ to be up to date, as the viewport and scissor cover the new back buffer.
// BuildBackBuffer has left that buffer bound, so forgetting the render target needs no bind here.
void GfxDevice::ResetStatesToDefaults() {
  renderTarget_ = nullptr;  // a reset puts drawing back on the back buffer
  renderStates_ = GfxDefaultRenderStates(parameters_.enableAutoDepthStencil);
  for (std::uint32_t stage = 0; stage < kGfxTextureStages; ++stage) {
    stageStates_[stage] = GfxDefaultTextureStageStates(stage);
    samplerStates_[stage] = GfxDefaultSamplerStates();
    textureTransforms_[stage] = GfxMatrix{};
  }
  textures_.fill(nullptr);
  world_ = view_ = projection_ = GfxMatrix{};
  viewport_ = GfxViewport{0, 0, parameters_.backBufferWidth, parameters_.backBufferHeight, 0, 1};
  scissorRect_ = GfxRect{0, 0, static_cast<int>(parameters_.backBufferWidth),
                         static_cast<int>(parameters_.backBufferHeight)};
  lights_.clear();
  lightEnabled_.clear();
  material_ = GfxMaterial{};
  vertexFormat_ = 0;
  streamBuffer_ = nullptr;
  streamOffset_ = streamStride_ = 0;
  indexBuffer_ = nullptr;
  // The tables were replaced without going through the setters that raise the marks, so everything
  // is marked by hand. Leaving one out would let a later draw use values from before the reset.
  gl_->Invalidate();
  fixedStateDirty_ = true;
  dirtyUniforms_ = kGfxAllUniformRanges;
  dirtyKeyParts_ = kGfxAllKeyParts;
  CommitFixedState();
}

GfxResult GfxDevice::GetDeviceCaps(GfxCaps& caps) const {
  GLint textureSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureSize);
  // The value stays 0 if GL does not answer, and the caller's caps are then left untouched.
  if (textureSize <= 0) return GfxResult::NotAvailable;
  caps = GfxCaps{};
  caps.maxTextureWidth = caps.maxTextureHeight = static_cast<std::uint32_t>(textureSize);
  caps.maxTextureBlendStages = caps.maxSimultaneousTextures = kGfxTextureStages;
  caps.maxActiveLights = kGfxMaxActiveLights;
  caps.maxStreams = 1;
  return GfxResult::Ok;
}

GfxSurfaceDesc GfxDevice::BackBufferDesc() const {
  const GfxFormat format = parameters_.backBufferFormat == GfxFormat::Unknown
                               ? GfxCurrentDisplayFormat()
                               : parameters_.backBufferFormat;
  return {format, parameters_.backBufferWidth, parameters_.backBufferHeight};
}

GfxResult GfxDevice::BeginScene() {
  if (inScene_) return GfxResult::InvalidCall;
  // The window may have been resized since the last scene. If it no longer matches the back
  // buffer, drawing moves offscreen, and if it matches again, drawing moves back. This happens
  // between scenes so that one scene does not span two buffers.
  if (!lost_ && WindowServesAsBackBuffer(parameters_) != drawsToWindow_) MoveBackBuffer();
  inScene_ = true;
  return GfxResult::Ok;
}

void GfxDevice::MoveBackBuffer() {
  drawsToWindow_ = !drawsToWindow_;
  if (!GfxSucceeded(BuildBackBuffer(parameters_.backBufferWidth, parameters_.backBufferHeight,
                                    parameters_.enableAutoDepthStencil))) {
    MarkLost();  // as a failed reset: the next test of the device asks for one
    return;
  }
  // Building left the back buffer bound, but a render target may be the one in use, so the current
  // target is bound again.
  glBindFramebuffer(GL_FRAMEBUFFER, TargetFramebuffer());
  // The rows now run the other way.
  fixedStateDirty_ = true;
  dirtyUniforms_ |= GfxRangeBit(kGfxRangeViewport) | GfxRangeBit(kGfxRangeProjection);
}

GfxResult GfxDevice::EndScene() {
  if (!inScene_) return GfxResult::InvalidCall;
  inScene_ = false;
  return GfxResult::Ok;
}

void GfxDevice::CommitFixedState(bool opaqueFragments) {
  const bool bottomUp = DrawsBottomUp();
  // Sent on every call, ahead of the early return, because SetViewport does not mark the fixed
  // state dirty.
  gl_->SetViewport(bottomUp ? GfxRowsFromBottom(viewport_, TargetHeight()) : viewport_);
  // opaqueFragments changes the blend that is derived but is not a render state, so it raises no
  // mark and is compared with the last committed value. Without caching the state is applied each
  // time.
  if (caching_ && !fixedStateDirty_ && opaqueFragments == committedOpaque_) return;
  committedOpaque_ = opaqueFragments;
  GfxGlFixedState fixed = GfxFixedStateFromRenderStates(renderStates_, scissorRect_);
  if (opaqueFragments) GfxDropCopyingBlend(fixed);
  if (bottomUp) GfxTurnBottomUp(fixed, TargetHeight());
  gl_->Apply(fixed);
  fixedStateDirty_ = false;
}

// glClear obeys the scissor and the write masks, and a blit obeys the scissor, so both would be
// cut by what the last draw left. The box must already be in the row order of the framebuffer
// being written.
void GfxDevice::OpenWritesTo(const GfxRect& box) {
  GfxGlFixedState fixed = GfxFixedStateFromRenderStates(renderStates_, scissorRect_);
  fixed.colorWriteMask =
      kGfxColorWriteRed | kGfxColorWriteGreen | kGfxColorWriteBlue | kGfxColorWriteAlpha;
  fixed.depthWrite = true;
  fixed.stencilWriteMask = 0xFFFFFFFF;
  fixed.scissorTest = true;
  fixed.scissorBox = box;
  gl_->Apply(fixed);
  fixedStateDirty_ = true;  // the next draw puts the render states' own masks back
}

GfxResult GfxDevice::Clear(std::uint32_t flags, GfxColor color, float z, std::uint32_t stencil) {
  constexpr std::uint32_t kAllFlags = kGfxClearTarget | kGfxClearZBuffer | kGfxClearStencil;
  if (flags == 0 || (flags & ~kAllFlags) != 0) return GfxResult::InvalidCall;
  if ((flags & (kGfxClearZBuffer | kGfxClearStencil)) != 0 && !parameters_.enableAutoDepthStencil) {
    return GfxResult::InvalidCall;
  }
  // Wrong flags are reported even on a lost device, since they are tested above; a correct call
  // succeeds there without touching GL.
  if (lost_) return GfxResult::Ok;
  // glClear ignores the viewport, so it is passed on as a scissor box. A viewport of 200 x 100 at
  // (100, 50) gives (100, 50, 250, 150) after meeting a scissor of (0, 0, 250, 400).
  GfxRect box{static_cast<int>(viewport_.x), static_cast<int>(viewport_.y),
              static_cast<int>(viewport_.x + viewport_.width),
              static_cast<int>(viewport_.y + viewport_.height)};
  if (renderStates_[Number(GfxRenderState::ScissorTestEnable)] != 0) {
    box = Intersect(box, scissorRect_);
  }
  if (box.right == box.left || box.bottom == box.top) return GfxResult::Ok;
  OpenWritesTo(DrawsBottomUp() ? GfxRowsFromBottom(box, TargetHeight()) : box);
  // Depth is held to the range of the buffer, and the stencil value to its 8 bits, so 0x1FF clears
  // to 0xFF.
  gl_->SetClearValues(color, std::clamp(z, 0.0f, 1.0f), stencil & 0xFF);
  GLbitfield bits = 0;
  if ((flags & kGfxClearTarget) != 0) bits |= GL_COLOR_BUFFER_BIT;
  if ((flags & kGfxClearZBuffer) != 0) bits |= GL_DEPTH_BUFFER_BIT;
  // Clearing depth alone in a combined depth-stencil buffer keeps the stencil bits, which a
  // software rasterizer does value by value; until a draw has tested stencil its values are
  // never seen, so the whole buffer is cleared in one fill.
  if ((flags & kGfxClearStencil) != 0 || ((flags & kGfxClearZBuffer) != 0 && !stencilUsed_)) {
    // A depth-only clear also writes the caller's stencil value here. Once SetRenderState has
    // turned stencil on, stencilUsed_ is set and such a clear leaves the stencil bits alone.
    bits |= GL_STENCIL_BUFFER_BIT;
  }
  glClear(bits);
  return GfxResult::Ok;
}

GfxResult GfxDevice::Present() {
  if (lost_) return GfxResult::DeviceLost;
  if (drawsToWindow_) {
    SDL_GL_SwapWindow(SdlWindowOf(window_));
    return GfxResult::Ok;
  }
  int width = 0;
  int height = 0;
  SDL_GL_GetDrawableSize(SdlWindowOf(window_), &width, &height);
  // The scissor left by the last draw would cut the blit, so it is opened to the whole window.
  // This also marks the fixed state dirty, and the next commit restores it.
  OpenWritesTo(GfxRect{0, 0, width, height});
  const auto sourceWidth = static_cast<GLint>(parameters_.backBufferWidth);
  const auto sourceHeight = static_cast<GLint>(parameters_.backBufferHeight);
  // At equal sizes each pixel maps onto one pixel and nearest filtering copies it exactly;
  // otherwise the image is smoothed while being scaled.
  const bool sameSize = sourceWidth == width && sourceHeight == height;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, backBufferFramebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Row 0 is the top line in the back buffer and the bottom line in the window.
  glBlitFramebuffer(0, 0, sourceWidth, sourceHeight, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                    sameSize ? GL_NEAREST : GL_LINEAR);
  SDL_GL_SwapWindow(SdlWindowOf(window_));
  glBindFramebuffer(GL_FRAMEBUFFER, TargetFramebuffer());  // drawing goes on where it was
  return GfxResult::Ok;
}

GfxPixels GfxDevice::ReadBackBuffer() {
  GfxPixels pixels;
  // A lost device, or one whose offscreen buffer could not be built, gives an empty image of no
  // size.
  if (lost_ || (!drawsToWindow_ && backBufferFramebuffer_ == 0)) return pixels;
  pixels.width = static_cast<int>(parameters_.backBufferWidth);
  pixels.height = static_cast<int>(parameters_.backBufferHeight);
  pixels.rgba.resize(static_cast<std::size_t>(pixels.width) * pixels.height * 4);
  // The framebuffer name is 0 while drawing goes to the window, so one bind serves both cases.
  // Only the window's rows then need turning, as the offscreen buffer already has its top line in
  // row 0.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, backBufferFramebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, pixels.width, pixels.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.rgba.data());
  if (drawsToWindow_) TurnRowsOver(pixels);
  return pixels;
}

// Hands its argument back so that a setter can count and decide in a single condition.
bool GfxDevice::CountChange(bool changed) {
  if (changed) {
    ++counters_.stateChanges;
  } else {
    ++counters_.statesFiltered;
  }
  return changed;
}

GfxResult GfxDevice::SetRenderState(GfxRenderState state, std::uint32_t value) {
  const std::uint32_t index = Number(state);
  if (index >= kGfxRenderStateSlots) return GfxResult::InvalidCall;
  if (!CountChange(renderStates_[index] != value)) return GfxResult::Ok;
  renderStates_[index] = value;
  // Turning stencil on once is enough to set this, and turning it off does not clear it, as the
  // buffer may still hold values that a later test reads.
  if (state == GfxRenderState::StencilEnable && value != 0) stencilUsed_ = true;
  fixedStateDirty_ = true;
  // A state can matter to the uniforms, to the generated program, to both or to neither. The marks
  // are gathered with OR because several changes can come before the next draw.
  dirtyUniforms_ |= GfxUniformRangesOf(state);
  dirtyKeyParts_ |= GfxShaderKeyPartsOf(state);
  return GfxResult::Ok;
}

std::uint32_t GfxDevice::GetRenderState(GfxRenderState state) const {
  const std::uint32_t index = Number(state);
  return index < kGfxRenderStateSlots ? renderStates_[index] : 0;
}

GfxResult GfxDevice::SetCounted(std::uint32_t& slot, std::uint32_t value) {
  // Stores and counts but marks nothing dirty, so it suits only states that feed neither uniforms
  // nor the program key; the sampler states go through it.
  if (CountChange(slot != value)) slot = value;
  return GfxResult::Ok;
}

GfxResult GfxDevice::SetTextureStageState(std::uint32_t stage, GfxTextureStageState state,
                                          std::uint32_t value) {
  std::uint32_t* slot = StageSlot(stageStates_, stage, Number(state));
  if (slot == nullptr) return GfxResult::InvalidCall;
  if (!CountChange(*slot != value)) return GfxResult::Ok;
  *slot = value;
  dirtyUniforms_ |= GfxUniformRangesOf(stage, state);
  dirtyKeyParts_ |= GfxShaderKeyPartsOf(stage, state);
  return GfxResult::Ok;
}

std::uint32_t GfxDevice::GetTextureStageState(std::uint32_t stage,
                                              GfxTextureStageState state) const {
  const std::uint32_t* slot = StageSlot(stageStates_, stage, Number(state));
  return slot != nullptr ? *slot : 0;
}

GfxResult GfxDevice::SetSamplerState(std::uint32_t sampler, GfxSamplerState state,
                                     std::uint32_t value) {
  std::uint32_t* slot = StageSlot(samplerStates_, sampler, Number(state));
  return slot != nullptr ? SetCounted(*slot, value) : GfxResult::InvalidCall;
}

std::uint32_t GfxDevice::GetSamplerState(std::uint32_t sampler, GfxSamplerState state) const {
  const std::uint32_t* slot = StageSlot(samplerStates_, sampler, Number(state));
  return slot != nullptr ? *slot : 0;
}

const GfxMatrix* GfxDevice::TransformSlot(GfxTransformState state) const {
  switch (state) {
    case GfxTransformState::World: return &world_;
    case GfxTransformState::View: return &view_;
    case GfxTransformState::Projection: return &projection_;
    default: break;
  }
  // The subtraction is unsigned, so a state below Texture0 wraps round: one below gives
  // 4294967295. The single comparison therefore refuses states on either side of the texture
  // range.
  const std::uint32_t stage = Number(state) - Number(GfxTransformState::Texture0);
  return stage < kGfxTextureStages ? &textureTransforms_[stage] : nullptr;
}

GfxResult GfxDevice::SetTransform(GfxTransformState state, const GfxMatrix& matrix) {
  // The cast is legal because the slot is a member of this device, which is not const here. It
  // lets one lookup serve both the getter and the setter.
  auto* slot = const_cast<GfxMatrix*>(TransformSlot(state));
  if (slot == nullptr) return GfxResult::InvalidCall;
  if (SameBytes(*slot, matrix)) return GfxResult::Ok;
  *slot = matrix;
  switch (state) {
    case GfxTransformState::World: dirtyUniforms_ |= GfxRangeBit(kGfxRangeWorldView); break;
    case GfxTransformState::View:  // lights are sent in camera space
      dirtyUniforms_ |= GfxRangeBit(kGfxRangeWorldView) | kGfxLightRanges;
      break;
    case GfxTransformState::Projection: dirtyUniforms_ |= GfxRangeBit(kGfxRangeProjection); break;
    default:
      // Only texture transforms get this far, as other states had no slot. The ranges run in stage
      // order, so the transform of stage 2 marks the range two after kGfxRangeTexTransform0.
      dirtyUniforms_ |=
          GfxRangeBit(kGfxRangeTexTransform0 + Number(state) - Number(GfxTransformState::Texture0));
      break;
  }
  return GfxResult::Ok;
}

GfxResult GfxDevice::GetTransform(GfxTransformState state, GfxMatrix& matrix) const {
  const GfxMatrix* slot = TransformSlot(state);
  if (slot == nullptr) return GfxResult::InvalidCall;
  matrix = *slot;
  return GfxResult::Ok;
}

GfxResult GfxDevice::SetViewport(const GfxViewport& viewport) {
  // Measured against the current target, which may be a render target and not the back buffer. On
  // a target 800 wide, x 200 with width 600 fits exactly and 601 is refused. A refused viewport
  // leaves the old one in force.
  const bool inside = viewport.x + viewport.width <= TargetWidth() &&
                      viewport.y + viewport.height <= TargetHeight();
  const bool depthRange =
      viewport.minZ >= 0 && viewport.maxZ <= 1 && viewport.minZ <= viewport.maxZ;
  if (!inside || !depthRange || viewport.width == 0 || viewport.height == 0) {
    return GfxResult::InvalidCall;
  }
  viewport_ = viewport;
  dirtyUniforms_ |= GfxRangeBit(kGfxRangeViewport);
  return GfxResult::Ok;
}

GfxResult GfxDevice::SetScissorRect(const GfxRect& rect) {
  // An empty rectangle is accepted: with the scissor test on, Clear then succeeds without clearing
  // anything.
  if (rect.right < rect.left || rect.bottom < rect.top) return GfxResult::InvalidCall;
  scissorRect_ = rect;
  fixedStateDirty_ = true;
  return GfxResult::Ok;
}

GfxResult GfxDevice::SetLight(std::uint32_t index, const GfxLight& light) {
  if (index >= kMaxLightIndex) return GfxResult::InvalidCall;
  if (index >= lights_.size()) {
    // Lights skipped over get default values and stay off, so setting light 5 in an empty table
    // makes six entries. Both lists grow together because LightEnable uses one index for the two.
    lights_.resize(index + 1);
    lightEnabled_.resize(index + 1, false);
  }
  // A disabled light does not affect drawing, so changing it marks nothing; LightEnable raises
  // both marks when it is turned on. For an enabled light, only a new type calls for another
  // vertex program, and other changes just send the uniforms again. The comparison has to come
  // before the old light is overwritten.
  if (lightEnabled_[index]) {
    if (lights_[index].type != light.type) dirtyKeyParts_ |= kGfxKeyVertex;
    if (!SameBytes(lights_[index], light)) dirtyUniforms_ |= kGfxLightRanges;
  }
  lights_[index] = light;
  return GfxResult::Ok;
}

GfxResult GfxDevice::GetLight(std::uint32_t index, GfxLight& light) const {
  if (index >= lights_.size()) return GfxResult::InvalidCall;
  light = lights_[index];
  return GfxResult::Ok;
}

GfxResult GfxDevice::LightEnable(std::uint32_t index, bool enable) {
  // Enabling a light that was never set gives it the default light, as Direct3D does.
  if (index >= lights_.size() && !GfxSucceeded(SetLight(index, GfxLight{}))) {
    return GfxResult::InvalidCall;
  }
  // The index is in range by now: either the light existed or SetLight has just grown both lists.
  if (lightEnabled_[index] == enable) return GfxResult::Ok;
  lightEnabled_[index] = enable;
  dirtyKeyParts_ |= kGfxKeyVertex;  // the count and kinds of the enabled lights
  dirtyUniforms_ |= kGfxLightRanges;
  return GfxResult::Ok;
}

bool GfxDevice::GetLightEnable(std::uint32_t index) const {
  return index < lightEnabled_.size() && lightEnabled_[index];
}

GfxResult GfxDevice::SetMaterial(const GfxMaterial& material) {
  if (!SameBytes(material_, material)) dirtyUniforms_ |= GfxRangeBit(kGfxRangeMaterial);
  material_ = material;
  return GfxResult::Ok;
}

GfxResult GfxDevice::SetTexture(std::uint32_t stage, GfxBaseTexture* texture) {
  if (stage >= kGfxTextureStages) return GfxResult::InvalidCall;
  const auto isCube = [](const GfxBaseTexture* t) {
    return t != nullptr && t->Kind() == GfxTextureKind::Cube;
  };
  // The program depends on whether a stage holds a texture and of which kind, not on which.
  if ((textures_[stage] == nullptr) != (texture == nullptr) ||
      isCube(textures_[stage]) != isCube(texture)) {
    // Each stage has its own bit, counted up from kGfxKeyStage0. Replacing one 2D texture with
    // another marks nothing; putting a cube in its place or emptying the stage does.
    dirtyKeyParts_ |= kGfxKeyStage0 << stage;
  }
  textures_[stage] = texture;
  return GfxResult::Ok;
}

GfxBaseTexture* GfxDevice::GetTexture(std::uint32_t stage) const {
  return stage < kGfxTextureStages ? textures_[stage] : nullptr;
}

std::unique_ptr<GfxVertexBuffer> GfxDevice::CreateVertexBuffer(std::uint32_t length,
                                                               std::uint32_t usage,
                                                               std::uint32_t vertexFormat,
                                                               GfxPool pool, GfxResult& result) {
  if (length == 0) {
    result = GfxResult::InvalidCall;
    return nullptr;
  }
  return MakeGlObject<GfxVertexBuffer>(result, *this, length, usage, vertexFormat, pool);
}

GfxResult GfxDevice::SetFVF(std::uint32_t vertexFormat) {
  if (vertexFormat_ != vertexFormat) dirtyKeyParts_ |= kGfxKeyVertex | kGfxKeyFog;
  vertexFormat_ = vertexFormat;
  return GfxResult::Ok;
}

GfxResult GfxDevice::SetStreamSource(std::uint32_t stream, GfxVertexBuffer* buffer,
                                     std::uint32_t offset, std::uint32_t stride) {
  // One stream is supported, as GetDeviceCaps reports. The buffer is held as a plain pointer
  // without ownership, so it has to be withdrawn through ForgetVertexBuffer before it goes away.
  if (stream != 0) return GfxResult::InvalidCall;
  streamBuffer_ = buffer;
  streamOffset_ = offset;
  streamStride_ = stride;
  return GfxResult::Ok;
}

void GfxDevice::ForgetVertexBuffer(const GfxVertexBuffer* buffer) {
  if (streamBuffer_ == buffer) SetStreamSource(0, nullptr, 0, 0);
  // GL may give a deleted buffer's name to a new one, so the pipeline is told to drop the name.
  // The pipeline can be gone already, as the device's destructor releases it first.
  if (pipeline_ != nullptr) pipeline_->ForgetBuffer(buffer->GlName());
}

std::unique_ptr<GfxIndexBuffer> GfxDevice::CreateIndexBuffer(std::uint32_t length,
                                                             std::uint32_t usage, GfxFormat format,
                                                             GfxPool pool, GfxResult& result) {
  const bool known = format == GfxFormat::Index16 || format == GfxFormat::Index32;
  if (length == 0 || !known) {
    result = GfxResult::InvalidCall;
    return nullptr;
  }
  return MakeGlObject<GfxIndexBuffer>(result, *this, length, usage, format, pool);
}

GfxResult GfxDevice::SetIndices(GfxIndexBuffer* buffer) {
  indexBuffer_ = buffer;
  return GfxResult::Ok;
}

void GfxDevice::ForgetIndexBuffer(const GfxIndexBuffer* buffer) {
  // Only a match is cleared, so an index buffer set in the meantime stays in place.
  if (indexBuffer_ == buffer) indexBuffer_ = nullptr;
  if (pipeline_ != nullptr) pipeline_->ForgetBuffer(buffer->GlName());
}

const GfxDeviceCounters& GfxDevice::Counters() const {
  // These three are gathered on reading, so counters_ has to be mutable for this const method. The
  // reference returned is to the live counters: measuring a span needs a copy taken at its start.
  counters_.gl = gl_->Counters();
  counters_.glCalls = GfxGlCallCount() - glCallsBefore_;
  counters_.programsGenerated = pipeline_ != nullptr ? pipeline_->ProgramsGenerated() : 0;
  return counters_;
}

}  // namespace Platform
