// The graphics device: Direct3D 9's device semantics on an OpenGL 3.3 core context made for the
// application's window. How each part maps onto GL is written down in Docs/Design.md under
// "Graphics device".
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Platform/App/WindowHandle.h"
#include "Platform/Gfx/GfxBlendFold.h"
#include "Platform/Gfx/GfxCounters.h"
#include "Platform/Gfx/GfxIndexBuffer.h"
#include "Platform/Gfx/GfxStates.h"
#include "Platform/Gfx/GfxTypes.h"
#include "Platform/Gfx/GfxVertexBuffer.h"
#include "Platform/Gfx/GfxVertexFormat.h"

namespace Platform {

class GfxBaseTexture;  // the textures a stage can hold
class GfxTexture;
class GfxCubeTexture;
class GfxRenderTargetTexture;
class GfxPipeline;      // the GL programs and buffers that drawing uses
class GfxGlStateCache;  // the shadow of GL's fixed state and bindings

enum class GfxDeviceType : std::uint32_t { Hardware = 1, Reference = 2 };
enum class GfxVertexProcessing { Hardware, Software };

enum class GfxSwapEffect : std::uint32_t { Discard = 1, Flip = 2, Copy = 3 };
enum class GfxPresentInterval : std::uint32_t { Default = 0, One = 1, Immediate = 0x80000000 };
constexpr std::uint32_t kGfxPresentFlagDiscardDepthStencil = 0x2;

// What a device presents into and how; creation and reset write the sizes they chose back.
struct GfxPresentParameters {
  std::uint32_t backBufferWidth = 0;  // 0 with windowed: the window's drawable size
  std::uint32_t backBufferHeight = 0;
  GfxFormat backBufferFormat = GfxFormat::Unknown;
  std::uint32_t backBufferCount = 0;
  std::uint32_t multiSampleType = 0;
  std::uint32_t multiSampleQuality = 0;
  GfxSwapEffect swapEffect = GfxSwapEffect::Discard;
  WindowHandle deviceWindow = nullptr;  // none: the focus window
  bool windowed = true;
  bool enableAutoDepthStencil = false;
  GfxFormat autoDepthStencilFormat = GfxFormat::Unknown;
  std::uint32_t flags = 0;
  std::uint32_t fullScreenRefreshRate = 0;
  GfxPresentInterval presentationInterval = GfxPresentInterval::Default;
};

struct GfxCaps {
  std::uint32_t maxTextureWidth = 0;
  std::uint32_t maxTextureHeight = 0;
  std::uint32_t maxTextureBlendStages = 0;
  std::uint32_t maxSimultaneousTextures = 0;
  std::uint32_t maxActiveLights = 0;
  std::uint32_t maxStreams = 0;
};

enum GfxClearFlags : std::uint32_t {
  kGfxClearTarget = 0x1,
  kGfxClearZBuffer = 0x2,
  kGfxClearStencil = 0x4,
};

// Three tables of 256 16-bit entries; identity is entry i = i * 256.
struct GfxGammaRamp {
  std::array<std::uint16_t, 256> red{};
  std::array<std::uint16_t, 256> green{};
  std::array<std::uint16_t, 256> blue{};
};
GfxGammaRamp GfxIdentityGammaRamp();

constexpr std::uint32_t kGfxMaxActiveLights = 8;

class GfxDevice {
 public:
  // Makes a device of the given kind for the focus window; on failure answers null and sets
  // `result`. The present parameters get the sizes and formats the device chose.
  static std::unique_ptr<GfxDevice> Create(GfxDeviceType type, GfxVertexProcessing processing,
                                           WindowHandle focusWindow,
                                           GfxPresentParameters& parameters, GfxResult& result);
  ~GfxDevice();
  GfxDevice(const GfxDevice&) = delete;
  GfxDevice& operator=(const GfxDevice&) = delete;

  // Loss and reset.
  GfxResult TestCooperativeLevel();
  void MarkLost();
  GfxResult Reset(GfxPresentParameters& parameters);

  // What the device is.
  GfxResult GetDeviceCaps(GfxCaps& caps) const;
  GfxSurfaceDesc BackBufferDesc() const;
  const GfxPresentParameters& PresentParameters() const { return parameters_; }
  // The back buffer is the window's own framebuffer (else an offscreen one that Present copies).
  bool BackBufferIsWindow() const { return drawsToWindow_; }
  // The GL renderer string, which names the chip as an adapter description does.
  const std::string& AdapterDescription() const { return renderer_; }
  const std::string& AdapterVendor() const { return vendor_; }

