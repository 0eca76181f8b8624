// The device's caches are invisible in the picture: one scene of many state changes (textures
// swapped, freed and made again, blend modes, lights, fog, stage operations, vertex buffers of
// two formats, a render target) drawn by a device with its caches and by one made with
// ZINDAR_NO_STATE_CACHE=1 gives the same pixels, the second with more GL calls. Also: the
// generated programs written to ZINDAR_GLSL_DUMP are the GLSL of their keys.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "GfxDrawFixture.h"
#include "Platform/Files/FileText.h"
#include "Platform/Gfx/GfxShaderGen.h"
#include "Platform/Gfx/GfxShaderKey.h"
#include "Support/TestEnvironment.h"

namespace Platform::DrawTest {
namespace {

constexpr GfxColor kRed = 0xFFFF0000;
constexpr GfxColor kHalfGreen = 0x8000FF00;
constexpr GfxColor kWhite = 0xFFFFFFFF;

template <typename Value>
constexpr std::uint32_t Number(Value value) {
  return static_cast<std::uint32_t>(value);
}

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() { unsetenv(name_); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
};

template <typename Vertex>
std::unique_ptr<GfxVertexBuffer> MakeBuffer(GfxDevice& device, std::uint32_t format,
                                            const std::vector<Vertex>& vertices) {
  GfxResult result = GfxResult::Ok;
  const auto bytes = static_cast<std::uint32_t>(vertices.size() * sizeof(Vertex));
  auto buffer =
      device.CreateVertexBuffer(bytes, kGfxUsageWriteOnly, format, GfxPool::Managed, result);
  if (buffer == nullptr) throw std::runtime_error("no vertex buffer");
  void* data = nullptr;
  buffer->Lock(0, 0, &data, 0);
  std::memcpy(data, vertices.data(), bytes);
  buffer->Unlock();
  return buffer;
}

// A strip of two lit triangles facing the camera, centered on (x, y) in a [-1, 1] square.
std::vector<LitVertex> LitSquare(float x, float y, float half) {
  return {{x - half, y + half, 0.5f, 0, 0, -1},
          {x + half, y + half, 0.5f, 0, 0, -1},
          {x - half, y - half, 0.5f, 0, 0, -1},
          {x + half, y - half, 0.5f, 0, 0, -1}};
}

class GfxStateCachingTest : public DrawTest {
 protected:
  void TearDown() override {
    device_.reset();
    DrawTest::TearDown();
  }

  // Makes the fixture's device again, as the environment now asks for it.
  void RemakeDevice() {
    device_.reset();
    ASSERT_EQ(CreateDevice(DepthStencilParameters()), GfxResult::Ok);
  }

