// What the graphics device counts while it works: state calls made and filtered, GL calls, draws
// and generated programs. Depends on nothing.
#pragma once

#include <cstdint>

namespace Platform {

struct GfxGlCallCounters {
  std::uint64_t issued = 0;   // GL state calls made
  std::uint64_t avoided = 0;  // GL state calls skipped because GL already held the value
};

struct GfxDeviceCounters {
  std::uint64_t stateChanges = 0;    // state calls that changed a value
  std::uint64_t statesFiltered = 0;  // state calls that set the value already held
  GfxGlCallCounters gl;              // fixed-function GL state calls made and saved by the shadow
  std::uint64_t glCalls = 0;         // every GL call the device has made, of any kind
  std::uint64_t draws = 0;           // draw calls that reached GL
  std::uint64_t programsGenerated = 0;  // fixed-function programs built
};

}  // namespace Platform
