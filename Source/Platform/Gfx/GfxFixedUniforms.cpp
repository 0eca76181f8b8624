// Fills the uniform array from the device's state.
#include "Platform/Gfx/GfxFixedUniforms.h"

#include <cmath>

namespace Platform {
namespace {

using Vec4 = std::array<float, 4>;

// Turns matrices, material, lights, fog, viewport and stage states into slots of four floats in
// one uniform array. Work is divided into ranges, each a bit in a mask: GfxUniformRangesOf names
// the range a state change touches, GfxGatherUniforms rewrites the ranges asked for, and
// GfxUniformRangeSlots lists the slots belonging to each. The three have to agree, or changed
// values would go unnoticed. Slots a call does not write keep their earlier contents, so the array
// must live on between calls.
Vec4 FromColorValue(const GfxColorValue& color) { return {color.r, color.g, color.b, color.a}; }

// Maps each byte to 0 through 1, so 255 gives 1 and 128 about 0.502.
Vec4 FromPacked(std::uint32_t color) {
  constexpr float kScale = 1.0f / 255.0f;
  return {GfxRedOf(color) * kScale, GfxGreenOf(color) * kScale, GfxBlueOf(color) * kScale,
          GfxAlphaOf(color) * kScale};
}

// One matrix row fills one slot. The normal matrix passes rows = 3, as it has only three slots.
void PutRows(GfxUniformArray& uniforms, std::uint32_t slot, const GfxMatrix& matrix, int rows = 4) {
  for (int row = 0; row < rows; ++row) {
    uniforms[slot + row] = {matrix.At(row, 0), matrix.At(row, 1), matrix.At(row, 2),
                            matrix.At(row, 3)};
  }
}

// The inverse transpose of the upper 3x3, which carries normals through non-uniform scales;
// a singular matrix keeps its own 3x3.
GfxMatrix NormalMatrix(const GfxMatrix& m) {
  const auto a = [&m](int r, int c) { return m.At(r, c); };
  // The first row's cofactors serve twice, for the determinant and as the first row of the result.
  const float c00 = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1);
  const float c01 = a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2);
  const float c02 = a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0);
  const float det = a(0, 0) * c00 + a(0, 1) * c01 + a(0, 2) * c02;
  // Starting from a copy keeps the fourth row and column and gives the singular case its result.
  GfxMatrix out = m;
  // Guards the division: a scale of 0 along an axis gives 0, and a uniform scale of 1e-7 gives
  // about 1e-21, so both keep their own 3x3.
  if (std::fabs(det) < 1e-20f) return out;
  // For a scale of 2, 1, 1 the determinant is 2 and c00 is 1, so x is scaled by 0.5, which keeps
  // normals perpendicular to the stretched surface.
  const float inv = 1.0f / det;
  // The cofactor matrix divided by the determinant is the inverse transpose.
  out.At(0, 0) = c00 * inv;
  out.At(0, 1) = c01 * inv;
  out.At(0, 2) = c02 * inv;
  out.At(1, 0) = (a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2)) * inv;
  out.At(1, 1) = (a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0)) * inv;
  out.At(1, 2) = (a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1)) * inv;
  out.At(2, 0) = (a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1)) * inv;
  out.At(2, 1) = (a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2)) * inv;
  out.At(2, 2) = (a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0)) * inv;
  return out;
}

// Row vector times matrix. A w of 1 adds the translation for positions, and 0 leaves it out for
// directions. The fourth component stays 0 for the caller to fill.
Vec4 TransformPoint(const GfxVector3& p, const GfxMatrix& m, float w) {
  Vec4 out{};
  for (int c = 0; c < 3; ++c) {
    out[c] = p.x * m.At(0, c) + p.y * m.At(1, c) + p.z * m.At(2, c) + w * m.At(3, c);
  }
  return out;
}