  GfxPixels DrawScene() {
    GfxDevice& device = Device();
    const std::uint64_t callsBefore = device.Counters().glCalls;
    auto checker = MakeTexture(2, 2, {kRed, kWhite, kWhite, 0x800000FF});
    auto green = MakeTexture(1, 1, {kHalfGreen});
    auto target = [&] {
      GfxResult result = GfxResult::Ok;
      return device.CreateRenderTargetTexture(16, 16, GfxFormat::A8R8G8B8, result);
    }();
    Clear(0xFF202020);

    // Screen quads: textures swapped back and forth under changing blend modes, then a second
    // stage and the texture factor.
    device.SetRenderState(GfxRenderState::AlphaBlendEnable, 1);
    for (int i = 0; i < 6; ++i) {
      const bool odd = (i & 1) != 0;
      device.SetRenderState(GfxRenderState::SrcBlend,
                            Number(odd ? GfxBlend::One : GfxBlend::SrcAlpha));
      device.SetRenderState(GfxRenderState::DestBlend,
                            Number(odd ? GfxBlend::One : GfxBlend::InvSrcAlpha));
      device.SetTexture(0, odd ? green.get() : checker.get());
      const float left = static_cast<float>(i * 10);
      DrawScreenRect(left, 0, left + 12, 12, odd ? 0xFF8080FF : kWhite);
    }
    device.SetRenderState(GfxRenderState::TextureFactor, 0xFF4080C0);
    device.SetTextureStageState(1, GfxTextureStageState::ColorOp, Number(GfxTextureOp::Modulate));
    device.SetTextureStageState(1, GfxTextureStageState::ColorArg1, kGfxArgTextureFactor);
    device.SetTextureStageState(1, GfxTextureStageState::ColorArg2, kGfxArgCurrent);
    DrawScreenRect(0, 12, 20, 20, kWhite);
    device.SetTextureStageState(1, GfxTextureStageState::ColorOp, Number(GfxTextureOp::Disable));
    DrawScreenRect(20, 12, 40, 20, kWhite);
    device.SetRenderState(GfxRenderState::AlphaBlendEnable, 0);

    // A bound texture freed and another made in its place, which GL may give the same name.
    device.SetTexture(0, checker.get());
    DrawScreenRect(40, 12, 52, 20, kWhite);
    checker.reset();
    auto blue = MakeTexture(1, 1, {0xFF0000FF});
    device.SetTexture(0, blue.get());
    DrawScreenRect(52, 12, 64, 20, kWhite);
    device.SetTexture(0, nullptr);

    // Lit squares from one vertex buffer, each with its own world position and light color,
    // then colored ones from another format, fogged.
    std::vector<LitVertex> lit;
    for (int i = 0; i < 4; ++i) {
      const auto square = LitSquare(0, 0, 0.2f);
      lit.insert(lit.end(), square.begin(), square.end());
    }
    auto litBuffer = MakeBuffer(device, kLitFormat, lit);
    GfxMaterial material;
    material.diffuse = material.ambient = {1, 1, 1, 1};
    device.SetMaterial(material);
    device.SetRenderState(GfxRenderState::Lighting, 1);
    device.SetRenderState(GfxRenderState::Ambient, 0xFF101010);
    device.SetFVF(kLitFormat);
    device.SetStreamSource(0, litBuffer.get(), 0, sizeof(LitVertex));
    GfxLight light;
    light.direction = {0, 0, 1};
    device.LightEnable(0, true);
    for (std::uint32_t i = 0; i < 4; ++i) {
      light.diffuse = {0.25f * static_cast<float>(i + 1), 0.5f, 1.0f - 0.2f * i, 1};
      device.SetLight(0, light);
      GfxMatrix world;
      world.At(3, 0) = -0.75f + 0.5f * static_cast<float>(i);
      world.At(3, 1) = 0.1f;
      device.SetTransform(GfxTransformState::World, world);
      device.DrawPrimitive(GfxPrimitiveType::TriangleStrip, i * 4, 2);
    }
    // The light as it is, seen by a turned camera: lights are kept in camera space.
    GfxMatrix turned;
    turned.At(0, 0) = turned.At(2, 2) = 0.8f;
    turned.At(0, 2) = 0.6f;
    turned.At(2, 0) = -0.6f;
    device.SetTransform(GfxTransformState::View, turned);
    GfxMatrix below;
    below.At(3, 1) = -0.5f;
    device.SetTransform(GfxTransformState::World, below);
    device.DrawPrimitive(GfxPrimitiveType::TriangleStrip, 0, 2);
    device.LightEnable(0, false);
    device.SetRenderState(GfxRenderState::Lighting, 0);
    device.SetTransform(GfxTransformState::World, GfxMatrix{});
    device.SetTransform(GfxTransformState::View, GfxMatrix{});

    std::vector<ColorVertex> colored = {{-1, -0.3f, 0.2f, kRed},
                                        {1, -0.3f, 0.9f, kRed},
                                        {-1, -1, 0.2f, 0xFF00FFFF},
                                        {1, -1, 0.9f, 0xFF00FFFF}};
    auto colorBuffer = MakeBuffer(device, kColorFormat, colored);
    device.SetRenderState(GfxRenderState::FogEnable, 1);
    device.SetRenderState(GfxRenderState::FogVertexMode, Number(GfxFogMode::Linear));
    device.SetRenderState(GfxRenderState::FogColor, 0xFF00FF00);
    device.SetRenderState(GfxRenderState::FogStart, GfxFloatBits(0.1f));
    device.SetRenderState(GfxRenderState::FogEnd, GfxFloatBits(1.0f));
    device.SetFVF(kColorFormat);
    device.SetStreamSource(0, colorBuffer.get(), 0, sizeof(ColorVertex));
    device.DrawPrimitive(GfxPrimitiveType::TriangleStrip, 0, 2);
    device.SetRenderState(GfxRenderState::FogEnable, 0);
    // A buffer freed and another of the same format made, which GL may give the same name.
    colorBuffer.reset();
    for (ColorVertex& vertex : colored) vertex.diffuse ^= 0x00FFFFFF;
    colorBuffer = MakeBuffer(device, kColorFormat, colored);
    device.SetStreamSource(0, colorBuffer.get(), 0, sizeof(ColorVertex));
    GfxMatrix lower;
    lower.At(3, 1) = -0.3f;
    device.SetTransform(GfxTransformState::World, lower);
    device.DrawPrimitive(GfxPrimitiveType::TriangleStrip, 0, 2);
    device.SetTransform(GfxTransformState::World, GfxMatrix{});

    // A render target drawn into, then sampled with the alpha test on.
    device.SetRenderTarget(target.get());
    Clear(0x00000000);
    device.SetTexture(0, green.get());
    DrawScreenRect(0, 0, 8, 16, kWhite);
    device.SetTexture(0, nullptr);
    DrawScreenRect(8, 0, 16, 16, 0xFFFFFF00);
    device.SetRenderTarget(nullptr);
    device.SetRenderState(GfxRenderState::AlphaTestEnable, 1);
    device.SetRenderState(GfxRenderState::AlphaFunc, Number(GfxCompare::Greater));
    device.SetRenderState(GfxRenderState::AlphaRef, 0xA0);
    device.SetTexture(0, target.get());
    DrawScreenRect(44, 28, 64, 48, kWhite);
    device.SetTexture(0, nullptr);
    device.SetRenderState(GfxRenderState::AlphaTestEnable, 0);

    glCalls_ = device.Counters().glCalls - callsBefore;
    return device.ReadBackBuffer();
  }

