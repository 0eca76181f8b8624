// Binding on the drawing path (the handle already bound, and two textures taking turns) and
// filling a blank texture texel by texel, as fonts and lightmaps do.
#include <benchmark/benchmark.h>

#include <memory>

#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DShader.h"
#include "Engine/Vantor3DTexture.h"
#include "Engine/Vantor3DTextures.h"
#include "Framework/SarvoPrimitives.h"
#include "Framework/SarvoScreen.h"
#include "Platform/App/Application.h"

namespace {

class TexturesBench : public benchmark::Fixture {
 public:
  // Runs before the timed loop. Each step needs the ones before it: the screen takes the form, and
  // the texture list takes the initialized screen and the shader list.
  void SetUp(benchmark::State&) override {
    form = std::make_unique<Platform::Form>("bench", 64, 48);
    screen = std::make_unique<TSarvoScreen>(form.get(), Platform::GfxSystem::Create());
    screen->Width = 64;
    screen->Height = 48;
    screen->Initialize();
    shaders = std::make_unique<TVantor3D_ShaderList>("");
    textures = std::make_unique<TVantor3D_Textures>("");
    textures->Init(screen.get(), shaders.get());
    for (const char* name : {"A", "B"}) {
      // AddTexture's result serves as the index of the new entry, and the unchecked cast relies on
      // tkStatic having created a TVantor3D_StaticTexture. The benchmarks address the two textures
      // as 0 and 1.
      auto& texture = static_cast<TVantor3D_StaticTexture&>(
          *textures->Textures[textures->AddTexture(tkStatic)]);
      texture.CreateBlankTexture(screen.get(), 256, 256, name);
    }
  }
  // Releases in the reverse order of creation, because the texture list was given raw pointers to
  // the screen and the shaders, and the screen one to the form.
  void TearDown(benchmark::State&) override {
    textures.reset();
    shaders.reset();
    screen.reset();
    form.reset();
  }

  std::unique_ptr<Platform::Form> form;
  std::unique_ptr<TSarvoScreen> screen;
  std::unique_ptr<TVantor3D_ShaderList> shaders;
  std::unique_ptr<TVantor3D_Textures> textures;
};

BENCHMARK_F(TexturesBench, BindTheBoundHandle)(benchmark::State& state) {
  // Bound once before timing, so that even the first timed call finds the handle already bound.
  textures->SetTexture(1);
  for (auto _ : state) textures->SetTexture(1);
}

BENCHMARK_F(TexturesBench, BindTwoTexturesInTurn)(benchmark::State& state) {
  for (auto _ : state) {
    // Each call asks for the other texture than the call before it, so none repeats a binding; one
    // iteration counts two calls.
    textures->SetTexture(0);
    textures->SetTexture(1);
  }
}

BENCHMARK_F(TexturesBench, FillA256TextureTexelByTexel)(benchmark::State& state) {
  auto& texture = static_cast<TVantor3D_StaticTexture&>(*textures->Textures[0]);
  for (auto _ : state) {
    for (int y = 0; y < 256; ++y) {
      // One iteration is 65536 calls; x and y also serve as texel values, which stay within 0 to
      // 255.
      for (int x = 0; x < 256; ++x) SetTexturePixel(texture.D3DTexture.get(), x, y, x, y, 0, 255);
    }
  }
}

}  // namespace
