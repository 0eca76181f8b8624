// The device's state names and values, and the tables of their defaults after device creation
// and reset. Every state and value is numbered as Direct3D 9 numbers it, because the engine
// passes some of them through from data files and keeps saved values as plain numbers; a state
// is a 32-bit value (reals are stored as their bit pattern, see GfxFloatBits).
// Depends on nothing.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace Platform {

enum class GfxRenderState : std::uint32_t {
  ZEnable = 7,
  FillMode = 8,
  ShadeMode = 9,
  ZWriteEnable = 14,
  AlphaTestEnable = 15,
  LastPixel = 16,
  SrcBlend = 19,
  DestBlend = 20,
  CullMode = 22,
  ZFunc = 23,
  AlphaRef = 24,
  AlphaFunc = 25,
  DitherEnable = 26,
  AlphaBlendEnable = 27,
  FogEnable = 28,
  SpecularEnable = 29,
  FogColor = 34,
  FogTableMode = 35,
  FogStart = 36,
  FogEnd = 37,
  FogDensity = 38,
  RangeFogEnable = 48,
  StencilEnable = 52,
  StencilFail = 53,
  StencilZFail = 54,
  StencilPass = 55,
  StencilFunc = 56,
  StencilRef = 57,
  StencilMask = 58,
  StencilWriteMask = 59,
  TextureFactor = 60,
  Wrap0 = 128,
  Clipping = 136,
  Lighting = 137,
  Ambient = 139,
  FogVertexMode = 140,
  ColorVertex = 141,
  LocalViewer = 142,
  NormalizeNormals = 143,
  DiffuseMaterialSource = 145,
  SpecularMaterialSource = 146,
  AmbientMaterialSource = 147,
  EmissiveMaterialSource = 148,
  PointSize = 154,
  PointSizeMin = 155,
  PointSpriteEnable = 156,
  PointScaleEnable = 157,
  PointScaleA = 158,
  PointScaleB = 159,
  PointScaleC = 160,
  MultisampleAntialias = 161,
  MultisampleMask = 162,
  PointSizeMax = 166,
  ColorWriteEnable = 168,
  BlendOp = 171,
  ScissorTestEnable = 174,
  SlopeScaleDepthBias = 175,
  AntialiasedLineEnable = 176,
  BlendFactor = 193,
  DepthBias = 195,
  SeparateAlphaBlendEnable = 206,
  SrcBlendAlpha = 207,
  DestBlendAlpha = 208,
  BlendOpAlpha = 209,
};
// Render states are stored in a table indexed by their number.
constexpr std::uint32_t kGfxRenderStateSlots = 256;

enum class GfxTextureStageState : std::uint32_t {
  ColorOp = 1,
  ColorArg1 = 2,
  ColorArg2 = 3,
  AlphaOp = 4,
  AlphaArg1 = 5,
  AlphaArg2 = 6,
  BumpEnvMat00 = 7,
  BumpEnvMat01 = 8,
  BumpEnvMat10 = 9,
  BumpEnvMat11 = 10,
  TexCoordIndex = 11,
  BumpEnvLScale = 22,
  BumpEnvLOffset = 23,
  TextureTransformFlags = 24,
  ColorArg0 = 26,
  AlphaArg0 = 27,
  ResultArg = 28,
  Constant = 32,
};
constexpr std::uint32_t kGfxTextureStageStateSlots = 33;
constexpr std::uint32_t kGfxTextureStages = 8;

enum class GfxSamplerState : std::uint32_t {
  AddressU = 1,
  AddressV = 2,
  AddressW = 3,
  BorderColor = 4,
  MagFilter = 5,
  MinFilter = 6,
  MipFilter = 7,
  MipMapLodBias = 8,
  MaxMipLevel = 9,
  MaxAnisotropy = 10,
  SrgbTexture = 11,
};
constexpr std::uint32_t kGfxSamplerStateSlots = 12;

enum class GfxTransformState : std::uint32_t {
  View = 2,
  Projection = 3,
  Texture0 = 16,  // Texture0 + stage for stages 0 to 7
  World = 256,
};

