// The graphics device's drawing against the same frame written directly in OpenGL, in one
// process and one context: 1,000 draws of 10 textured, lit triangles, with the blend factors, the
// texture and the light changing between draws. Both shade with the same GLSL (the direct frame
// compiles its own copy of the program the device generated), so the difference is what the
// device's state handling costs. The device should cost at most 10 % more. Besides the times:
// the main thread's CPU time per draw that the device adds (its own code and the GL calls the
// hand-written frame does not make), and the GL calls per frame of both.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/App/Application.h"
#include "Platform/App/SdlWindow.h"
#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Gfx/GfxFixedUniforms.h"
#include "Platform/Gfx/GfxGl.h"
#include "Platform/Gfx/GfxSystem.h"
#include "Platform/Gfx/GfxTexture.h"
#include "Support/ThreadCpuTime.h"

namespace {

using namespace Platform;

constexpr int kSize = 256;
// MakeVertices lays these out as 40 columns by 25 rows, which is exactly 1000 cells. Another count
// needs another grid there.
constexpr std::uint32_t kDraws = 1000;
constexpr std::uint32_t kTrianglesPerDraw = 10;
constexpr std::uint32_t kVerticesPerDraw = kTrianglesPerDraw * 3;

// Eight tightly packed floats, 32 bytes: position at byte 0, normal at 12, texture coordinates at
// 24. Both kFormat and the attribute offsets in DirectScene repeat this layout, so the three
// change together.
struct Vertex {
  float x, y, z, nx, ny, nz, u, v;
};
constexpr std::uint32_t kFormat = kGfxFvfXyz | kGfxFvfNormal | GfxFvfTex(1);

// Gives each draw a small disc of ten triangles in its own grid cell. The vertices of draw n start
// at n * 30, which both frames use as the first vertex of the draw. Draw 41, for example, is
// column 1, row 1, with its centre at (-0.855, -0.828) and its vertices from 1230 to 1259.
std::vector<Vertex> MakeVertices() {
  std::vector<Vertex> vertices;
  for (std::uint32_t draw = 0; draw < kDraws; ++draw) {
    const float cx = -0.9f + 1.8f * static_cast<float>(draw % 40) / 40;
    // The integer division picks the row, and only then is it made a float; dividing floats would
    // slant every row.
    const float cy = -0.9f + 1.8f * static_cast<float>(draw / 40) / 25;
    for (std::uint32_t t = 0; t < kTrianglesPerDraw; ++t) {
      // About a tenth of a full turn, so the ten triangles close into a disc.
      const float a = 0.6283f * static_cast<float>(t);
      const float b = a + 0.6283f;
      // The normal points to -z, against the light's direction of +z, so the discs face the light
      // fully.
      vertices.push_back({cx, cy, 0.5f, 0, 0, -1, 0.5f, 0.5f});
      vertices.push_back({cx + 0.04f * std::cos(a), cy + 0.04f * std::sin(a), 0.5f, 0, 0, -1,
                          std::cos(a), std::sin(a)});
      vertices.push_back({cx + 0.04f * std::cos(b), cy + 0.04f * std::sin(b), 0.5f, 0, 0, -1,
                          std::cos(b), std::sin(b)});
    }
  }
  return vertices;
}

// The level runs in seven steps from 0.5 to about 0.93, so two draws in a row never have the same
// colour and a light update can't be skipped as unchanged. Both frames take their colours from
// here, which keeps their pictures and their uniform traffic alike.
GfxColorValue LightColor(std::uint32_t draw) {
  const float level = 0.5f + 0.5f * static_cast<float>(draw % 7) / 7;
  return {level, level, 1, 1};
}

// The device, two textures and a vertex buffer holding every draw's vertices.
struct DeviceScene {
  SDL_Window* window = nullptr;
  std::unique_ptr<GfxSystem> system;
  std::unique_ptr<GfxDevice> device;
  std::array<std::unique_ptr<GfxTexture>, 2> textures;
  std::unique_ptr<GfxVertexBuffer> buffer;

