// Compiles, links and keeps the generated programs.
#include "Platform/Gfx/GfxProgramCache.h"

#include <filesystem>
#include <fstream>

#include "Platform/Gfx/GfxBlendFold.h"
#include "Platform/Gfx/GfxGl.h"
#include "Platform/Gfx/GfxShaderGen.h"

namespace Platform {
namespace {

// Turns generated GLSL into linked programs and keeps them by key, so that a key is built at its
// first request and looked up afterwards. Get and GetFold both build through LinkProgram, which
// compiles the two shaders, and then BindSamplers, which ties samplers to texture units. A failed
// build is kept as well, with name 0, so that later draws with that key do not compile it again.
std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // The length GL reports counts the closing null, so the text has room for it; a length of 0
  // gives an empty text.
  std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length > 0 && program) glGetProgramInfoLog(object, length, nullptr, text.data());
  if (length > 0 && !program) glGetShaderInfoLog(object, length, nullptr, text.data());
  return text;
}

GLuint Compile(GLenum kind, const std::string& source, std::string& error) {
  const GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    error = InfoLog(shader, false) + "\n" + source;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Writes one program's two sources beside each other, named by its key.
void DumpProgram(const std::string& folder, const std::string& key, const GfxShaderSource& source) {
  // A folder that cannot be made does not stop the build: the streams below then fail to open and
  // write nothing.
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  const std::filesystem::path stem = std::filesystem::path(folder) / key;
  std::ofstream(stem.string() + ".vert", std::ios::trunc) << source.vertex;
  std::ofstream(stem.string() + ".frag", std::ios::trunc) << source.fragment;
}

// Compiles and links a program from its two sources; 0, with `error` set, when either fails.
GLuint LinkProgram(const std::string& vertexSource, const std::string& fragmentSource,
                   std::string& error) {
  const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, error);
  // After a vertex failure the fragment source is not compiled, so `error` keeps the log of the
  // first failure.
  const GLuint fragment = vertex != 0 ? Compile(GL_FRAGMENT_SHADER, fragmentSource, error) : 0;
  if (vertex == 0 || fragment == 0) {
    if (vertex != 0) glDeleteShader(vertex);
    return 0;
  }
  const GLuint name = glCreateProgram();
  glAttachShader(name, vertex);
  glAttachShader(name, fragment);
  glLinkProgram(name);
  // GL only marks an attached shader for deletion and frees it with the program, so deleting the
  // program later, or after a failed link, is enough.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(name, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    error = InfoLog(name, true);
    glDeleteProgram(name);
    return 0;
  }
  return name;
}

// Texture stage i samples unit i for the program's whole life.
void BindSamplers(GLuint name) {
  // glUniform1i writes to the current program, so this one is made current for the loop. The
  // previous one must come back, because GfxPipeline skips glUseProgram for the program it
  // believes is current.
  GLint previous = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
  glUseProgram(name);
  for (std::uint32_t stage = 0; stage < kGfxTextureStages; ++stage) {
    const std::string sampler = "s" + std::to_string(stage);
    const GLint location = glGetUniformLocation(name, sampler.c_str());
    if (location >= 0) glUniform1i(location, static_cast<GLint>(stage));
  }
  glUseProgram(static_cast<GLuint>(previous));
}

}  // namespace

GfxProgramCache::~GfxProgramCache() {
  for (const auto& entry : programs_) {
    if (entry.second.name != 0) glDeleteProgram(entry.second.name);
  }
  for (const auto& entry : folds_) {
    if (entry.second.name != 0) glDeleteProgram(entry.second.name);
  }
}

GfxProgram& GfxProgramCache::Get(const GfxShaderKey& key) {
  const auto found = programs_.find(key);
  if (found != programs_.end()) return found->second;
  // Growing an unordered_map does not move its elements, so the reference stays good while
  // GfxPipeline holds a pointer to it.
  return programs_.emplace(key, Build(key)).first->second;
}

GfxProgram GfxProgramCache::Build(const GfxShaderKey& key) {
  ++generated_;
  const GfxShaderSource source = GfxGenerateShader(key);
  if (!dumpFolder_.empty()) DumpProgram(dumpFolder_, key.Text(), source);
  GfxProgram program;
  const GLuint name = LinkProgram(source.vertex, source.fragment, lastError_);
  // The locations are still 0 here, not -1; UseProgram checks the name before it sends anything to
  // them.
  if (name == 0) return program;
  program.name = name;
  for (std::uint32_t slot = 0; slot < kGfxUniformCount; ++slot) {
    // The slot numbers run through both arrays: slot kGfxUniformVertexCount is "p[0]". The names
    // must match those U in GfxShaderGen.cpp writes.
    const bool vertex = slot < kGfxUniformVertexCount;
    const std::string element = (vertex ? "u[" : "p[") +
                                std::to_string(vertex ? slot : slot - kGfxUniformVertexCount) + "]";
    program.uniformLocations[slot] = glGetUniformLocation(name, element.c_str());
  }
  BindSamplers(name);
  return program;
}

GfxFoldProgram& GfxProgramCache::GetFold(const std::vector<GfxFoldQuad>& quads,
                                         const std::vector<GfxFoldPlacement>& placements,
                                         bool clearStart) {
  const std::string key = GfxBlendFoldKey(quads, placements, clearStart);
  const auto found = folds_.find(key);
  if (found != folds_.end()) return found->second;
  ++generated_;
  const GfxShaderSource source{GfxBlendFoldVertex(),
                               GfxBlendFoldFragment(quads, placements, clearStart)};
  if (!dumpFolder_.empty()) DumpProgram(dumpFolder_, key, source);
  GfxFoldProgram program;
  program.name = LinkProgram(source.vertex, source.fragment, lastError_);
  if (program.name != 0) {
    program.rects = glGetUniformLocation(program.name, "foldRect");
    program.maps = glGetUniformLocation(program.name, "foldMap");
    program.start = glGetUniformLocation(program.name, "foldStart");
    BindSamplers(program.name);
  }
  return folds_.emplace(key, program).first->second;
}

}  // namespace Platform
