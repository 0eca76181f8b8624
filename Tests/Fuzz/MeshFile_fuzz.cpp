// Fuzz target: ".mesh" text into the mesh file reader, then the level radii and choice that
// follow a load; a number that is no number is the one error it may raise.
#include <cstddef>
#include <cstdint>

#include "Engine/Vantor3DMesh.h"
#include "Engine/Vantor3DUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TVantor3D_Mesh mesh(1);
  try {
    mesh.ReadMeshText({reinterpret_cast<const char*>(data), size});
  } catch (const EVantor3DConvertError&) {
    return 0;
  }
  mesh.ComputeLodRadii();
  mesh.SelectLod(1000.0f);
  return 0;
}