  DeviceScene() {
    Application::Instance();
    system = GfxSystem::Create();
    window = SDL_CreateWindow("bench", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    GfxPresentParameters parameters;
    parameters.backBufferWidth = parameters.backBufferHeight = kSize;
    parameters.enableAutoDepthStencil = true;
    parameters.autoDepthStencilFormat = GfxFormat::D24S8;
    GfxResult result = GfxResult::Ok;
    device = system->CreateDevice(GfxDeviceType::Hardware, GfxVertexProcessing::Software,
                                  Platform::WindowHandleOf(window), parameters, result);
    if (device == nullptr) throw std::runtime_error("no device");
    for (std::uint32_t i = 0; i < textures.size(); ++i) {
      textures[i] =
          device->CreateTexture(64, 64, 1, 0, GfxFormat::A8R8G8B8, GfxPool::Managed, result);
      GfxLockedRect locked;
      textures[i]->LockRect(0, locked, nullptr, 0);
      for (int y = 0; y < 64; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.bits) +
                                                     y * locked.pitch);
        for (int x = 0; x < 64; ++x) row[x] = ((x ^ y) & 8) != 0 ? 0xFFFFFFFF : 0x80406080 + i;
      }
      textures[i]->UnlockRect(0);
    }
    const std::vector<Vertex> vertices = MakeVertices();
    const auto bytes = static_cast<std::uint32_t>(vertices.size() * sizeof(Vertex));
    buffer =
        device->CreateVertexBuffer(bytes, kGfxUsageWriteOnly, kFormat, GfxPool::Managed, result);
    void* data = nullptr;
    buffer->Lock(0, 0, &data, 0);
    std::memcpy(data, vertices.data(), bytes);
    buffer->Unlock();
    GfxMaterial material;
    material.diffuse = material.ambient = {1, 1, 1, 1};
    device->SetMaterial(material);
    device->SetRenderState(GfxRenderState::Ambient, 0xFF202020);
    device->SetRenderState(GfxRenderState::AlphaBlendEnable, 1);
  }
  ~DeviceScene() {
    buffer.reset();
    textures = {};
    device.reset();
    SDL_DestroyWindow(window);
  }

  void Frame() {
    device->Clear(kGfxClearTarget | kGfxClearZBuffer, 0xFF000000, 1, 0);
    device->SetFVF(kFormat);
    device->SetStreamSource(0, buffer.get(), 0, sizeof(Vertex));
    GfxLight light;
    light.direction = {0, 0, 1};
    for (std::uint32_t draw = 0; draw < kDraws; ++draw) {
      const bool odd = (draw & 1) != 0;
      device->SetRenderState(GfxRenderState::SrcBlend,
                             static_cast<std::uint32_t>(odd ? GfxBlend::One : GfxBlend::SrcAlpha));
      device->SetRenderState(
          GfxRenderState::DestBlend,
          static_cast<std::uint32_t>(odd ? GfxBlend::One : GfxBlend::InvSrcAlpha));
      device->SetTexture(0, textures[draw & 1].get());
      light.diffuse = LightColor(draw);
      device->SetLight(0, light);
      device->LightEnable(0, true);
      device->DrawPrimitive(GfxPrimitiveType::TriangleList, draw * kVerticesPerDraw,
                            kTrianglesPerDraw);
    }
    glFinish();
  }
};

// The program text the device generated for the frame, read back from its current program.
std::vector<std::string> CurrentProgramSources() {
  // Reads whatever program is bound, so it has to run after a device frame and before anything
  // else binds a program.
  GLint program = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  GLuint shaders[2] = {};
  GLsizei count = 0;
  glGetAttachedShaders(static_cast<GLuint>(program), 2, &count, shaders);
  std::vector<std::string> sources;
  for (GLsizei i = 0; i < count; ++i) {
    GLint length = 0;
    glGetShaderiv(shaders[i], GL_SHADER_SOURCE_LENGTH, &length);
    std::string text(static_cast<std::size_t>(length), '\0');
    glGetShaderSource(shaders[i], length, nullptr, text.data());
    // The length GL reports counts the closing null, which would otherwise stay in the string as a
    // character.
    text.resize(std::strlen(text.c_str()));
    sources.push_back(text);
  }
  return sources;
}

