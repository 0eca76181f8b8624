// The test map drawn by our engine and by Irrlicht 1.8's OpenGL driver in one process, taking
// turns, in 800x600 windows of the same X server: the same triangles, textures, lights, fog and
// camera. Prints the median frame time of each, their ratio, and the mean per-channel
// difference of the two last pictures (both read from the window's back buffer before the swap).
// Usage: bench_SceneCompare [frames] [picture folder] [ours|irrlicht|both] [map]; writes ours.ppm
// and irrlicht.ppm there. A side named third is the only one timed, for a profile of that side.
// The map (a name under the runnable tree, "Maps\TestMap.map" by default) must hold only what
// Irrlicht's side draws: static objects and mesh items. Exits with 2 when the two sides do not
// draw the same scene (other draw counts or pictures). With SDL_VIDEODRIVER=offscreen our side
// draws offscreen (EGL) beside Irrlicht's window, its frames timed until the picture is done.
#include <CDynamicMeshBuffer.h>
#include <GL/gl.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>
#include <SDL.h>
#include <SIrrCreationParameters.h>
#include <SLight.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Color.h"
#include "Compare/GlxCurrent.h"
#include "Engine/Vantor3DCamera.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DFog.h"
#include "Engine/Vantor3DGeometry.h"
#include "Engine/Vantor3DLight.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DMesh.h"
#include "Engine/Vantor3DMeshInfo.h"
#include "Engine/Vantor3DMeshList.h"
#include "Engine/Vantor3DObject.h"
#include "Engine/Vantor3DParticles.h"
#include "Engine/Vantor3DRender.h"
#include "Engine/Vantor3DTerrain.h"
#include "Engine/Vantor3DTexture.h"
#include "Engine/Vantor3DTextures.h"
#include "Engine/Vantor3DVertexDefs.h"
#include "Framework/SarvoScreen.h"
#include "Platform/App/Application.h"
#include "Platform/Gfx/GfxDevice.h"

// irrlicht.h declares this too, but its XML reader does not compile as C++20.
namespace irr {
extern "C" IrrlichtDevice* createDeviceEx(const SIrrlichtCreationParameters& parameters);
}

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kLightSlots = 8;
// The largest mean difference per channel of two pictures of one scene (rasterizers differ in
// filtering and fog by a little).
constexpr double kMaxMeanDifference = 3.0;

using Clock = std::chrono::steady_clock;

// One draw of the scene as our renderer makes it, in data both engines can take.
struct DrawCall {
  std::vector<std::uint8_t> vertices;  // the buffer's bytes
  bool lightmapped = false;            // lightmap vertices, else normal vertices
  std::uint32_t triangles = 0;
  std::string texture, lightmap;  // file names in the runnable tree
  std::int32_t cull = 1;          // device cull mode
  Base::Matrix world;
  bool lightOn[kLightSlots] = {};
};

struct Scene {
  std::vector<DrawCall> draws;
  std::vector<Platform::GfxLight> lights;
  Base::Matrix view, projection;
  TVantor3D_Color ambient;
  bool fog = false;
  TVantor3D_Color fogColor;
  float fogBegin = 0, fogEnd = 0;
};

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // top row first
};

std::vector<std::uint8_t> BufferBytes(Platform::GfxVertexBuffer& buffer, std::uint32_t bytes) {
  void* data = nullptr;
  std::vector<std::uint8_t> copy;
  if (!Platform::GfxSucceeded(buffer.Lock(0, 0, &data, Platform::kGfxLockReadOnly))) return copy;
  copy.assign(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + bytes);
  buffer.Unlock();
  return copy;
}

std::string TextureFile(TVantor3D_Engine& engine, std::int32_t index) {
  const TVantor3D_Texture* texture = engine.Textures->TextureOf(index);
  if (!texture) return {};
  std::string name = texture->Name;
  std::replace(name.begin(), name.end(), '\\', '/');
  return std::string(ZINDAR_RUN_DIR) + name;
}

