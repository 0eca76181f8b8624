// A whole lightmap bake on a real device: 2,000 static triangles (a ground of 800 and 120 boxes
// in four objects) lit by four shadow-casting lights at lumel size 16, its shadow rays answered
// by Embree or by the plain search that tests every triangle, on one thread or one per core.
// Wall-clock time, since the lumels are lit on worker threads.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "Engine/Vantor3DGeometry.h"
#include "Engine/Vantor3DLight.h"
#include "Engine/Vantor3DLightmapper.h"
#include "Engine/Vantor3DLumelWorkers.h"
#include "Engine/Vantor3DShader.h"
#include "Engine/Vantor3DTextures.h"
#include "Framework/SarvoScreen.h"
#include "Platform/App/Application.h"

namespace {

using Corners = std::array<TVector3, 3>;

// Gives each triangle three positions of its own, even where neighbours share a corner. The
// object's buffer is built once, after its last triangle is in.
void AddObject(TVantor3D_Geometry& geometry, TSarvoScreen& screen,
               const std::vector<Corners>& triangles) {
  TVantor3D_Object& object =
      *geometry.ObjectAt(geometry.IndexOfObjectId(geometry.AddObject("Bench")));
  for (const Corners& corners : triangles) {
    // Taken before the three corners are appended, so it is the index of the first of them: the
    // second triangle gets 3, 4 and 5.
    const auto first = static_cast<std::int32_t>(object.Positions.size());
    for (const TVector3& p : corners) object.AddPosition(p.x, p.y, p.z);
    object.AddTriangle({first}, {first + 1}, {first + 2});
  }
  object.BuildObjectBuffer(&screen);
}

// Appends ten triangles, two for each of four sides and the top; the underside, lying on the
// ground's plane y = 0, is left out. x and z are the low corner of a square footprint.
void AddBox(std::vector<Corners>& out, float x, float z, float width, float height) {
  // Corners 0 to 3 go round the foot and 4 to 7 round the top in the same order, so p[i + 4]
  // stands above p[i].
  const TVector3 p[8] = {{x, 0, z},
                         {x + width, 0, z},
                         {x + width, 0, z + width},
                         {x, 0, z + width},
                         {x, height, z},
                         {x + width, height, z},
                         {x + width, height, z + width},
                         {x, height, z + width}};
  // The corner order makes the cross product of a face's first two edges point out of the box, as
  // it points up for the ground. Both halves of the split below keep that order; reversing one
  // would turn its normal inward.
  const int faces[5][4] = {{0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}, {4, 7, 6, 5}};
  for (const auto& f : faces) {
    out.push_back({p[f[0]], p[f[1]], p[f[2]]});
    out.push_back({p[f[0]], p[f[2]], p[f[3]]});
  }
}

// structure 0 plain, 1 Embree; threads 0 = one per core.
void BM_Bake(benchmark::State& state) {
  Platform::Form form("bench", 64, 48);
  TSarvoScreen screen(&form);
  screen.SetWindow(form.Handle());
  screen.Initialize();
  const std::string base = "/nonexistent/";
  TVantor3D_ShaderList shaders(base);
  TVantor3D_Textures textures(base);
  // The textures come first because the geometry's loader callback holds a reference to them.
  textures.Init(&screen, &shaders);
  TVantor3D_Geometry geometry(base);
  geometry.InitGeometry(&screen,
                        [&](const std::string& name) { return textures.LoadTexture(name); });
  TVantor3D_Lights lights;
  TVantor3D_Lightmapper lightmapper(&form);
  // The lightmapper gets the addresses of the objects declared above it; locals are destroyed in
  // reverse order, so it goes before them.
  lightmapper.Init(&lights, &geometry, &screen, &textures);

  std::vector<Corners> ground;
  for (int i = 0; i < 20; ++i) {
    for (int j = 0; j < 20; ++j) {
      const float x = -1000 + 100.0f * i, z = -1000 + 100.0f * j;
      // Lifts one corner of the cell by 0, 3, 6 or 9, so the ground is not one flat plane: i = 1,
      // j = 2 gives 13 % 4 = 1, a height of 3.
      const float bump = ((i * 7 + j * 3) % 4) * 3.0f;
      ground.push_back({TVector3{x, 0, z}, TVector3{x, 0, z + 100}, TVector3{x + 100, bump, z}});
      ground.push_back(
          {TVector3{x + 100, bump, z}, TVector3{x, 0, z + 100}, TVector3{x + 100, 0, z + 100}});
    }
  }
  AddObject(geometry, screen, ground);
  for (int quarter = 0; quarter < 4; ++quarter) {
    std::vector<Corners> boxes;
    for (int k = 0; k < 30; ++k) {
      // The quarter's low bit picks the half in x, its high bit the half in z; k then fills six
      // columns and five rows. Steps of 150 and 180 exceed the widest box, 65, so boxes never
      // overlap.
      const float x = (quarter % 2 ? 60.0f : -940.0f) + 150.0f * (k % 6);
      const float z = (quarter / 2 ? 60.0f : -940.0f) + 180.0f * (k / 6);
      // Widths run from 50 to 65 and heights from 40 to 190: k = 3 gives 65 wide and 40 + 25 * (15
      // % 7) = 65 high.
      AddBox(boxes, x, z, 50 + 5.0f * (k % 4), 40 + 25.0f * ((k * 5) % 7));
    }
    AddObject(geometry, screen, boxes);
  }
  // One light over each quarter, all higher than the tallest box.
  for (const TVector3& position : {TVector3{-500, 400, -500}, TVector3{500, 350, -450},
                                   TVector3{-450, 300, 550}, TVector3{550, 450, 500}}) {
    TVantor3D_Light& light = *lights.Light(lights.AddLight("Lamp", false));
    light.Position = position;
    light.Radius = 1400;
    light.CastShadows = true;
  }

  lightmapper.ShadowStructure =
      state.range(0) ? TVantor3D_ShadowStructure::Embree : TVantor3D_ShadowStructure::Plain;
  lightmapper.WorkerThreads = static_cast<int>(state.range(1));
  // Only the bake is timed; the scene is built once and baked again in each iteration.
  for (auto _ : state) lightmapper.Bake();
  state.counters["triangles"] = static_cast<double>(lightmapper.WorkTriangles().size());
  // Reports the worker count worked out from the setting, since the argument 0 would not tell how
  // many threads ran.
  state.counters["threads"] = LumelWorkerCount(lightmapper.WorkerThreads);
  geometry.ClearGeometry();
  textures.ClearTextures();
}
BENCHMARK(BM_Bake)
    ->ArgNames({"embree", "threads"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// The plain search takes seconds: one bake each.
BENCHMARK(BM_Bake)
    ->ArgNames({"embree", "threads"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