GLenum ShaderKind(const std::string& source) {
  return source.find("gl_Position") != std::string::npos ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER;
}

GLuint CompileShader(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

// Copies every element of the uniform arrays "u" and "p" from one program to another.
void CopyUniforms(GLuint from, GLuint to) {
  for (const char* name : {"u", "p"}) {
    for (int element = 0;; ++element) {
      const std::string full = std::string(name) + "[" + std::to_string(element) + "]";
      const GLint source = glGetUniformLocation(from, full.c_str());
      // A missing location marks the end of the array, so no length has to be known here. An
      // element the program doesn't use can also end the search.
      if (source < 0) break;
      float values[4] = {};
      glGetUniformfv(from, source, values);
      glUniform4fv(glGetUniformLocation(to, full.c_str()), 1, values);
    }
  }
}

// The same frame in plain GL, with the state it changes saved and put back so that the
// device's shadows of GL's state stay true.
struct DirectScene {
  GLuint program = 0;
  GLuint vertexArray = 0;
  GLuint buffer = 0;
  // Borrowed names: the DeviceScene owns these textures, so the destructor leaves them alone and
  // the scene must outlive this object.
  std::array<GLuint, 2> textures{};
  GLint lightLocation = -1;

  // Made after a device frame, with the device's program current: the same shading, with
  // the state changes written out by hand.
  explicit DirectScene(DeviceScene& scene) {
    GLint deviceProgram = 0;
    GLint previousArray = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &deviceProgram);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
    program = glCreateProgram();
    for (const std::string& source : CurrentProgramSources()) {
      const GLuint shader = CompileShader(ShaderKind(source), source.c_str());
      glAttachShader(program, shader);
      glDeleteShader(shader);
    }
    glLinkProgram(program);
    glUseProgram(program);
    CopyUniforms(static_cast<GLuint>(deviceProgram), program);
    glUniform1i(glGetUniformLocation(program, "s0"), 0);
    const std::string light =
        "u[" + std::to_string(std::uint32_t{kGfxUniformLights} + kGfxLightDiffuse) + "]";
    lightLocation = glGetUniformLocation(program, light.c_str());
    glUseProgram(static_cast<GLuint>(deviceProgram));

    const std::vector<Vertex> vertices = MakeVertices();
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(kGfxAttribPosition);
    glVertexAttribPointer(kGfxAttribPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(kGfxAttribNormal);
    glVertexAttribPointer(kGfxAttribNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(12));
    glEnableVertexAttribArray(kGfxAttribTexCoord0);
    glVertexAttribPointer(kGfxAttribTexCoord0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(24));
    glBindVertexArray(static_cast<GLuint>(previousArray));
    for (std::uint32_t i = 0; i < textures.size(); ++i) {
      textures[i] = scene.textures[i]->GlName();
    }
  }
  ~DirectScene() {
    glDeleteProgram(program);
    glDeleteBuffers(1, &buffer);
    glDeleteVertexArrays(1, &vertexArray);
  }

  void Frame() {
    GLint previousProgram = 0;
    GLint previousArray = 0;
    GLint source = 0;
    GLint dest = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previousProgram);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &dest);
    GLint unit = 0;
    GLint texture = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    // The binding query answers for the active unit, so unit 0 is selected before its texture is
    // read. The old unit is saved first, or it would be lost.
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);

    glClearColor(0, 0, 0, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(program);
    glBindVertexArray(vertexArray);
    for (std::uint32_t draw = 0; draw < kDraws; ++draw) {
      const bool odd = (draw & 1) != 0;
      // The odd and even choices of factors and texture mirror DeviceScene::Frame; a change to one
      // side alone would make the ratio compare different work.
      glBlendFunc(odd ? GL_ONE : GL_SRC_ALPHA, odd ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
      glBindTexture(GL_TEXTURE_2D, textures[draw & 1]);
      const GfxColorValue color = LightColor(draw);
      const float values[4] = {color.r, color.g, color.b, color.a};
      glUniform4fv(lightLocation, 1, values);
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(draw * kVerticesPerDraw), kVerticesPerDraw);
    }
    glFinish();

    glBlendFunc(static_cast<GLenum>(source), static_cast<GLenum>(dest));
    // Unit 0 is still active here, so the texture returns to the unit it was read from; only then
    // is the old unit selected again.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glActiveTexture(static_cast<GLenum>(unit));
    glBindVertexArray(static_cast<GLuint>(previousArray));
    glUseProgram(static_cast<GLuint>(previousProgram));
  }
};