// The draws of the static pass and the mesh pass with the filters our renderer applies, for the
// engine's camera as it stands.
Scene TakeScene(TVantor3D_Engine& engine) {
  Scene scene;
  Platform::GfxDevice& device = *engine.Screen->Device();
  // A frame ends with the GUI's camera in the device: the scene's own goes back in first.
  engine.Camera->ApplyCamera(*engine.Screen);
  device.GetTransform(Platform::GfxTransformState::View, scene.view);
  device.GetTransform(Platform::GfxTransformState::Projection, scene.projection);
  const TVantor3D_Camera& camera = *engine.Camera;
  TVantor3D_Geometry& geometry = *engine.Geometry;
  for (int i = 0; i < geometry.ObjectCount(); ++i) {
    TVantor3D_Object& object = *geometry.ObjectAt(i);
    if (!object.IsObjectRenderable() ||
        !camera.Frustum.SphereInFrustum(object.BoundingCenter, object.BoundingRadius))
      continue;
    DrawCall draw;
    draw.lightmapped = true;
    draw.triangles = static_cast<std::uint32_t>(object.TriangleCount);
    draw.vertices = BufferBytes(*object.VertexBuffer, draw.triangles * 3 * sizeof(TLightmapVertex));
    draw.texture = TextureFile(engine, object.TextureIndex);
    draw.lightmap = TextureFile(engine, object.LightmapIndex);
    draw.cull = object.Cull;
    scene.draws.push_back(std::move(draw));
  }
  for (int i = 0; i < engine.Lights->LightCount(); ++i) {
    TVantor3D_Light& light = *engine.Lights->Light(i);
    if (light.UpdateLight()) scene.lights.push_back(light.DeviceLight());
  }
  TVantor3D_MeshList& list = geometry.MeshList();
  for (int i = 0; i < list.MeshItemCount(); ++i) {
    TVantor3D_MeshInfo& item = *list.MeshItemAt(i);
    const TVantor3D_Mesh* mesh = list.MeshAt(item.MeshIndex);
    if (!mesh) continue;
    const float distance = VecDistance(item.Position, camera.Position);
    const TVantor3D_Object* object = mesh->LevelToDraw(distance);
    if (!object) continue;
    const float radius = item.MeshItemLodRadius(mesh->SelectLod(distance));
    if (!item.IsMeshItemRenderable() || !camera.Frustum.SphereInFrustum(item.Position, radius))
      continue;
    DrawCall draw;
    draw.triangles = static_cast<std::uint32_t>(object->TriangleCount);
    draw.vertices = BufferBytes(*object->VertexBuffer, draw.triangles * 3 * sizeof(TNormalVertex));
    draw.texture = TextureFile(engine, item.TextureIndex);
    draw.cull = mesh->Levels[0].Object->Cull;
    item.GetWorldMatrix(draw.world);
    int slot = 0;
    for (int l = 0; l < engine.Lights->LightCount() && slot < kLightSlots; ++l) {
      TVantor3D_Light& light = *engine.Lights->Light(l);
      if (!light.UpdateLight()) continue;
      draw.lightOn[slot++] = VecDistance(light.Position, item.Position) < radius + light.Radius;
    }
    scene.draws.push_back(std::move(draw));
  }
  scene.ambient = engine.Render->AmbientColor;
  scene.fog = engine.Fog->Enabled();
  scene.fogColor = engine.Fog->Color();
  scene.fogBegin = engine.Fog->Begin();
  scene.fogEnd = engine.Fog->End();
  return scene;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

Picture FromRgba(const Platform::GfxPixels& pixels) {
  Picture picture{pixels.width, pixels.height, {}};
  for (std::size_t i = 0; i + 3 < pixels.rgba.size(); i += 4)
    picture.rgb.insert(picture.rgb.end(), pixels.rgba.begin() + i, pixels.rgba.begin() + i + 3);
  return picture;
}

void WritePpm(const Picture& picture, const std::string& path) {
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fprintf(file, "P6\n%d %d\n255\n", picture.width, picture.height);
    std::fwrite(picture.rgb.data(), 1, picture.rgb.size(), file);
    std::fclose(file);
  }
}

