// GLSL text for a key. Everything the key decides is unrolled into straight-line code, so the
// programs have no branches on state.
#include "Platform/Gfx/GfxShaderGen.h"

#include <algorithm>
#include <sstream>

#include "Platform/Gfx/GfxFixedUniforms.h"

namespace Platform {
namespace {

// An element of the uniform array, by the name the program at hand knows it under.
std::string U(std::uint32_t slot) {
  // One numbering covers both programs, the vertex program's slots first, so callers pass a slot
  // without saying which program they write for. The first slot past the vertex part becomes p[0].
  if (slot >= kGfxUniformVertexCount) {
    return "p[" + std::to_string(slot - kGfxUniformVertexCount) + "]";
  }
  return "u[" + std::to_string(slot) + "]";
}

// GLSL takes a matrix by columns, so the four slots are columns: slot 8 gives mat4(u[8], u[9],
// u[10], u[11]), and vectors are multiplied on its right.
std::string Mat4At(std::uint32_t slot) {
  return "mat4(" + U(slot) + ", " + U(slot + 1) + ", " + U(slot + 2) + ", " + U(slot + 3) + ")";
}

// Opens both programs, since GLSL wants #version ahead of everything else. The array is declared
// just as long as the caller says, so a slot used beyond that length would not compile.
std::string Header(const char* name, std::uint32_t uniforms) {
  return "#version 330 core\nuniform vec4 " + std::string(name) + "[" + std::to_string(uniforms) +
         "];\n";
}

std::uint32_t VertexUniformsUsed(const GfxShaderKey& key) {
  // The length is the end of the highest slot in use. Everything below kGfxUniformLights is
  // declared whatever the key says; lights and texture transforms extend it. A transform on stage
  // 1 alone still takes the array to kGfxUniformTexTransforms + 8, because slots cannot be left
  // out in the middle.
  std::uint32_t used = kGfxUniformLights + key.LightCount() * kGfxUniformsPerLight;
  for (std::uint32_t stage = 0; stage < key.StageCount(); ++stage) {
    const GfxStageKey s = key.Stage(stage);
    // This must cover the stages for which WriteTexCoord multiplies by a matrix; a stage without a
    // texture writes no coordinates, so its transform does not count.
    if (s.texture != GfxStageTextureKind::None && s.transformCount != 0) {
      used = std::max(used, kGfxUniformTexTransforms + (stage + 1) * 4);
    }
  }
  return used;
}

std::string MaterialSourceExpr(const GfxShaderKey& key, std::uint32_t which,
                               std::uint32_t materialSlot) {
  // The choice is made while the text is written, so the program holds either an attribute name or
  // a uniform and no test between them.
  switch (key.MaterialSource(which)) {
    case GfxMaterialSource::Color1: return "inDiffuse";
    case GfxMaterialSource::Color2: return "inSpecular";
    case GfxMaterialSource::Material: break;
  }
  return U(materialSlot);
}

void WriteLight(std::ostringstream& out, const GfxShaderKey& key, std::uint32_t light) {
  // The light's code stands in its own braces, so that L, att and the other locals can be declared
  // again by the next light. It reads eye, n and viewDir and adds to the three sums, which must be
  // declared before it.
  const std::uint32_t base = kGfxUniformLights + light * kGfxUniformsPerLight;
  const GfxLightType type = key.LightType(light);
  out << "  {\n    vec3 L; float att = 1.0;\n";
  if (type == GfxLightType::Directional) {
    // L points from the vertex to the light, against the stored direction. It is not normalized
    // here, so the slot must hold a unit vector for the dot products to be cosines.
    out << "    L = -" << U(base + kGfxLightDirection) << ".xyz;\n";
  } else {
    const std::string position = U(base + kGfxLightPosition);
    const std::string factors = U(base + kGfxLightAttenuation);
    // The position's w is the range, beyond which the light gives nothing. With factors 1, 0.5, 0
    // and a distance of 2, denom is 2 and att 0.5. A vertex at the light gets a zero L, and a
    // denom of 0 gives full strength, so neither divides by zero.
    out << "    vec3 toLight = " << position << ".xyz - eye.xyz;\n"
        << "    float dist = length(toLight);\n"
        << "    L = dist > 0.0 ? toLight / dist : vec3(0.0);\n"
        << "    float denom = " << factors << ".x + " << factors << ".y * dist + " << factors
        << ".z * dist * dist;\n"
        << "    att = dist > " << position << ".w ? 0.0 : (denom > 0.0 ? 1.0 / denom : 1.0);\n";
    if (type == GfxLightType::Spot) {
      const std::string direction = U(base + kGfxLightDirection);
      const std::string cosPhi = U(base + kGfxLightAmbient) + ".w";
      const std::string cosTheta = factors + ".w";
      // Cosines shrink as angles grow, so rho above cosTheta is inside the inner cone and rho at
      // or below cosPhi outside the outer one. With 0.9 and 0.5, a rho of 0.7 gives 0.5, raised to
      // the power in the direction's w. When both cones are equal the first two tests catch every
      // rho, so the division by their difference is not reached.
      out << "    float rho = dot(-L, " << direction << ".xyz);\n"
          << "    float cone = rho > " << cosTheta << " ? 1.0 : (rho <= " << cosPhi
          << " ? 0.0 : pow(clamp((rho - " << cosPhi << ") / (" << cosTheta << " - " << cosPhi
          << "), 0.0, 1.0), " << direction << ".w));\n"
          << "    att *= cone;\n";
    }
  }
  // Ambient light fades with distance and cone but does not depend on where the normal points;
  // diffuse light does, and is zero on faces turned away.
  out << "    ambientSum += " << U(base + kGfxLightAmbient) << ".rgb * att;\n"
      << "    float nl = max(dot(n, L), 0.0);\n"
      << "    diffuseSum += " << U(base + kGfxLightDiffuse) << ".rgb * nl * att;\n";
  if (key.SpecularEnable()) {
    // The nl test keeps highlights off faces turned away from the light. The nh test keeps pow
    // from a base of 0, which GLSL leaves undefined when the exponent is 0 too.
    out << "    vec3 h = normalize(L + viewDir);\n"
        << "    float nh = max(dot(n, h), 0.0);\n"
        << "    if (nl > 0.0 && nh > 0.0) specularSum += " << U(base + kGfxLightSpecular)
        << ".rgb * pow(nh, " << U(kGfxUniformPowerAndFog) << ".x) * att;\n";
  }
  out << "  }\n";
}

void WriteLighting(std::ostringstream& out, const GfxShaderKey& key) {
  // Without a local viewer, viewDir is the same for all vertices: the direction back to the eye
  // from a point straight ahead, as normalize(-eye) gives (0, 0, -1) for an eye position of (0, 0,
  // 5).
  out << "  vec4 matDiffuse = "
      << MaterialSourceExpr(key, kGfxSourceDiffuse, kGfxUniformMaterialDiffuse) << ";\n"
      << "  vec4 matSpecular = "
      << MaterialSourceExpr(key, kGfxSourceSpecular, kGfxUniformMaterialSpecular) << ";\n"
      << "  vec4 matAmbient = "
      << MaterialSourceExpr(key, kGfxSourceAmbient, kGfxUniformMaterialAmbient) << ";\n"
      << "  vec4 matEmissive = "
      << MaterialSourceExpr(key, kGfxSourceEmissive, kGfxUniformMaterialEmissive) << ";\n"
      << "  vec3 ambientSum = " << U(kGfxUniformAmbient) << ".rgb;\n"
      << "  vec3 diffuseSum = vec3(0.0);\n  vec3 specularSum = vec3(0.0);\n"
      << "  vec3 viewDir = " << (key.LocalViewer() ? "normalize(-eye.xyz)" : "vec3(0.0, 0.0, -1.0)")
      << ";\n";
  for (std::uint32_t light = 0; light < key.LightCount(); ++light) WriteLight(out, key, light);
  // The clamp comes after all lights are summed. Both alphas come straight from the material
  // colors, so lights do not change them, and without specular its color stays black because
  // nothing was added to specularSum.
  out << "  vDiffuse = vec4(clamp(matEmissive.rgb + matAmbient.rgb * ambientSum + "
         "matDiffuse.rgb * diffuseSum, 0.0, 1.0), matDiffuse.a);\n"
      << "  vSpecular = vec4(clamp(matSpecular.rgb * specularSum, 0.0, 1.0), matSpecular.a);\n";
}

// `slot` holds start, end and density in y, z and w.
std::string FogFactor(GfxFogMode mode, const std::string& distance, std::uint32_t slot) {
  const std::string fog = U(slot);
  switch (mode) {
    case GfxFogMode::Linear:
      // The factor is the share of the color that survives: 1 is clear, 0 is all fog. With start
      // 100, end 300 and distance 150 it is 150 / 200 = 0.75. The max keeps equal start and end
      // from dividing by zero.
      return "clamp((" + fog + ".z - " + distance + ") / max(" + fog + ".z - " + fog +
             ".y, 1e-6), 0.0, 1.0)";
    case GfxFogMode::Exp: return "exp(-" + fog + ".w * " + distance + ")";
    case GfxFogMode::Exp2:
      return "exp(-(" + fog + ".w * " + distance + ") * (" + fog + ".w * " + distance + "))";
    case GfxFogMode::None: break;
  }
  return "1.0";
}

// The coordinates a stage's texture is sampled at, before any projection.
void WriteTexCoord(std::ostringstream& out, const GfxShaderKey& key, std::uint32_t stage) {
  const GfxStageKey s = key.Stage(stage);
  const std::string name = "vTex" + std::to_string(stage);
  out << "  {\n    vec4 tc;\n";
  // Pretransformed vertices have no camera space: their eye and n are zero, and normalizing a zero
  // vector is undefined, so constants take the place of the reflection below.
  const bool camera = !key.PreTransformed();
  const std::string normal = camera && key.HasNormal() ? "n" : "vec3(0.0)";
  const std::string reflection = "reflect(normalize(eye.xyz), " + normal + ")";
  // The key holds the mode shifted down by 16 bits; shifting it back lets it be compared with the
  // constants. A mode not listed goes to the default, which reads a coordinate set.
  switch (s.texCoordGeneration << 16) {
    case kGfxTexCoordCameraSpaceNormal: out << "    tc = vec4(" << normal << ", 1.0);\n"; break;
    case kGfxTexCoordCameraSpacePosition:
      out << "    tc = vec4(" << (camera ? "eye.xyz" : "vec3(0.0)") << ", 1.0);\n";
      break;
    case kGfxTexCoordCameraSpaceReflection:
      out << "    tc = vec4(" << (camera ? reflection : "vec3(0.0)") << ", 1.0);\n";
      break;
    case kGfxTexCoordSphereMap:
      // A surface facing the viewer reflects along (0, 0, -1), so m is 2 * sqrt(4) = 4 and the
      // coordinates are the image's center, (0.5, 0.5). The y sign is turned because image rows
      // run downward.
      out << "    vec3 r = " << (camera ? reflection : "vec3(0.0, 0.0, -1.0)") << ";\n"
          << "    float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (1.0 - r.z) * (1.0 - r.z));\n"
          << "    tc = vec4(r.x / m + 0.5, -r.y / m + 0.5, 1.0, 0.0);\n";
      break;
    default: {
      const std::uint32_t set = s.texCoordSet;
      // An input is declared for just the sets the vertex has, so naming a missing one would not
      // compile. It reads as a two-part coordinate of (0, 0) instead.
      if (set >= key.TexCoordSets()) {
        out << "    tc = vec4(0.0, 0.0, 1.0, 0.0);\n";
        break;
      }
      const std::string in = "inTex" + std::to_string(set);
      // Shorter coordinates are padded so that a transform's translation row lands after them.
      switch (key.TexCoordSize(set)) {
        case 1: out << "    tc = vec4(" << in << ".x, 1.0, 0.0, 0.0);\n"; break;
        // With the 1 in third place, the matrix's third column, slot + 2, is added whole as the
        // translation.
        case 2: out << "    tc = vec4(" << in << ".xy, 1.0, 0.0);\n"; break;
        case 3: out << "    tc = vec4(" << in << ".xyz, 1.0);\n"; break;
        default: out << "    tc = " << in << ";\n"; break;
      }
    }
  }
  if (s.transformCount != 0) {
    out << "    tc = " << Mat4At(kGfxUniformTexTransforms + stage * 4) << " * tc;\n";
  }
  out << "    " << name << " = tc;\n  }\n";
}

std::string VertexShader(const GfxShaderKey& key) {
  std::ostringstream out;
  // The locations come from the constants GfxPipeline points its vertex arrays at, so the two
  // sides agree without asking the linked program.
  out << Header("u", VertexUniformsUsed(key)) << "layout(location = " << kGfxAttribPosition
      << ") in vec4 inPosition;\n"
      << "layout(location = " << kGfxAttribNormal << ") in vec3 inNormal;\n"
      << "layout(location = " << kGfxAttribDiffuse << ") in vec4 inDiffuse;\n"
      << "layout(location = " << kGfxAttribSpecular << ") in vec4 inSpecular;\n";
  for (std::uint32_t set = 0; set < key.TexCoordSets(); ++set) {
    out << "layout(location = " << kGfxAttribTexCoord0 + set << ") in vec4 inTex" << set << ";\n";
  }
  out << "out vec4 vDiffuse;\nout vec4 vSpecular;\nout float vFog;\n";
  // FragmentShader skips the same stages; an input it reads with no output here would fail to
  // link.
  for (std::uint32_t stage = 0; stage < key.StageCount(); ++stage) {
    if (key.Stage(stage).texture != GfxStageTextureKind::None) {
      out << "out vec4 vTex" << stage << ";\n";
    }
  }
  out << "void main() {\n";
  const std::string viewport = U(kGfxUniformViewport);
  // Pretransformed positions carry 1/w, so w is recovered and multiplied in: GL's division then
  // returns ndc, while interpolation stays perspective correct. With a viewport at 0 and a pixel
  // scale of 2/640, x = 319.5 becomes 320 * 2/640 - 1 = 0. Both branches put the top row at GL's y
  // of -1, and both must declare eye and n, which the text after them uses.
  if (key.PreTransformed()) {
    // Screen pixels have their centers on whole coordinates; GL's lie half a pixel further on.
    out << "  float w = inPosition.w != 0.0 ? 1.0 / inPosition.w : 1.0;\n"
        << "  vec2 ndc = (inPosition.xy + 0.5 - " << viewport << ".xy) * "
        << U(kGfxUniformPixelScale) << ".xy - 1.0;\n"
        << "  gl_Position = vec4(ndc * w, (2.0 * inPosition.z - 1.0) * w, w);\n"
        << "  vec4 eye = vec4(0.0);\n  vec3 n = vec3(0.0);\n";
  } else {
    // Clip depth 0..w becomes GL's -w..w; rows run top-down, so y turns over, and the half
    // pixel moves sample points onto whole pixel coordinates.
    out << "  vec4 eye = " << Mat4At(kGfxUniformWorldView) << " * vec4(inPosition.xyz, 1.0);\n"
        << "  vec4 clip = " << Mat4At(kGfxUniformProjection) << " * eye;\n"
        << "  gl_Position = vec4(clip.x + clip.w * " << viewport << ".z, -clip.y + clip.w * "
        << viewport << ".w, 2.0 * clip.z - clip.w, clip.w);\n";
    if (key.HasNormal()) {
      out << "  vec3 n = mat3(" << U(kGfxUniformNormal) << ".xyz, " << U(kGfxUniformNormal + 1)
          << ".xyz, " << U(kGfxUniformNormal + 2) << ".xyz) * inNormal;\n";
      // A scaling matrix also scales the normals and so the light they receive; this undoes it
      // when the key asks. A zero normal is left alone, since it has no direction.
      if (key.NormalizeNormals()) out << "  n = length(n) > 0.0 ? normalize(n) : n;\n";
    } else {
      out << "  vec3 n = vec3(0.0);\n";
    }
  }
  if (key.Lighting()) {
    WriteLighting(out, key);
  } else {
    // Unlit vertices pass their own colors on. A missing diffuse is white and a missing specular
    // black, so that they change nothing when multiplied or added.
    out << "  vDiffuse = " << (key.HasDiffuse() ? "inDiffuse" : "vec4(1.0)") << ";\n"
        << "  vSpecular = " << (key.HasSpecular() ? "inSpecular" : "vec4(0.0)") << ";\n";
  }
  // For a vertex at (3, 0, 4) the range distance is 5 and the plain depth 4.
  const std::string distance = key.RangeFog() ? "length(eye.xyz)" : "abs(eye.z)";
  // vFog means two things: the depth when the pixel program is to work out the fog, else the
  // finished factor. FragmentShader must choose by the same test, and pixel fog wins when both are
  // set.
  out << "  vFog = "
      << (key.PixelFog() != GfxFogMode::None
              ? "abs(eye.z)"
              : FogFactor(key.VertexFog(), distance, kGfxUniformPowerAndFog))
      << ";\n";
  for (std::uint32_t stage = 0; stage < key.StageCount(); ++stage) {
    if (key.Stage(stage).texture != GfxStageTextureKind::None) WriteTexCoord(out, key, stage);
  }
  out << "}\n";
  return out.str();
}

// The value of a stage argument.
std::string Argument(std::uint32_t arg, std::uint32_t stage) {
  std::string value;
  // The texts are names of locals that FragmentShader and WriteStage declare, or uniform slots. An
  // unlisted source reads as "current".
  switch (arg & kGfxArgSourceMask) {
    case kGfxArgDiffuse: value = "diffuse"; break;
    case kGfxArgCurrent: value = "current"; break;
    case kGfxArgTexture: value = "t" + std::to_string(stage); break;
    case kGfxArgTextureFactor: value = U(kGfxUniformTextureFactor); break;
    case kGfxArgSpecular: value = "specular"; break;
    case kGfxArgTemp: value = "temp"; break;
    case kGfxArgConstant: value = U(kGfxUniformStageConstants + stage); break;
    default: value = "current"; break;
  }
  // The modifiers stack: with both set, an alpha of 0.25 gives 0.75 in all four channels.
  if ((arg & kGfxArgAlphaReplicate) != 0) value = "vec4(" + value + ".a)";
  if ((arg & kGfxArgComplement) != 0) value = "(vec4(1.0) - " + value + ")";
  return value;
}

// What a stage operation makes of its arguments, as a vec4 before saturation.
std::string Operation(GfxTextureOp op, const std::array<std::uint32_t, 3>& args,
                      std::uint32_t stage) {
  // A complement comes back in parentheses, so the arguments can be joined by operators or
  // followed by .a and .rgb without changing their meaning.
  const std::string a0 = Argument(args[0], stage);
  const std::string a1 = Argument(args[1], stage);
  const std::string a2 = Argument(args[2], stage);
  const std::string texture = "t" + std::to_string(stage);
  switch (op) {
    case GfxTextureOp::SelectArg1: return a1;
    case GfxTextureOp::SelectArg2: return a2;
    case GfxTextureOp::Modulate: return a1 + " * " + a2;
    case GfxTextureOp::Modulate2x: return a1 + " * " + a2 + " * 2.0";
    case GfxTextureOp::Modulate4x: return a1 + " * " + a2 + " * 4.0";
    case GfxTextureOp::Add: return a1 + " + " + a2;
    // The bias makes 0.5 the neutral value: 0.75 + 0.5 - 0.5 stays 0.75, and a smaller second
    // argument darkens.
    case GfxTextureOp::AddSigned: return a1 + " + " + a2 + " - vec4(0.5)";
    case GfxTextureOp::AddSigned2x: return "(" + a1 + " + " + a2 + " - vec4(0.5)) * 2.0";
    case GfxTextureOp::Subtract: return a1 + " - " + a2;
    // For inputs from 0 to 1 the sum cannot pass 1: 0.5 and 0.5 give 0.75.
    case GfxTextureOp::AddSmooth: return a1 + " + " + a2 + " - " + a1 + " * " + a2;
    // mix returns its second value at weight 1, so the arguments are swapped to let full alpha
    // select the first argument.
    case GfxTextureOp::BlendDiffuseAlpha: return "mix(" + a2 + ", " + a1 + ", diffuse.a)";
    case GfxTextureOp::BlendTextureAlpha: return "mix(" + a2 + ", " + a1 + ", " + texture + ".a)";
    case GfxTextureOp::BlendFactorAlpha:
      return "mix(" + a2 + ", " + a1 + ", " + U(kGfxUniformTextureFactor) + ".a)";
    // The first argument counts as already multiplied by its alpha, so just the second is scaled.
    case GfxTextureOp::BlendTextureAlphaPremultiplied:
      return a1 + " + " + a2 + " * (1.0 - " + texture + ".a)";
    case GfxTextureOp::BlendCurrentAlpha: return "mix(" + a2 + ", " + a1 + ", current.a)";
    case GfxTextureOp::ModulateAlphaAddColor: return a1 + " + vec4(" + a1 + ".a) * " + a2;
    case GfxTextureOp::ModulateColorAddAlpha: return a1 + " * " + a2 + " + vec4(" + a1 + ".a)";
    case GfxTextureOp::ModulateInvAlphaAddColor:
      return "vec4(1.0 - " + a1 + ".a) * " + a2 + " + " + a1;
    case GfxTextureOp::ModulateInvColorAddAlpha:
      return "(vec4(1.0) - " + a1 + ") * " + a2 + " + vec4(" + a1 + ".a)";
    case GfxTextureOp::DotProduct3:
      // Taking off 0.5 leaves each channel between -0.5 and 0.5, half of the signed value it
      // stands for, and the 4 makes up for both halves: two texels of (0.5, 0.5, 1) give 4 * 0.25
      // = 1.
      return "vec4(4.0 * dot(" + a1 + ".rgb - vec3(0.5), " + a2 + ".rgb - vec3(0.5)))";
    case GfxTextureOp::MultiplyAdd: return a0 + " + " + a1 + " * " + a2;
    case GfxTextureOp::Lerp: return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
    // Pre-modulation has no texture pairs here to work on: it passes on the first argument.
    case GfxTextureOp::PreModulate: return a1;
    // A bump stage only moves the next stage's texture coordinates (WriteStage): the color
    // goes on unchanged.
    case GfxTextureOp::BumpEnvMap:
    case GfxTextureOp::BumpEnvMapLuminance: return "current";
    case GfxTextureOp::Disable: break;
  }
  return "current";
}

bool IsBumpOp(GfxTextureOp op) {
  return op == GfxTextureOp::BumpEnvMap || op == GfxTextureOp::BumpEnvMapLuminance;
}

// A bump stage reads its texture's red and green as a signed offset (0.5 is none: the images
// this device loads are unsigned), turned by the stage's matrix, and with luminance its blue as
// a brightness; the next stage samples at the moved coordinates and takes that brightness.
void WriteBump(std::ostringstream& out, const GfxStageKey& s, std::uint32_t stage) {
  const std::string texture = "t" + std::to_string(stage);
  const std::string matrix = U(kGfxUniformBumpMatrix + stage);
  const std::string luminance = U(kGfxUniformBumpLuminance + stage);
  // With red 0.75 and green 0.5, d is (0.5, 0); a matrix x of 0.1 and y of 0 then move the next
  // stage's coordinates by (0.05, 0).
  out << "    vec2 d = " << texture << ".rg * 2.0 - vec2(1.0);\n"
      << "    bump = vec2(" << matrix << ".x * d.x + " << matrix << ".z * d.y, " << matrix
      << ".y * d.x + " << matrix << ".w * d.y);\n";
  if (s.colorOp == GfxTextureOp::BumpEnvMapLuminance) {
    out << "    bumpLuminance = clamp(" << texture << ".b * " << luminance << ".x + " << luminance
        << ".y, 0.0, 1.0);\n";
  }
}

void WriteStage(std::ostringstream& out, const GfxShaderKey& key, std::uint32_t stage) {
  const GfxStageKey s = key.Stage(stage);
  const std::string texture = "t" + std::to_string(stage);
  // The move comes from the stage before, so stage 0 is not bumped. A bump stage can itself be
  // moved by its predecessor.
  const bool bumped = stage > 0 && IsBumpOp(key.Stage(stage - 1).colorOp);
  const std::string coords = bumped ? "(vTex" + std::to_string(stage) + " + vec4(bump, 0.0, 0.0))"
                                    : "vTex" + std::to_string(stage);
  out << "  {\n";
  // A cube is sampled by direction, so three coordinates go in and no projection is applied.
  if (s.texture == GfxStageTextureKind::Cube) {
    out << "    vec4 " << texture << " = texture(s" << stage << ", " << coords << ".xyz);\n";
  } else if (s.texture == GfxStageTextureKind::Flat) {
    // A projected transform divides by its last coordinate.
    const std::string divisor = s.projected && s.transformCount >= 2
                                    ? std::string(coords) + "." + "xyzw"[s.transformCount - 1]
                                    : "1.0";
    // With a transform count of 3 the divisor is z: coordinates (2, 4, 4) sample at (0.5, 1). The
    // count picks a letter of "xyzw", so it must not pass 4.
    out << "    vec4 " << texture << " = texture(s" << stage << ", " << coords << ".xy / "
        << divisor << ");\n";
  } else {
    // White leaves the other argument of a modulate as it is.
    out << "    vec4 " << texture << " = vec4(1.0);\n";
  }
  // This must come before WriteBump, which overwrites bump and bumpLuminance with the values meant
  // for the next stage.
  if (bumped) out << "    " << texture << ".rgb *= bumpLuminance;\n";
  if (IsBumpOp(s.colorOp)) WriteBump(out, s, stage);
  const std::string color = "clamp(" + Operation(s.colorOp, s.colorArgs, stage) + ", 0.0, 1.0)";
  // The dot product fills every channel, alpha included; a disabled alpha keeps the current.
  std::string alpha;
  if (s.colorOp == GfxTextureOp::DotProduct3) {
    alpha = "result.r";
  } else if (s.alphaOp == GfxTextureOp::Disable) {
    alpha = "current.a";
  } else {
    alpha = "clamp((" + Operation(s.alphaOp, s.alphaArgs, stage) + ").a, 0.0, 1.0)";
  }
  // The result is built in a local first, so the alpha operation still reads "current" and "temp"
  // as the stage found them, not the color just made.
  out << "    vec4 result = " << color << ";\n"
      << "    result.a = " << alpha << ";\n"
      << "    " << (s.resultToTemp ? "temp" : "current") << " = result;\n  }\n";
}

std::string AlphaTest(GfxCompare compare) {
  const char* test = nullptr;
  switch (compare) {
    // Each text is the condition for keeping the pixel, which is negated before the discard.
    // Rounding makes equality dependable: an alpha of 0.5 becomes int(128.0) = 128.
    case GfxCompare::Never: test = "false"; break;
    case GfxCompare::Less: test = "a8 < ref8"; break;
    case GfxCompare::Equal: test = "a8 == ref8"; break;
    case GfxCompare::LessEqual: test = "a8 <= ref8"; break;
    case GfxCompare::Greater: test = "a8 > ref8"; break;
    case GfxCompare::NotEqual: test = "a8 != ref8"; break;
    case GfxCompare::GreaterEqual: test = "a8 >= ref8"; break;
    // No text at all leaves the program without a discard, which could otherwise cost the GPU its
    // early depth test.
    case GfxCompare::Always: return "";
  }
  // Compared as the 8-bit values the reference is given in.
  return "  int a8 = int(current.a * 255.0 + 0.5);\n  int ref8 = int(" + U(kGfxUniformPixelFog) +
         ".x * 255.0 + 0.5);\n  if (!(" + test + ")) discard;\n";
}

// Like the vertex program, the pixel program declares the bump slots only when a stage bumps.
std::uint32_t PixelUniformsUsed(const GfxShaderKey& key) {
  for (std::uint32_t stage = 0; stage < key.StageCount(); ++stage) {
    if (IsBumpOp(key.Stage(stage).colorOp)) return kGfxUniformPixelCount;
  }
  // The p array counts from 0 at kGfxUniformVertexCount, so the difference is the length up to,
  // but not including, the first bump slot.
  return kGfxUniformBumpMatrix - kGfxUniformVertexCount;
}

std::string FragmentShader(const GfxShaderKey& key) {
  std::ostringstream out;
  out << Header("p", PixelUniformsUsed(key))
      << "in vec4 vDiffuse;\nin vec4 vSpecular;\nin float vFog;\n";
  for (std::uint32_t stage = 0; stage < key.StageCount(); ++stage) {
    const GfxStageTextureKind kind = key.Stage(stage).texture;
    if (kind == GfxStageTextureKind::None) continue;
    // BindSamplers looks these sampler names up by stage number to give each its texture unit.
    out << "in vec4 vTex" << stage << ";\nuniform "
        << (kind == GfxStageTextureKind::Cube ? "samplerCube" : "sampler2D") << " s" << stage
        << ";\n";
  }
  // The starting values make absent stages harmless: with none, the vertex color is the result,
  // and a bump of 0 with luminance 1 moves and dims nothing.
  out << "out vec4 fragColor;\nvoid main() {\n"
      << "  vec4 diffuse = vDiffuse;\n  vec4 specular = vSpecular;\n"
      << "  vec4 current = diffuse;\n  vec4 temp = vec4(0.0);\n"
      << "  vec2 bump = vec2(0.0);\n  float bumpLuminance = 1.0;\n";
  for (std::uint32_t stage = 0; stage < key.StageCount(); ++stage) WriteStage(out, key, stage);
  // Specular goes in after the texture stages, so textures do not tint it, and before the fog, so
  // the fog covers it.
  if (key.SpecularEnable()) {
    out << "  current.rgb = clamp(current.rgb + specular.rgb, 0.0, 1.0);\n";
  }
  const bool fog = key.VertexFog() != GfxFogMode::None || key.PixelFog() != GfxFogMode::None;
  if (fog) {
    const std::string factor = key.PixelFog() != GfxFogMode::None
                                   ? FogFactor(key.PixelFog(), "vFog", kGfxUniformPixelFog)
                                   : std::string("vFog");
    out << "  current.rgb = mix(" << U(kGfxUniformFogColor) << ".rgb, current.rgb, " << factor
        << ");\n";
  }
  // Specular and fog change rgb alone, so the alpha tested here is the one the stages left.
  out << AlphaTest(key.AlphaTest()) << "  fragColor = current;\n}\n";
  return out.str();
}

}  // namespace

GfxShaderSource GfxGenerateShader(const GfxShaderKey& key) {
  return {VertexShader(key), FragmentShader(key)};
}

// Follows WriteStage: stage 0 must write "current" with its texel's alpha, each later stage keep
// current's alpha or write its result elsewhere. A missing texture samples vec4(1.0).
bool GfxFragmentAlphaIsOne(const GfxShaderKey& key, bool stage0TextureOpaque) {
  // A false answer means the alpha is not known to be 1. With no stages it is the diffuse alpha,
  // which the key does not tell.
  if (key.StageCount() == 0) return false;
  // The whole argument is compared, modifier bits included, so a complemented or alpha-replicated
  // source does not match.
  const auto selects = [](const GfxStageKey& s, std::uint32_t source) {
    return (s.alphaOp == GfxTextureOp::SelectArg1 && s.alphaArgs[1] == source) ||
           (s.alphaOp == GfxTextureOp::SelectArg2 && s.alphaArgs[2] == source);
  };
  const GfxStageKey first = key.Stage(0);
  if (first.resultToTemp || first.colorOp == GfxTextureOp::DotProduct3 ||
      !selects(first, kGfxArgTexture)) {
    return false;
  }
  if (first.texture != GfxStageTextureKind::None && !stage0TextureOpaque) return false;
  for (std::uint32_t stage = 1; stage < key.StageCount(); ++stage) {
    const GfxStageKey s = key.Stage(stage);
    // A result in "temp" cannot reach current's alpha unnoticed, because a later stage that
    // selects it there fails the test below.
    if (s.resultToTemp) continue;
    if (s.colorOp == GfxTextureOp::DotProduct3) return false;
    // A modulate of two opaque alphas would also give 1 but is answered false; the test knows
    // selection alone.
    if (s.alphaOp != GfxTextureOp::Disable && !selects(s, kGfxArgCurrent)) return false;
  }
  return true;
}

}  // namespace Platform
