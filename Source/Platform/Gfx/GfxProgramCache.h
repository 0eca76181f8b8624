// The generated programs, compiled and linked once per key and kept until the device goes.
// Needs the device's GL context current whenever it is called or destroyed.
// Depends on GfxShaderKey, GfxShaderGen and GfxBlendFold; private to the device.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/Gfx/GfxBlendFold.h"
#include "Platform/Gfx/GfxFixedUniforms.h"
#include "Platform/Gfx/GfxShaderKey.h"

namespace Platform {

struct GfxProgram {
  std::uint32_t name = 0;  // 0: the program failed to build
  // The location of each element of the uniform array (-1: not used by the program).
  std::array<std::int32_t, kGfxUniformCount> uniformLocations{};
  // What the program's uniform array holds now, and for each range the generation of the
  // device's array it was last brought up to (0: never), so that only changed ranges are looked
  // at and only changed slots sent.
  GfxUniformArray uniforms{};
  std::array<std::uint32_t, kGfxUniformRangeCount> rangeGenerations{};
};

// A blend fold's program (GfxBlendFold.h) and where its uniform arrays are.
struct GfxFoldProgram {
  std::uint32_t name = 0;  // 0: the program failed to build
  std::int32_t rects = -1;
  std::int32_t maps = -1;
  std::int32_t start = -1;
};

class GfxProgramCache {
 public:
  GfxProgramCache() = default;
  ~GfxProgramCache();
  GfxProgramCache(const GfxProgramCache&) = delete;
  GfxProgramCache& operator=(const GfxProgramCache&) = delete;

  // The program for the key, built on first use. With a dump folder, every program built is
  // also written there as "<key>.vert" and "<key>.frag".
  GfxProgram& Get(const GfxShaderKey& key);
  // The program of a blend fold of these quads' blends, built on first use.
  GfxFoldProgram& GetFold(const std::vector<GfxFoldQuad>& quads,
                          const std::vector<GfxFoldPlacement>& placements, bool clearStart);
  void SetDumpFolder(std::string folder) { dumpFolder_ = std::move(folder); }
  std::uint64_t Generated() const { return generated_; }
  // The compiler's or linker's words on the last program that failed to build.
  const std::string& LastError() const { return lastError_; }

 private:
  GfxProgram Build(const GfxShaderKey& key);

  std::unordered_map<GfxShaderKey, GfxProgram, GfxShaderKeyHash> programs_;
  std::unordered_map<std::string, GfxFoldProgram> folds_;
  std::uint64_t generated_ = 0;
  std::string lastError_;
  std::string dumpFolder_;
};

}  // namespace Platform