// Our engine with the test map loaded, drawing into its own window and context.
class OurSide {
 public:
  explicit OurSide(const std::string& map) : form_("ours", kWidth, kHeight) {
    CreateLogForm();
    form_.Show();
    engine_ = std::make_unique<TVantor3D_Engine>(&form_, ZINDAR_RUN_DIR);
    engine_->Init(form_.Handle(), kWidth, kHeight, 32);
    window_ = SDL_GL_GetCurrentWindow();
    context_ = SDL_GL_GetCurrentContext();
    if (!engine_->LoadMap(map)) {
      std::fprintf(stderr, "the test map did not load\n");
      std::exit(1);
    }
    // Irrlicht's side draws the static and mesh passes only: the map's emitters and terrains go.
    engine_->Particles->ClearEmitters();
    engine_->Terrain->ClearTerrains();
    engine_->Camera->Position = {0, 600, -3500};
    engine_->Camera->Rotation = {0, 0.15f, 0};
    engine_->Camera->FarPlane = 100000;
  }
  // SDL skips a switch to the context it believes current, and the other side switched
  // behind its back: release first, the other side's context too (ours may be EGL's).
  void MakeCurrent() {
    ReleaseGlxContext();
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_MakeCurrent(window_, context_);
  }
  void Draw() {
    engine_->BeginFrame();
    engine_->Frame(1.0f / 60);
  }
  // Offscreen, the present shows nothing and waits for nothing: the frame ends when the picture
  // is done, as a present into a window waits for it.
  void Present() {
    engine_->EndFrame();
    if (offscreen_) Device().Finish();
  }
  Platform::GfxDevice& Device() { return *engine_->Screen->Device(); }
  TVantor3D_Engine& Engine() { return *engine_; }

 private:
  Platform::Form form_;
  std::unique_ptr<TVantor3D_Engine> engine_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool offscreen_ = std::string_view(SDL_GetCurrentVideoDriver()) == "offscreen";
};

// The current window's back buffer as our device reads its own: RGBA rows turned top first.
// (Irrlicht's screenshot call reads zeros under Xvfb's GLX.)
Picture ReadWindow() {
  Platform::GfxPixels pixels{kWidth, kHeight, {}};
  pixels.rgba.resize(std::size_t{kWidth} * kHeight * 4);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.rgba.data());
  Picture picture = FromRgba(pixels);
  Picture flipped = picture;
  const std::size_t row = std::size_t{kWidth} * 3;
  for (int y = 0; y < kHeight; ++y)
    std::copy_n(picture.rgb.begin() + y * row, row, flipped.rgb.begin() + (kHeight - 1 - y) * row);
  return flipped;
}

using namespace irr;

core::matrix4 ToIrr(const Base::Matrix& m) {
  core::matrix4 out;
  out.setM(&m.m[0][0]);
  return out;
}

video::SColorf ToIrr(const Platform::GfxColorValue& c) { return {c.r, c.g, c.b, c.a}; }

video::SLight ToIrr(const Platform::GfxLight& light) {
  video::SLight out;
  out.Type = light.type == Platform::GfxLightType::Directional ? video::ELT_DIRECTIONAL
             : light.type == Platform::GfxLightType::Spot      ? video::ELT_SPOT
                                                               : video::ELT_POINT;
  out.DiffuseColor = ToIrr(light.diffuse);
  out.SpecularColor = ToIrr(light.specular);
  out.AmbientColor = ToIrr(light.ambient);
  out.Position = {light.position.x, light.position.y, light.position.z};
  out.Direction =
      core::vector3df(light.direction.x, light.direction.y, light.direction.z).normalize();
  out.Attenuation = {light.attenuation0, light.attenuation1, light.attenuation2};
  out.Radius = light.range;
  out.CastShadows = false;
  return out;
}