// Values of the render states above.
enum class GfxZBufferType : std::uint32_t { False = 0, True = 1, UseW = 2 };
enum class GfxFillMode : std::uint32_t { Point = 1, Wireframe = 2, Solid = 3 };
enum class GfxShadeMode : std::uint32_t { Flat = 1, Gouraud = 2 };
enum class GfxCull : std::uint32_t { None = 1, Clockwise = 2, CounterClockwise = 3 };
enum class GfxCompare : std::uint32_t {
  Never = 1,
  Less = 2,
  Equal = 3,
  LessEqual = 4,
  Greater = 5,
  NotEqual = 6,
  GreaterEqual = 7,
  Always = 8,
};
enum class GfxBlend : std::uint32_t {
  Zero = 1,
  One = 2,
  SrcColor = 3,
  InvSrcColor = 4,
  SrcAlpha = 5,
  InvSrcAlpha = 6,
  DestAlpha = 7,
  InvDestAlpha = 8,
  DestColor = 9,
  InvDestColor = 10,
  SrcAlphaSaturate = 11,
  BlendFactor = 14,
  InvBlendFactor = 15,
};
enum class GfxBlendOp : std::uint32_t {
  Add = 1,
  Subtract = 2,
  ReverseSubtract = 3,
  Min = 4,
  Max = 5,
};
enum class GfxStencilOp : std::uint32_t {
  Keep = 1,
  Zero = 2,
  Replace = 3,
  IncrementSaturate = 4,
  DecrementSaturate = 5,
  Invert = 6,
  Increment = 7,
  Decrement = 8,
};
enum class GfxFogMode : std::uint32_t { None = 0, Exp = 1, Exp2 = 2, Linear = 3 };
enum class GfxMaterialSource : std::uint32_t { Material = 0, Color1 = 1, Color2 = 2 };
// Bits of GfxRenderState::ColorWriteEnable.
enum GfxColorWrite : std::uint32_t {
  kGfxColorWriteRed = 1,
  kGfxColorWriteGreen = 2,
  kGfxColorWriteBlue = 4,
  kGfxColorWriteAlpha = 8,
};

// Values of the texture-stage states.
enum class GfxTextureOp : std::uint32_t {
  Disable = 1,
  SelectArg1 = 2,
  SelectArg2 = 3,
  Modulate = 4,
  Modulate2x = 5,
  Modulate4x = 6,
  Add = 7,
  AddSigned = 8,
  AddSigned2x = 9,
  Subtract = 10,
  AddSmooth = 11,
  BlendDiffuseAlpha = 12,
  BlendTextureAlpha = 13,
  BlendFactorAlpha = 14,
  BlendTextureAlphaPremultiplied = 15,
  BlendCurrentAlpha = 16,
  PreModulate = 17,
  ModulateAlphaAddColor = 18,
  ModulateColorAddAlpha = 19,
  ModulateInvAlphaAddColor = 20,
  ModulateInvColorAddAlpha = 21,
  BumpEnvMap = 22,
  BumpEnvMapLuminance = 23,
  DotProduct3 = 24,
  MultiplyAdd = 25,
  Lerp = 26,
};
// A stage argument: one source in the low bits, optionally with the modifier bits.
enum GfxTextureArg : std::uint32_t {
  kGfxArgDiffuse = 0,
  kGfxArgCurrent = 1,
  kGfxArgTexture = 2,
  kGfxArgTextureFactor = 3,
  kGfxArgSpecular = 4,
  kGfxArgTemp = 5,
  kGfxArgConstant = 6,
  kGfxArgSourceMask = 0x0F,
  kGfxArgComplement = 0x10,
  kGfxArgAlphaReplicate = 0x20,
};
// GfxTextureStageState::TexCoordIndex: a coordinate set number in the low bits, optionally
// combined with one generation mode in the high bits.
enum GfxTexCoordGeneration : std::uint32_t {
  kGfxTexCoordPassThrough = 0,
  kGfxTexCoordCameraSpaceNormal = 0x10000,
  kGfxTexCoordCameraSpacePosition = 0x20000,
  kGfxTexCoordCameraSpaceReflection = 0x30000,
  kGfxTexCoordSphereMap = 0x40000,
};
enum class GfxTextureTransformFlags : std::uint32_t {
  Disable = 0,
  Count1 = 1,
  Count2 = 2,
  Count3 = 3,
  Count4 = 4,
  Projected = 256,
};

// Values of the sampler states.
enum class GfxTextureFilter : std::uint32_t { None = 0, Point = 1, Linear = 2, Anisotropic = 3 };
enum class GfxTextureAddress : std::uint32_t {
  Wrap = 1,
  Mirror = 2,
  Clamp = 3,
  Border = 4,
  MirrorOnce = 5,
};

// Reals travel through the 32-bit state slots as their bit pattern.
constexpr std::uint32_t GfxFloatBits(float value) { return std::bit_cast<std::uint32_t>(value); }
constexpr float GfxBitsFloat(std::uint32_t bits) { return std::bit_cast<float>(bits); }

using GfxRenderStateTable = std::array<std::uint32_t, kGfxRenderStateSlots>;
using GfxTextureStageTable = std::array<std::uint32_t, kGfxTextureStageStateSlots>;
using GfxSamplerTable = std::array<std::uint32_t, kGfxSamplerStateSlots>;

// The values a device holds right after creation or reset. The depth test starts on exactly when
// the device has an automatic depth buffer.
GfxRenderStateTable GfxDefaultRenderStates(bool hasDepthBuffer);
GfxTextureStageTable GfxDefaultTextureStageStates(std::uint32_t stage);
using GfxTextureStageTables = std::array<GfxTextureStageTable, kGfxTextureStages>;
GfxTextureStageTables GfxDefaultTextureStageTables();  // every stage's defaults
GfxSamplerTable GfxDefaultSamplerStates();

}  // namespace Platform