// Positions and directions are stored in view space. The spare fourth components carry the light's
// scalars: spot cosines, range and falloff.
void PutLight(GfxUniformArray& uniforms, std::uint32_t slot, const GfxLight& light,
              const GfxMatrix& view) {
  uniforms[slot + kGfxLightDiffuse] = FromColorValue(light.diffuse);
  uniforms[slot + kGfxLightSpecular] = FromColorValue(light.specular);
  uniforms[slot + kGfxLightAmbient] = FromColorValue(light.ambient);
  // Replaces the ambient alpha written just above, so the order matters. The angles span the whole
  // cone, hence the half: a phi of 90 degrees stores cos 45, about 0.707.
  uniforms[slot + kGfxLightAmbient][3] = std::cos(light.phi * 0.5f);
  uniforms[slot + kGfxLightPosition] = TransformPoint(light.position, view, 1);
  uniforms[slot + kGfxLightPosition][3] = light.range;
  Vec4 direction = TransformPoint(light.direction, view, 0);
  const float length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                                 direction[2] * direction[2]);
  // A light without a direction keeps zeros; dividing by the zero length would fill the slot with
  // NaN.
  if (length > 0) {
    for (int c = 0; c < 3; ++c) direction[c] /= length;
  }
  direction[3] = light.falloff;
  uniforms[slot + kGfxLightDirection] = direction;
  uniforms[slot + kGfxLightAttenuation] = {light.attenuation0, light.attenuation1,
                                           light.attenuation2, std::cos(light.theta * 0.5f)};
}

}  // namespace

// Each run is a first slot and a count, and unused runs stay zero. The range indexes the table
// unchecked, so it must be below kGfxUniformRangeCount.
const std::array<GfxUniformRun, 3>& GfxUniformRangeSlots(std::uint32_t range) {
  static const auto table = [] {
    std::array<std::array<GfxUniformRun, 3>, kGfxUniformRangeCount> runs{};
    runs[kGfxRangeWorldView] = {{{kGfxUniformWorldView, 4}, {kGfxUniformNormal, 3}}};
    runs[kGfxRangeProjection] = {{{kGfxUniformProjection, 4}}};
    // One run of five works only while the four colors and the power slot lie next to each other
    // in the array.
    runs[kGfxRangeMaterial] = {{{kGfxUniformMaterialDiffuse, 5}}};  // with power and fog
    runs[kGfxRangeFog] = {{{kGfxUniformPowerAndFog, 1}, {kGfxUniformPixelFog, 1}}};
    runs[kGfxRangeAmbient] = {{{kGfxUniformAmbient, 1}}};
    // Covers the viewport slot and the pixel scale, which must follow it directly.
    runs[kGfxRangeViewport] = {{{kGfxUniformViewport, 2}}};
    runs[kGfxRangeFogColor] = {{{kGfxUniformFogColor, 1}}};
    runs[kGfxRangeTextureFactor] = {{{kGfxUniformTextureFactor, 1}}};
    for (std::uint32_t i = 0; i < 8; ++i) {
      runs[kGfxRangeLight0 + i] = {
          {{kGfxUniformLights + i * kGfxUniformsPerLight, kGfxUniformsPerLight}}};
    }
    for (std::uint32_t stage = 0; stage < kGfxTextureStages; ++stage) {
      // A matrix takes four slots, so stage 2 starts 8 slots after the first transform.
      runs[kGfxRangeTexTransform0 + stage] = {{{kGfxUniformTexTransforms + stage * 4, 4}}};
      runs[kGfxRangeStage0 + stage] = {{{kGfxUniformStageConstants + stage, 1},
                                        {kGfxUniformBumpMatrix + stage, 1},
                                        {kGfxUniformBumpLuminance + stage, 1}}};
    }
    return runs;
  }();
  return table[range];
}