scene::CDynamicMeshBuffer* ToIrr(const DrawCall& draw, video::IVideoDriver& driver) {
  auto* buffer = new scene::CDynamicMeshBuffer(
      draw.lightmapped ? video::EVT_2TCOORDS : video::EVT_STANDARD, video::EIT_32BIT);
  const std::uint32_t count = draw.triangles * 3;
  buffer->getVertexBuffer().reallocate(count);
  buffer->getIndexBuffer().reallocate(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (draw.lightmapped) {
      TLightmapVertex v;
      std::memcpy(&v, draw.vertices.data() + i * sizeof v, sizeof v);
      buffer->getVertexBuffer().push_back(video::S3DVertex2TCoords(
          {v.x, v.y, v.z}, {0, 0, 1}, video::SColor(v.color), {v.u, v.v}, {v.lu, v.lv}));
    } else {
      TNormalVertex v;
      std::memcpy(&v, draw.vertices.data() + i * sizeof v, sizeof v);
      buffer->getVertexBuffer().push_back(video::S3DVertex({v.x, v.y, v.z}, {v.nx, v.ny, v.nz},
                                                           video::SColor(v.color), {v.u, v.v}));
    }
    buffer->getIndexBuffer().push_back(i);
  }
  buffer->recalculateBoundingBox();
  buffer->setHardwareMappingHint(scene::EHM_STATIC);
  video::SMaterial& m = buffer->Material;
  m.FogEnable = true;
  m.BackfaceCulling = draw.cull == 3;
  m.FrontfaceCulling = draw.cull == 2;
  m.TextureLayer[0].TrilinearFilter = true;
  m.setTexture(0, draw.texture.empty() ? nullptr : driver.getTexture(draw.texture.c_str()));
  if (draw.lightmapped) {
    m.MaterialType = video::EMT_LIGHTMAP_LIGHTING_M2;
    m.Lighting = false;
    // The lightmap stage filters without mipmaps, as our renderer sets it.
    driver.setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
    m.setTexture(1, draw.lightmap.empty() ? nullptr : driver.getTexture(draw.lightmap.c_str()));
    driver.setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, true);
  } else {
    m.MaterialType = video::EMT_SOLID;
    m.Lighting = true;
    m.NormalizeNormals = true;
    m.ColorMaterial = video::ECM_DIFFUSE;
    m.DiffuseColor = video::SColor(255, 255, 255, 255);
    m.SpecularColor = video::SColor(0, 0, 0, 0);
    m.EmissiveColor = video::SColor(0, 0, 0, 0);
    m.Shininess = 0;
  }
  return buffer;
}

// Our side's context leaves the thread, whether SDL made it with GLX (the X window) or with EGL
// (offscreen): a thread has a current context of one of the two at a time.
void ReleaseSdlContext() { SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr); }

// Irrlicht's OpenGL driver with the taken scene in its own window and context.
class IrrlichtSide {
 public:
  explicit IrrlichtSide(const Scene& taken) : scene_(taken) {
    SIrrlichtCreationParameters parameters;
    parameters.DriverType = video::EDT_OPENGL;
    parameters.WindowSize = {kWidth, kHeight};
    parameters.Bits = 32;
    parameters.ZBufferBits = 24;
    parameters.Vsync = false;
    ReleaseSdlContext();
    device_ = createDeviceEx(parameters);
    if (!device_) {
      std::fprintf(stderr, "Irrlicht made no OpenGL device\n");
      std::exit(1);
    }
    driver_ = device_->getVideoDriver();
    drawable_ = CurrentGlxDrawable();
    for (const DrawCall& draw : taken.draws) {
      buffers_.push_back(ToIrr(draw, *driver_));
      buffers_.back()->Material.AmbientColor = video::SColor(Base::PackColor(taken.ambient));
      buffers_.back()->Material.FogEnable = taken.fog;
    }
    driver_->setFog(video::SColor(Base::PackColor(taken.fogColor)), video::EFT_FOG_LINEAR,
                    taken.fogBegin, taken.fogEnd, 0.0f, false, true);
  }
  ~IrrlichtSide() {
    MakeCurrent();
    for (scene::CDynamicMeshBuffer* buffer : buffers_) buffer->drop();
    device_->drop();
  }
  IrrlichtSide(const IrrlichtSide&) = delete;
  IrrlichtSide& operator=(const IrrlichtSide&) = delete;

  // The drawable Irrlicht made current at creation, which its present swaps: made current on
  // the X window instead, it would draw into one back buffer and present another, and skip the
  // window's revalidation after each swap that our side pays.
  void MakeCurrent() {
    ReleaseSdlContext();
    const video::SExposedVideoData& data = driver_->getExposedVideoData();
    MakeGlxContextCurrent(data.OpenGLLinux.X11Display, drawable_, data.OpenGLLinux.X11Context);
  }
  // The lights go in after the view, which places them, as a scene manager adds them.
  void Draw() {
    device_->run();
    driver_->beginScene(true, true, video::SColor(255, 0, 0, 0));
    driver_->setTransform(video::ETS_VIEW, ToIrr(scene_.view));
    driver_->setTransform(video::ETS_PROJECTION, ToIrr(scene_.projection));
    const TVantor3D_Color& ambient = scene_.ambient;
    driver_->setAmbientLight(video::SColorf(ambient.r, ambient.g, ambient.b, 1));
    driver_->deleteAllDynamicLights();
    for (const Platform::GfxLight& light : scene_.lights) driver_->addDynamicLight(ToIrr(light));
    for (std::size_t i = 0; i < buffers_.size(); ++i) {
      const DrawCall& draw = scene_.draws[i];
      if (!draw.lightmapped) {
        for (std::size_t l = 0; l < scene_.lights.size() && l < kLightSlots; ++l)
          driver_->turnLightOn(static_cast<s32>(l), draw.lightOn[l]);
      }
      driver_->setTransform(video::ETS_WORLD, ToIrr(draw.world));
      driver_->setMaterial(buffers_[i]->Material);
      driver_->drawMeshBuffer(buffers_[i]);
    }
  }
  void Present() { driver_->endScene(); }