using Clock = std::chrono::steady_clock;

// Frames of both kinds in turn, so that a busy machine slows both alike; "ratio" is the
// device's time over the direct time, "programs" the programs the device generated.
void BM_DeviceOverDirect(benchmark::State& state) {
  DeviceScene scene;
  scene.Frame();  // builds the program and uploads the textures
  // Declared after the scene and so destroyed before it, while the context its GL objects live in
  // still exists.
  DirectScene direct(scene);
  direct.Frame();
  const int frames = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Clock::duration deviceTime{}, directTime{};
    double deviceCpu = 0;
    double directCpu = 0;
    std::uint64_t deviceCalls = 0;
    std::uint64_t directCalls = 0;
    for (int frame = 0; frame < frames; ++frame) {
      std::uint64_t calls = GfxGlCallCount();
      double cpu = ZindarBench::ThreadCpuSeconds();
      // The clock is read last before the frame and first after it, so reading the other counters
      // stays out of the wall time.
      auto start = Clock::now();
      scene.Frame();
      deviceTime += Clock::now() - start;
      deviceCpu += ZindarBench::ThreadCpuSeconds() - cpu;
      deviceCalls += GfxGlCallCount() - calls;
      calls = GfxGlCallCount();
      cpu = ZindarBench::ThreadCpuSeconds();
      start = Clock::now();
      direct.Frame();
      directTime += Clock::now() - start;
      directCpu += ZindarBench::ThreadCpuSeconds() - cpu;
      directCalls += GfxGlCallCount() - calls;
    }
    // Both durations are in the same ticks, so the units cancel; 1.10 means the device took 10 %
    // longer.
    state.counters["ratio"] = double(deviceTime.count()) / double(directTime.count());
    state.counters["device_ms"] =
        std::chrono::duration<double, std::milli>(deviceTime).count() / frames;
    state.counters["direct_ms"] =
        std::chrono::duration<double, std::milli>(directTime).count() / frames;
    state.counters["programs"] = static_cast<double>(scene.device->Counters().programsGenerated);
    // Seconds to microseconds, then per frame and per draw: 0.03 s more CPU time over 30 frames is
    // 1 microsecond per draw. It turns negative if the direct frames used more.
    state.counters["added_cpu_us_per_draw"] = (deviceCpu - directCpu) * 1e6 / frames / kDraws;
    state.counters["device_gl_calls"] = static_cast<double>(deviceCalls) / frames;
    state.counters["direct_gl_calls"] = static_cast<double>(directCalls) / frames;
  }
}

// The device alone, for profiling.
void BM_DeviceFrame(benchmark::State& state) {
  // No warm-up frame here, so the first iteration also pays for building the program and uploading
  // the textures.
  DeviceScene scene;
  for (auto _ : state) scene.Frame();
}

}  // namespace

// One iteration of 30 frames each; --benchmark_repetitions gives the spread.
BENCHMARK(BM_DeviceOverDirect)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DeviceFrame)->Unit(benchmark::kMillisecond);