std::uint32_t GfxUniformRangesOf(GfxRenderState state) {
  switch (state) {
    case GfxRenderState::FogStart:
    case GfxRenderState::FogEnd:
    case GfxRenderState::FogDensity:
    // The alpha reference travels in the first component of the pixel fog slot, so it shares the
    // fog range.
    case GfxRenderState::AlphaRef: return GfxRangeBit(kGfxRangeFog);
    case GfxRenderState::Ambient: return GfxRangeBit(kGfxRangeAmbient);
    case GfxRenderState::FogColor: return GfxRangeBit(kGfxRangeFogColor);
    case GfxRenderState::TextureFactor: return GfxRangeBit(kGfxRangeTextureFactor);
    // An empty mask means that the state feeds no uniform of this array.
    default: return 0;
  }
}

std::uint32_t GfxUniformRangesOf(std::uint32_t stage, GfxTextureStageState state) {
  switch (state) {
    case GfxTextureStageState::Constant:
    case GfxTextureStageState::BumpEnvMat00:
    case GfxTextureStageState::BumpEnvMat01:
    case GfxTextureStageState::BumpEnvMat10:
    case GfxTextureStageState::BumpEnvMat11:
    case GfxTextureStageState::BumpEnvLScale:
    case GfxTextureStageState::BumpEnvLOffset: return GfxRangeBit(kGfxRangeStage0 + stage);
    default: return 0;
  }
}

