// Placing the quads of a blend fold and writing its program.
#include "Platform/Gfx/GfxBlendFold.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

namespace Platform {
namespace {

// The rasterizer snaps vertices to 1/256 of a pixel; edges through pixel centres fall as its do.
float Snapped(float coordinate) { return std::round(coordinate * 256.0f) / 256.0f; }

bool Near(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

// A blend factor as GLSL over the texel named `s` and the target d, both 0 to 255 per channel.
std::string FactorText(GfxBlend factor, const std::string& s) {
  switch (factor) {
    case GfxBlend::Zero: return "vec4(0.0)";
    case GfxBlend::One: return "vec4(255.0)";
    case GfxBlend::SrcColor: return s;
    case GfxBlend::InvSrcColor: return "(255.0 - " + s + ")";
    case GfxBlend::SrcAlpha: return s + ".aaaa";
    case GfxBlend::InvSrcAlpha: return "(255.0 - " + s + ".aaaa)";
    case GfxBlend::DestAlpha: return "d.aaaa";
    case GfxBlend::InvDestAlpha: return "(255.0 - d.aaaa)";
    case GfxBlend::DestColor: return "d";
    case GfxBlend::InvDestColor: return "(255.0 - d)";
    case GfxBlend::SrcAlphaSaturate: return "vec4(vec3(min(" + s + ".a, 255.0 - d.a)), 255.0)";
    case GfxBlend::BlendFactor:
    case GfxBlend::InvBlendFactor: break;
  }
  return "vec4(255.0)";  // as the device's own blend treats factors it does not know
}

bool IsOne(GfxBlend factor) {
  return factor == GfxBlend::One || factor == GfxBlend::BlendFactor ||
         factor == GfxBlend::InvBlendFactor;
}

bool ReadsTarget(GfxBlend factor) {
  return factor == GfxBlend::DestAlpha || factor == GfxBlend::InvDestAlpha ||
         factor == GfxBlend::DestColor || factor == GfxBlend::InvDestColor ||
         factor == GfxBlend::SrcAlphaSaturate;
}

// Factors f and 255 - f of one value: the two products, each rounded, stay within 255.
bool Complementary(GfxBlend source, GfxBlend destination) {
  const auto pair = [&](GfxBlend a, GfxBlend b) {
    return (source == a && destination == b) || (source == b && destination == a);
  };
  return pair(GfxBlend::SrcColor, GfxBlend::InvSrcColor) ||
         pair(GfxBlend::SrcAlpha, GfxBlend::InvSrcAlpha) ||
         pair(GfxBlend::DestColor, GfxBlend::InvDestColor) ||
         pair(GfxBlend::DestAlpha, GfxBlend::InvDestAlpha);
}

// x * f / 255 rounded, as an 8-bit blend unit scales a channel, for x and f whole numbers from 0
// to 255: their quotient never comes within 1/510 of a half, so rounding the product of x and a
// factor already divided by 255 gives the same whole number, in fewer steps.
std::string ScaledText(const std::string& x, const std::string& factorOver255) {
  return "roundEven(" + x + " * " + factorOver255 + ")";
}

std::string Over255(const std::string& factor) { return "(" + factor + " * (1.0 / 255.0))"; }

// One blend term, x times the factor: empty when the factor is zero. Terms whose factor does not
// read the target are the same for every repeat of a quad and are worked out once before them,
// into `once` under the name `name`.
std::string TermText(GfxBlend factor, const std::string& x, const std::string& s,
                     const std::string& name, bool xIsTarget, std::string& once) {
  if (factor == GfxBlend::Zero) return "";
  if (IsOne(factor)) return x;
  if (ReadsTarget(factor)) return ScaledText(x, Over255(FactorText(factor, s)));
  if (xIsTarget) {
    once += "    vec4 " + name + " = " + Over255(FactorText(factor, s)) + ";\n";
    return ScaledText(x, name);
  }
  once += "    vec4 " + name + " = " + ScaledText(x, Over255(FactorText(factor, s))) + ";\n";
  return name;
}

// The test that a pixel lies in quad i, on the sides that cut the viewport alone.
std::string InsideText(std::size_t i, std::uint8_t cuts) {
  const std::string rect = "foldRect[" + std::to_string(i) + "]";
  const std::pair<std::uint8_t, std::string> sides[] = {
      {kGfxFoldCutLeft, "p.x >= " + rect + ".x"},
      {kGfxFoldCutTop, "p.y >= " + rect + ".y"},
      {kGfxFoldCutRight, "p.x < " + rect + ".z"},
      {kGfxFoldCutBottom, "p.y < " + rect + ".w"}};
  std::string test;
  for (const auto& [bit, text] : sides) {
    if ((cuts & bit) == 0) continue;
    test += (test.empty() ? "" : " && ") + text;
  }
  return test.empty() ? "  {\n" : "  if (" + test + ") {\n";
}

std::uint8_t CutsOf(const std::vector<GfxFoldPlacement>& placements, std::size_t i) {
  return i < placements.size() ? placements[i].cuts : kGfxFoldCutAll;
}

}  // namespace

bool GfxPlaceFoldQuad(const GfxFoldQuad& quad, const GfxMatrix& worldViewProjection,
                      const GfxViewport& viewport, GfxFoldPlacement& placement) {
  std::array<float, 4> x{};
  std::array<float, 4> y{};
  const auto& m = worldViewProjection.m;
  for (std::size_t k = 0; k < 4; ++k) {
    const GfxVector3& p = quad.corners[k];
    float clip[4];
    for (int column = 0; column < 4; ++column) {
      clip[column] = p.x * m[0][column] + p.y * m[1][column] + p.z * m[2][column] + m[3][column];
    }
    if (clip[3] <= 0) return false;
    x[k] = static_cast<float>(viewport.x) +
           (clip[0] / clip[3] + 1) * 0.5f * static_cast<float>(viewport.width);
    y[k] = static_cast<float>(viewport.y) +
           (1 - clip[1] / clip[3]) * 0.5f * static_cast<float>(viewport.height);
  }
  const auto [left, right] = std::minmax_element(x.begin(), x.end());
  const auto [top, bottom] = std::minmax_element(y.begin(), y.end());
  // Each corner on a side, and u following x alone, v following y alone.
  constexpr float kPixelTolerance = 1.0f / 64;
  constexpr float kCoordinateTolerance = 1e-5f;
  std::array<bool, 4> atLeft{};
  std::array<bool, 4> atTop{};
  float uLeft = 0, uRight = 0, vTop = 0, vBottom = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    atLeft[k] = Near(x[k], *left, kPixelTolerance);
    atTop[k] = Near(y[k], *top, kPixelTolerance);
    if (!atLeft[k] && !Near(x[k], *right, kPixelTolerance)) return false;
    if (!atTop[k] && !Near(y[k], *bottom, kPixelTolerance)) return false;
    (atLeft[k] ? uLeft : uRight) = quad.u[k];
    (atTop[k] ? vTop : vBottom) = quad.v[k];
  }
  for (std::size_t k = 0; k < 4; ++k) {
    if (!Near(quad.u[k], atLeft[k] ? uLeft : uRight, kCoordinateTolerance) ||
        !Near(quad.v[k], atTop[k] ? vTop : vBottom, kCoordinateTolerance)) {
      return false;
    }
  }
  // Coverage follows the snapped corners, the texture coordinates the exact ones.
  placement.left = Snapped(*left);
  placement.right = Snapped(*right);
  placement.top = Snapped(*top);
  placement.bottom = Snapped(*bottom);
  const float width = *right - *left;
  const float height = *bottom - *top;
  placement.du = width > 0 ? (uRight - uLeft) / width : 0;
  placement.dv = height > 0 ? (vBottom - vTop) / height : 0;
  placement.u0 = uLeft - placement.du * *left;
  placement.v0 = vTop - placement.dv * *top;
  // Pixel centres of the viewport run from its first column and row to one before its end.
  const auto firstX = static_cast<float>(viewport.x);
  const auto firstY = static_cast<float>(viewport.y);
  const float lastX = firstX + static_cast<float>(viewport.width) - 1;
  const float lastY = firstY + static_cast<float>(viewport.height) - 1;
  placement.cuts = static_cast<std::uint8_t>((placement.left > firstX ? kGfxFoldCutLeft : 0) |
                                             (placement.top > firstY ? kGfxFoldCutTop : 0) |
                                             (placement.right <= lastX ? kGfxFoldCutRight : 0) |
                                             (placement.bottom <= lastY ? kGfxFoldCutBottom : 0));
  return true;
}

std::string GfxBlendFoldKey(const std::vector<GfxFoldQuad>& quads,
                            const std::vector<GfxFoldPlacement>& placements, bool clearStart) {
  std::string key = clearStart ? "foldz" : "fold";
  for (std::size_t i = 0; i < quads.size(); ++i) {
    const GfxFoldQuad& quad = quads[i];
    key += "_" + std::to_string(static_cast<std::uint32_t>(quad.source)) + "-" +
           std::to_string(static_cast<std::uint32_t>(quad.destination)) + "x" +
           std::to_string(quad.repeats) + "c" + std::to_string(CutsOf(placements, i));
  }
  return key;
}

std::string GfxBlendFoldFragment(const std::vector<GfxFoldQuad>& quads,
                                 const std::vector<GfxFoldPlacement>& placements, bool clearStart) {
  const std::string count = std::to_string(std::max<std::size_t>(quads.size(), 1));
  std::ostringstream out;
  out << "#version 330 core\n"
      << "uniform sampler2D s0;\n"
      << "uniform vec4 foldRect[" << count << "];\n"
      << "uniform vec4 foldMap[" << count << "];\n"
      << "uniform vec4 foldStart;\n"
      << "out vec4 fragColor;\n"
      // The texel at the quad's coordinates, in 0 to 255 (8-bit texels filter within 0 to 1).
      // Every quad's is fetched before any branch, so that the texture's level of detail is
      // found as the quad's own draw finds it.
      << "vec4 Texel(vec2 p, vec4 map) {\n"
      << "  return floor(texture(s0, map.xy + p * map.zw) * 255.0 + 0.5);\n}\n"
      << "void main() {\n"
      << "  vec2 p = gl_FragCoord.xy - 0.5;\n"
      << "  vec4 d = " << (clearStart ? "vec4(0.0)" : "foldStart") << ";\n";
  for (std::size_t i = 0; i < quads.size(); ++i) {
    out << "  vec4 t" << i << " = Texel(p, foldMap[" << i << "]);\n";
  }
  for (std::size_t i = 0; i < quads.size(); ++i) {
    const GfxFoldQuad& quad = quads[i];
    const std::string s = "t" + std::to_string(i);
    std::string once;
    const std::string source = TermText(quad.source, s, s, "s" + s, false, once);
    const std::string target = TermText(quad.destination, "d", s, "k" + s, true, once);
    std::string sum = source.empty() ? target : target.empty() ? source : source + " + " + target;
    if (sum.empty()) sum = "vec4(0.0)";
    // A single term, or complementary factors, cannot pass 255.
    const bool bounded =
        source.empty() || target.empty() || Complementary(quad.source, quad.destination);
    out << InsideText(i, CutsOf(placements, i)) << once;
    for (std::uint32_t k = 0; k < quad.repeats; ++k) {
      out << "    d = " << (bounded ? sum : "min(" + sum + ", 255.0)") << ";\n";
    }
    out << "  }\n";
  }
  out << "  fragColor = d / 255.0;\n}\n";
  return out.str();
}

std::string GfxBlendFoldVertex() {
  return "#version 330 core\n"
         "void main() {\n"
         "  vec2 corner = vec2((gl_VertexID & 1) * 4 - 1, (gl_VertexID & 2) * 2 - 1);\n"
         "  gl_Position = vec4(corner, 0.0, 1.0);\n}\n";
}

}  // namespace Platform