  // Frames. A scene begins on the back buffer that fits the window's size then.
  GfxResult BeginScene();
  GfxResult EndScene();
  bool InScene() const { return inScene_; }
  // Clears the viewport (within the scissor rectangle while the scissor test is on).
  GfxResult Clear(std::uint32_t flags, GfxColor color, float z, std::uint32_t stencil);
  GfxResult Present();
  // Applied to the display only while the device is full screen.
  void SetGammaRamp(const GfxGammaRamp& ramp);
  const GfxGammaRamp& GammaRamp() const { return gammaRamp_; }
  GfxPixels ReadBackBuffer();

  // States.
  GfxResult SetRenderState(GfxRenderState state, std::uint32_t value);
  std::uint32_t GetRenderState(GfxRenderState state) const;
  GfxResult SetTextureStageState(std::uint32_t stage, GfxTextureStageState state,
                                 std::uint32_t value);
  std::uint32_t GetTextureStageState(std::uint32_t stage, GfxTextureStageState state) const;
  GfxResult SetSamplerState(std::uint32_t sampler, GfxSamplerState state, std::uint32_t value);
  std::uint32_t GetSamplerState(std::uint32_t sampler, GfxSamplerState state) const;

  GfxResult SetTransform(GfxTransformState state, const GfxMatrix& matrix);
  GfxResult GetTransform(GfxTransformState state, GfxMatrix& matrix) const;
  GfxResult SetViewport(const GfxViewport& viewport);
  const GfxViewport& GetViewport() const { return viewport_; }
  GfxResult SetScissorRect(const GfxRect& rect);
  const GfxRect& GetScissorRect() const { return scissorRect_; }

  GfxResult SetLight(std::uint32_t index, const GfxLight& light);
  GfxResult GetLight(std::uint32_t index, GfxLight& light) const;
  GfxResult LightEnable(std::uint32_t index, bool enable);
  bool GetLightEnable(std::uint32_t index) const;
  GfxResult SetMaterial(const GfxMaterial& material);
  const GfxMaterial& GetMaterial() const { return material_; }

  GfxResult SetTexture(std::uint32_t stage, GfxBaseTexture* texture);
  GfxBaseTexture* GetTexture(std::uint32_t stage) const;

  // Vertex data.
  std::unique_ptr<GfxVertexBuffer> CreateVertexBuffer(std::uint32_t length, std::uint32_t usage,
                                                      std::uint32_t vertexFormat, GfxPool pool,
                                                      GfxResult& result);
  GfxResult SetFVF(std::uint32_t vertexFormat);
  std::uint32_t GetFVF() const { return vertexFormat_; }
  GfxResult SetStreamSource(std::uint32_t stream, GfxVertexBuffer* buffer, std::uint32_t offset,
                            std::uint32_t stride);
  GfxVertexBuffer* StreamSource() const { return streamBuffer_; }
  std::uint32_t StreamOffset() const { return streamOffset_; }
  std::uint32_t StreamStride() const { return streamStride_; }
  // Called by a vertex buffer being freed, so that no binding outlives it.
  void ForgetVertexBuffer(const GfxVertexBuffer* buffer);
  // The format is Index16 or Index32.
  std::unique_ptr<GfxIndexBuffer> CreateIndexBuffer(std::uint32_t length, std::uint32_t usage,
                                                    GfxFormat format, GfxPool pool,
                                                    GfxResult& result);
  GfxResult SetIndices(GfxIndexBuffer* buffer);
  GfxIndexBuffer* Indices() const { return indexBuffer_; }
  // Called by an index buffer being freed, so that no binding outlives it.
  void ForgetIndexBuffer(const GfxIndexBuffer* buffer);

  // Textures and render targets (GfxDeviceTextures.cpp).
  // Levels 0 asks for the full chain. The render-target usage is made by
  // CreateRenderTargetTexture, so CreateTexture refuses it.
  std::unique_ptr<GfxTexture> CreateTexture(std::uint32_t width, std::uint32_t height,
                                            std::uint32_t levels, std::uint32_t usage,
                                            GfxFormat format, GfxPool pool, GfxResult& result);
  std::unique_ptr<GfxCubeTexture> CreateCubeTexture(std::uint32_t edge, std::uint32_t levels,
                                                    std::uint32_t usage, GfxFormat format,
                                                    GfxPool pool, GfxResult& result);
  std::unique_ptr<GfxRenderTargetTexture> CreateRenderTargetTexture(std::uint32_t width,
                                                                    std::uint32_t height,
                                                                    GfxFormat format,
                                                                    GfxResult& result);
  // Null draws into the back buffer again. Viewport and scissor rectangle become the whole new
  // target, as Direct3D sets them.
  GfxResult SetRenderTarget(GfxRenderTargetTexture* target);
  GfxRenderTargetTexture* GetRenderTarget() const { return renderTarget_; }
  // The size of what drawing goes into now, and its GL framebuffer (for rebinding it after a
  // blit or a present).
  std::uint32_t TargetWidth() const;
  std::uint32_t TargetHeight() const;
  std::uint32_t TargetFramebuffer() const;
  // Copies a part of the back buffer (null: all) into a part of a render target (null: all),
  // scaled with the filter when the sizes differ.
  GfxResult StretchBackBuffer(const GfxRect* sourceRect, GfxRenderTargetTexture& target,
                              const GfxRect* destRect, GfxTextureFilter filter);
  // Copies the back buffer into level 0 of a texture, resampled to its size.
  GfxResult CopyBackBufferToTexture(GfxTexture& texture);
  // Binds a stage's texture with the stage's sampler states to texture unit `stage`; false
  // (and nothing bound) when the stage holds no texture.
  bool BindStageTexture(std::uint32_t stage);
  // Called by a texture being freed, so that no stage or target binding outlives it.
  void ForgetTexture(const GfxBaseTexture* texture);