// The render states are always needed; the other inputs are read only when a range that uses them
// is asked for.
void GfxGatherUniforms(const GfxUniformInputs& inputs, GfxUniformArray& uniforms,
                       std::uint32_t ranges) {
  const GfxRenderStateTable& rs = *inputs.renderStates;
  const auto state = [&rs](GfxRenderState which) { return rs[static_cast<std::uint32_t>(which)]; };
  const auto wanted = [ranges](std::uint32_t range) { return (ranges & GfxRangeBit(range)) != 0; };
  if (wanted(kGfxRangeWorldView)) {
    const GfxMatrix worldView = Base::Multiply(*inputs.world, *inputs.view);
    PutRows(uniforms, kGfxUniformWorldView, worldView);
    // Built from world times view, so normals end up in the same view space as the lights.
    PutRows(uniforms, kGfxUniformNormal, NormalMatrix(worldView), 3);
  }
  // The programs turn y over for targets stored top-down; on a bottom-up target the projection's
  // y, the half pixel downwards and the screen rows (now counted from the viewport's bottom
  // edge) change sign instead. There the picture also moves up by a 128th of a pixel: an edge
  // through a row of pixel centers then covers the row below it, as Direct3D's top-left rule
  // does and as GL does on the turned-over targets, whatever GL's own rule for ties.
  const float down = inputs.bottomUp ? -1.0f : 1.0f;
  const float up = inputs.bottomUp ? 1.0f / 128 : 0.0f;
  if (wanted(kGfxRangeProjection)) {
    PutRows(uniforms, kGfxUniformProjection, *inputs.projection);
    if (inputs.bottomUp) {
      // With row vectors, column 1 produces clip y, so negating it in all four rows flips the
      // picture.
      for (std::uint32_t row = 0; row < 4; ++row) uniforms[kGfxUniformProjection + row][1] *= -1;
    }
  }
  // Material power and the fog values share a slot, so a change to either rewrites both groups.
  if (wanted(kGfxRangeMaterial) || wanted(kGfxRangeFog)) {
    const GfxMaterial& material = *inputs.material;
    uniforms[kGfxUniformMaterialDiffuse] = FromColorValue(material.diffuse);
    uniforms[kGfxUniformMaterialAmbient] = FromColorValue(material.ambient);
    uniforms[kGfxUniformMaterialSpecular] = FromColorValue(material.specular);
    uniforms[kGfxUniformMaterialEmissive] = FromColorValue(material.emissive);
    uniforms[kGfxUniformPowerAndFog] = {material.power,
                                        GfxBitsFloat(state(GfxRenderState::FogStart)),
                                        GfxBitsFloat(state(GfxRenderState::FogEnd)),
                                        GfxBitsFloat(state(GfxRenderState::FogDensity))};
    // Fog distances and density are copied over, then the first component, the material power,
    // gives way to the alpha reference: 128 becomes about 0.502.
    uniforms[kGfxUniformPixelFog] = uniforms[kGfxUniformPowerAndFog];
    uniforms[kGfxUniformPixelFog][0] =
        static_cast<float>(state(GfxRenderState::AlphaRef) & 0xFF) / 255.0f;
  }
  if (wanted(kGfxRangeAmbient)) {
    uniforms[kGfxUniformAmbient] = FromPacked(state(GfxRenderState::Ambient));
  }
  if (wanted(kGfxRangeViewport)) {
    const GfxViewport& viewport = *inputs.viewport;
    const float width = static_cast<float>(viewport.width);
    const float height = static_cast<float>(viewport.height);
    // On a bottom-up target with y 0 and height 480 this is 480.0078125, and the y scale below is
    // -0.984375 / 480; top-down they are 0 and 1 / 480. The divisions need a viewport of non-zero
    // width and height.
    const float top = static_cast<float>(viewport.y) + (inputs.bottomUp ? height + up : 0.0f);
    uniforms[kGfxUniformViewport] = {static_cast<float>(viewport.x), top, 1.0f / width,
                                     down * (1.0f - 2 * up) / height};
    // Clip space is 2 units across, so this is the size of one pixel in it: 0.003125 for a width
    // of 640.
    uniforms[kGfxUniformPixelScale] = {2.0f / width, down * 2.0f / height, 0, 0};
  }
  if (wanted(kGfxRangeFogColor)) {
    uniforms[kGfxUniformFogColor] = FromPacked(state(GfxRenderState::FogColor));
  }
  if (wanted(kGfxRangeTextureFactor)) {
    uniforms[kGfxUniformTextureFactor] = FromPacked(state(GfxRenderState::TextureFactor));
  }
  // Constants and transform have separate bits for each stage, so changing one stage's matrix
  // leaves its constants alone.
  for (std::uint32_t stage = 0; stage < kGfxTextureStages; ++stage) {
    if (wanted(kGfxRangeStage0 + stage)) {
      const auto& stageStates = (*inputs.stageStates)[stage];
      // Bump values are floats stored by their bits, while the constant below is a packed color.
      const auto stageFloat = [&stageStates](GfxTextureStageState state) {
        return GfxBitsFloat(stageStates[static_cast<std::uint32_t>(state)]);
      };
      uniforms[kGfxUniformStageConstants + stage] =
          FromPacked(stageStates[static_cast<std::uint32_t>(GfxTextureStageState::Constant)]);
      uniforms[kGfxUniformBumpMatrix + stage] = {stageFloat(GfxTextureStageState::BumpEnvMat00),
                                                 stageFloat(GfxTextureStageState::BumpEnvMat01),
                                                 stageFloat(GfxTextureStageState::BumpEnvMat10),
                                                 stageFloat(GfxTextureStageState::BumpEnvMat11)};
      uniforms[kGfxUniformBumpLuminance + stage] = {
          stageFloat(GfxTextureStageState::BumpEnvLScale),
          stageFloat(GfxTextureStageState::BumpEnvLOffset), 0, 0};
    }
    if (wanted(kGfxRangeTexTransform0 + stage)) {
      PutRows(uniforms, kGfxUniformTexTransforms + stage * 4, (*inputs.textureTransforms)[stage]);
    }
  }
  // The number is a light's place among the enabled ones, not its index on the device. Stored
  // values depend on the view matrix, so a new view must set the light bits along with the
  // world-view bit.
  for (std::uint32_t light = 0; light < inputs.lightCount; ++light) {
    if (!wanted(kGfxRangeLight0 + light)) continue;
    PutLight(uniforms, kGfxUniformLights + light * kGfxUniformsPerLight, *inputs.lights[light],
             *inputs.view);
  }
}

}  // namespace Platform