  std::uint64_t glCalls_ = 0;
};

TEST_F(GfxStateCachingTest, SceneLooksTheSameWithoutTheCaches) {
  const GfxPixels cached = DrawScene();
  const std::uint64_t cachedCalls = glCalls_;
  GfxPixels uncached;
  {
    ScopedEnvironment noCache("ZINDAR_NO_STATE_CACHE", "1");
    RemakeDevice();
    uncached = DrawScene();
  }
  ASSERT_EQ(cached.rgba.size(), uncached.rgba.size());
  std::set<std::uint32_t> colors;
  int differing = 0;
  for (int y = 0; y < cached.height; ++y) {
    for (int x = 0; x < cached.width; ++x) {
      const Rgba a = PixelAt(cached, x, y);
      const Rgba b = PixelAt(uncached, x, y);
      colors.insert(static_cast<std::uint32_t>(a.r << 16 | a.g << 8 | a.b));
      const bool near =
          std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1;
      if (!near && ++differing <= 5) {
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << a.r << " " << a.g << " " << a.b
                      << " with the caches, " << b.r << " " << b.g << " " << b.b << " without";
      }
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GE(colors.size(), 12u) << "the scene draws too little to show anything";
  EXPECT_GT(glCalls_, cachedCalls + cachedCalls / 4) << "the switch left the caches on";
}

TEST_F(GfxStateCachingTest, DumpedProgramsAreTheGlslOfTheirKeys) {
  const ZindarTest::TempFolder temporary;
  const std::filesystem::path folder = temporary.Path() / "glsl";
  {
    ScopedEnvironment dump("ZINDAR_GLSL_DUMP", folder.string());
    RemakeDevice();
  }
  Clear(0xFF000000);
  DrawScreenRect(0, 0, 8, 8, kWhite);

  const GfxVertexLayout layout = GfxDecodeVertexFormat(kScreenFormat);
  const GfxRenderStateTable states = GfxDefaultRenderStates(true);
  const GfxTextureStageTables stages = GfxDefaultTextureStageTables();
  GfxShaderKeyInputs inputs;
  inputs.layout = &layout;
  inputs.renderStates = &states;
  inputs.stageStates = &stages;
  const GfxShaderKey key = GfxShaderKey::From(inputs);
  const GfxShaderSource source = GfxGenerateShader(key);
  EXPECT_EQ(ReadWholeFile(folder / (key.Text() + ".vert")), source.vertex);
  EXPECT_EQ(ReadWholeFile(folder / (key.Text() + ".frag")), source.fragment);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                          std::filesystem::directory_iterator{}),
            2)
      << "one program, two files";
}

}  // namespace
}  // namespace Platform::DrawTest