 private:
  const Scene& scene_;
  IrrlichtDevice* device_ = nullptr;
  video::IVideoDriver* driver_ = nullptr;
  unsigned long drawable_ = 0;
  std::vector<scene::CDynamicMeshBuffer*> buffers_;
};

// Frames of one side, each timed from the start of its drawing to the end of its present.
template <typename Side>
void TimeFrames(Side& side, int frames, std::vector<double>& frameMs) {
  side.MakeCurrent();
  for (int i = 0; i < frames; ++i) {
    const Clock::time_point start = Clock::now();
    side.Draw();
    side.Present();
    frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
}

template <typename Side>
Picture LastPicture(Side& side) {
  side.MakeCurrent();
  side.Draw();
  Picture picture = ReadWindow();
  side.Present();
  return picture;
}

// The mean over all pixels and channels, -1 when the sizes differ.
double MeanDifference(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size() || a.rgb.empty())
    return -1;
  double sum = 0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
  return sum / static_cast<double>(a.rgb.size());
}

}  // namespace

// The sides take turns in blocks of frames, so that a change in the machine's load falls on both.
int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
  const std::string folder = argc > 2 ? argv[2] : "/tmp";
  const std::string only = argc > 3 ? argv[3] : "";
  const std::string map = argc > 4 ? argv[4] : "Maps\\TestMap.map";
  constexpr int kBlock = 20;
  std::vector<double> warmUp;
  OurSide ours(map);
  TimeFrames(ours, kBlock, warmUp);
  const Scene scene = TakeScene(ours.Engine());
  std::vector<double> oursMs, theirsMs;
  double oursDraws = 0, oursGlCalls = 0;
  {
    IrrlichtSide theirs(scene);
    TimeFrames(theirs, kBlock, warmUp);
    for (int done = 0; done < frames; done += kBlock) {
      const Platform::GfxDeviceCounters before = ours.Device().Counters();
      if (only != "irrlicht") TimeFrames(ours, kBlock, oursMs);
      const Platform::GfxDeviceCounters& after = ours.Device().Counters();
      oursDraws += static_cast<double>(after.draws - before.draws);
      oursGlCalls += static_cast<double>(after.glCalls - before.glCalls);
      if (only != "ours") TimeFrames(theirs, kBlock, theirsMs);
    }
    const Picture oursPicture = LastPicture(ours);
    const Picture theirsPicture = LastPicture(theirs);
    WritePpm(oursPicture, folder + "/ours.ppm");
    WritePpm(theirsPicture, folder + "/irrlicht.ppm");
    const double oursMedian = Median(oursMs);
    const double theirsMedian = Median(theirsMs);
    const auto count = static_cast<double>(std::max<std::size_t>(1, oursMs.size()));
    std::printf("frames %zu and %zu, %zu draws (%zu lights) per frame\n", oursMs.size(),
                theirsMs.size(), scene.draws.size(), scene.lights.size());
    std::printf("ours     median %.3f ms/frame, %.1f draws, %.1f GL calls per frame\n", oursMedian,
                oursDraws / count, oursGlCalls / count);
    std::printf("irrlicht median %.3f ms/frame\n", theirsMedian);
    std::printf("ratio ours/irrlicht %.3f\n", theirsMedian > 0 ? oursMedian / theirsMedian : 0.0);
    const double difference = MeanDifference(oursPicture, theirsPicture);
    std::printf("mean difference per channel %.3f\n", difference);
    // The timings compare like with like only while both draw the same scene: the same draws,
    // and pictures that match (a pass of ours alone, a GUI over it or another camera shows here).
    const double oursDrawsPerFrame = oursDraws / count;
    if ((only != "irrlicht" && oursDrawsPerFrame != static_cast<double>(scene.draws.size())) ||
        difference < 0 || difference > kMaxMeanDifference) {
      std::fprintf(stderr, "the two sides do not draw the same scene\n");
      return 2;
    }
  }
  return 0;
}