  const GfxDeviceCounters& Counters() const;

 private:
  GfxDevice(WindowHandle window, void* context);  // context: the window's GL context
  GfxResult Initialize(GfxPresentParameters& parameters);
  // Sizes the back buffer for the parameters and puts the window into the asked mode.
  GfxResult ApplyPresentParameters(GfxPresentParameters& parameters);
  GfxResult BuildBackBuffer(std::uint32_t width, std::uint32_t height, bool depthStencil);
  void ReleaseBackBuffer();
  // Whether the window's framebuffer can serve as the back buffer of these parameters.
  bool WindowServesAsBackBuffer(const GfxPresentParameters& parameters) const;
  // A scene begun after the window was resized without a reset: the back buffer moves between
  // the window and an offscreen framebuffer (its contents go, its states stay).
  void MoveBackBuffer();
  // The depth-stencil buffer that targets of the back buffer's size share (made on first use
  // when the back buffer is the window, whose own cannot be attached to a framebuffer object).
  std::uint32_t SharedDepthStencil();
  // Drawing goes into the window's framebuffer now, whose rows GL counts from the bottom.
  bool DrawsBottomUp() const { return renderTarget_ == nullptr && drawsToWindow_; }
  void ApplyWindowMode(const GfxPresentParameters& parameters);
  void ApplyGammaRamp();
  void ResetStatesToDefaults();
  // Brings GL's fixed state in line with the render states before GL draws or clears. A draw
  // whose fragments all have alpha one goes without a blend that would only copy them.
  void CommitFixedState(bool opaqueFragments = false);
  // Fixed state that lets a clear or blit reach every channel of `box`, whose rows are GL's.
  void OpenWritesTo(const GfxRect& box);
  bool CountChange(bool changed);
  GfxResult SetCounted(std::uint32_t& slot, std::uint32_t value);
  const GfxMatrix* TransformSlot(GfxTransformState state) const;

  WindowHandle window_;
  void* context_;  // the SDL GL context
  std::string renderer_;
  std::string vendor_;
  GfxPresentParameters parameters_;
  bool fullScreenActive_ = false;
  bool lost_ = false;
  bool stencilUsed_ = false;  // the stencil test was ever on: its values may matter
  bool inScene_ = false;

  // The window's framebuffer as GL made it: whether its pixel format can be the back buffer's,
  // with and without depth-stencil, and the size of its surface where SDL's driver makes the
  // surface once and never resizes it (0 where it follows the window).
  bool windowHasBackBufferColor_ = false;
  bool windowHasDepthStencil_ = false;
  bool windowHasNoDepthStencil_ = false;
  int fixedSurfaceWidth_ = 0;
  int fixedSurfaceHeight_ = 0;
  bool drawsToWindow_ = false;               // the back buffer is the window's framebuffer
  std::uint32_t backBufferFramebuffer_ = 0;  // 0 when the back buffer is the window
  std::uint32_t backBufferColor_ = 0;
  std::uint32_t backBufferDepthStencil_ = 0;
  GfxGammaRamp gammaRamp_;

  GfxRenderStateTable renderStates_{};
  std::array<GfxTextureStageTable, kGfxTextureStages> stageStates_{};
  std::array<GfxSamplerTable, kGfxTextureStages> samplerStates_{};
  std::array<GfxBaseTexture*, kGfxTextureStages> textures_{};
  GfxMatrix world_;
  GfxMatrix view_;
  GfxMatrix projection_;
  std::array<GfxMatrix, kGfxTextureStages> textureTransforms_;
  GfxViewport viewport_;
  GfxRect scissorRect_;
  std::vector<GfxLight> lights_;
  std::vector<bool> lightEnabled_;
  GfxMaterial material_;
  std::uint32_t vertexFormat_ = 0;
  GfxVertexBuffer* streamBuffer_ = nullptr;
  std::uint32_t streamOffset_ = 0;
  std::uint32_t streamStride_ = 0;
  GfxIndexBuffer* indexBuffer_ = nullptr;

