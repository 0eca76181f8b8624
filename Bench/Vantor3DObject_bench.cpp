// Reading an object section of a grid of triangles, as a map's static geometry is read, and
// building its vertex buffer on a real device.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Engine/Vantor3DObject.h"
#include "Framework/SarvoScreen.h"
#include "Platform/App/Application.h"

namespace {

// A grid of cells x cells squares, two triangles each, written as a map writes it.
std::string GridSection(int cells) {
  std::string text = "{?OBJECT\r\nobject=Grid\r\ntexture=Textures\\Floor.jpg\r\n";
  // A row of n cells has n + 1 points, so 64 cells give 65 x 65 = 4225 vectors for 8192 triangles.
  const int side = cells + 1;
  for (int row = 0; row < side; ++row) {
    text += "vector=";
    for (int column = 0; column < side; ++column) {
      // Vector text holds each real times 100000, so neighbouring points lie 1 unit apart. The
      // product is an int and would overflow from column or row 21475 on.
      text += "(" + std::to_string(column * 100000) + ",0," + std::to_string(row * 100000) + ");";
    }
    text += "\r\n";
  }
  for (int row = 0; row < cells; ++row) {
    for (int column = 0; column < cells; ++column) {
      // Points are numbered row by row in the order written above: with 16 cells, side is 17, and
      // row 1, column 2 gives corners 19, 20, 36 and 37.
      const int a = row * side + column;
      const std::string corners[] = {std::to_string(a), std::to_string(a + 1),
                                     std::to_string(a + side), std::to_string(a + side + 1)};
      // Both triangles share the diagonal from corners[1] to corners[2] and list their corners in
      // the same turning direction, so the whole grid faces one way.
      text += "vertex=V" + corners[0] + "(0,0);V" + corners[1] + "(100000,0);V" + corners[2] +
              "(0,100000);\r\nlmcoor=V0(0,0);V0(0,0);V0(0,0);\r\n";
      text += "vertex=V" + corners[1] + "(100000,0);V" + corners[3] + "(100000,100000);V" +
              corners[2] + "(0,100000);\r\nlmcoor=V0(0,0);V0(0,0);V0(0,0);\r\n";
    }
  }
  return text + "END}\r\n";
}

void BM_ReadObjectSection(benchmark::State& state) {
  const std::string text = GridSection(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // A fresh object for each pass keeps an earlier read from affecting the next; its construction
    // and destruction are therefore timed too, while the text is built once beforehand.
    TVantor3D_Object object(1, true);
    benchmark::DoNotOptimize(object.LoadObjectSection(text, "{?OBJECT"));
  }
  state.SetItemsProcessed(state.iterations() * 2 * state.range(0) * state.range(0));
}
BENCHMARK(BM_ReadObjectSection)->Arg(16)->Arg(64);

void BM_BuildObjectBuffer(benchmark::State& state) {
  // The screen keeps using the form's window, so the form is declared first and destroyed last.
  Platform::Form form("bench", 64, 48);
  TSarvoScreen screen(&form);
  screen.SetWindow(form.Handle());
  screen.Initialize();
  TVantor3D_Object object(1, false);
  object.LoadObjectSection(GridSection(static_cast<int>(state.range(0))), "{?OBJECT");
  // The section is read once, outside the timing; each pass builds the buffer again for the same
  // object.
  for (auto _ : state) benchmark::DoNotOptimize(object.BuildObjectBuffer(&screen));
  state.SetItemsProcessed(state.iterations() * 2 * state.range(0) * state.range(0));
}
BENCHMARK(BM_BuildObjectBuffer)->Arg(16)->Arg(64);

}  // namespace