  bool fixedStateDirty_ = true;
  bool committedOpaque_ = false;  // the opaqueFragments of the last committed state
  // What changed since the last draw: bits of GfxUniformRange and of GfxShaderKeyPart.
  std::uint32_t dirtyUniforms_ = ~0u;
  std::uint32_t dirtyKeyParts_ = ~0u;
  bool caching_ = true;  // false: every draw sends everything (ZINDAR_NO_STATE_CACHE)
  std::unique_ptr<GfxGlStateCache> gl_;
  std::uint64_t glCallsBefore_ = 0;  // the program's GL call count when the device was made
  mutable GfxDeviceCounters counters_;

  // Textures and render targets.
  // Brings the stage's GL sampler object in line with its sampler states.
  void ApplySamplerStates(std::uint32_t stage);
  GfxRenderTargetTexture* renderTarget_ = nullptr;                 // null: the back buffer
  std::array<std::uint32_t, kGfxTextureStages> samplerObjects_{};  // freed with the context
  std::array<GfxSamplerTable, kGfxTextureStages> appliedSamplerStates_{};

  // Drawing (GfxDeviceDraw.cpp): the fixed-function pipeline as generated GL programs.
 public:
  // Draws `primitiveCount` primitives from vertex `startVertex` of stream 0 in the vertex
  // format set by SetFVF.
  GfxResult DrawPrimitive(GfxPrimitiveType type, std::uint32_t startVertex,
                          std::uint32_t primitiveCount);
  // Draws `primitiveCount` primitives of the indices from `startIndex` on; index i names vertex
  // `baseVertex` + i of stream 0. Every index must lie in [minIndex, minIndex + vertexCount),
  // a range that must lie in the stream; a draw that breaks this draws nothing and fails.
  GfxResult DrawIndexedPrimitive(GfxPrimitiveType type, std::uint32_t baseVertex,
                                 std::uint32_t minIndex, std::uint32_t vertexCount,
                                 std::uint32_t startIndex, std::uint32_t primitiveCount);
  // DrawIndexedPrimitive of each range in turn, in one draw: the ranges' primitives are drawn in
  // the ranges' order. Nothing is drawn unless every range keeps the rules of one such draw.
  GfxResult DrawIndexedRanges(GfxPrimitiveType type, std::uint32_t baseVertex,
                              std::uint32_t minIndex, std::uint32_t vertexCount,
                              std::span<const GfxIndexRange> ranges);
  // Draws vertices from the caller's memory; stream 0 is unset afterwards, as Direct3D does.
  GfxResult DrawPrimitiveUP(GfxPrimitiveType type, std::uint32_t primitiveCount,
                            const void* vertexData, std::uint32_t vertexStride);
  // Draws stage 0's texture in white `quads` one after another with their blends onto a render
  // target holding `start` everywhere, in one pass with the picture of the separate draws
  // (GfxBlendFold.h). Fails and draws nothing when a quad does not land as a rectangle, for
  // more than kGfxMaxFoldQuads quads or a quad repeated more than kGfxMaxFoldRepeats times,
  // and unless stage 0 alone runs, giving its texel, without alpha test or fog.
  GfxResult DrawBlendFold(const std::vector<GfxFoldQuad>& quads, GfxColor start);
  // Returns when GL has carried out everything asked of it so far, so a clock sees its work.
  void Finish();
  // Why the last program that failed to build failed (empty when none has).
  const std::string& LastProgramError() const;

 private:
  // Draws `vertexCount` vertices from `startVertex` on or, given index ranges, the indices of
  // each range, numbering vertices from `startVertex`.
  GfxResult DrawVertices(GfxPrimitiveType type, std::uint32_t vertexCount,
                         const GfxVertexLayout& layout, const void* vertexData,
                         std::uint32_t startVertex, std::uint32_t stride,
                         std::span<const GfxIndexRange> ranges = {});
  bool DrawsPlainTexels() const;
  std::unique_ptr<GfxPipeline> pipeline_;
  // The per-range arrays of the last draw of several index ranges, kept to spare their making.
  struct MultiDrawArrays {
    std::vector<std::int32_t> counts;
    std::vector<const void*> starts;
    std::vector<std::int32_t> baseVertices;
  } multiDraw_;
};

}  // namespace Platform
