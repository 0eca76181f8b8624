/*
 * Turns the terrain section of a map into height grids and the vertex, index and strip data drawn
 * from them. The engine class parses keys into the current terrain, and the heightmap key triggers
 * the work: it sizes the grid, fills the heights and calls BuildTerrain, which bakes colors,
 * writes vertices, then makes indices and strips. Cell counts, location, extents and texture
 * repeats must therefore be set before that key to take part in the build. One corner order is
 * shared by the vertex, index and strip steps, so they must change together. The physics queries
 * read the grid itself and work even when no device buffer could be made.
 */
#include "Engine/Vantor3DTerrain.h"

#include <algorithm>
#include <charconv>

#include "Base/NumberText.h"
#include "Base/TextRules.h"
#include "Engine/Vantor3DLight.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DVertexDefs.h"
#include "Framework/SarvoScreen.h"
#include "Platform/Files/TextLines.h"
#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Gfx/GfxIndexBuffer.h"
#include "Platform/Gfx/GfxVertexBuffer.h"

namespace {

constexpr const char* kMissingHeightLine =
    "Error while loading terrain: More heightpoints then values defined in mapfile";
// A heightmap logs the line above for its first missing heights only, then one count of the rest:
// an empty value of a 256 x 256 grid would otherwise write 66,049 lines.
constexpr std::size_t kMissingHeightLines = 32;

// A splat key: "tex" and a number, answered as that number; -1 for any other key.
int SplatKeyNumber(std::string_view key) {
  // At least one character must follow the prefix, and the whole rest must be a number: "tex12"
  // gives 12 and "tex01" gives 1, while "tex", "tex1a" and a number too large for an int give -1.
  if (key.size() <= 3 || key.substr(0, 3) != "tex") return -1;
  const std::string_view digits = key.substr(3);
  int number = -1;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size()) return -1;
  return number;
}

// The grid points of the cells' triangles in buffer order: cells i outer, j inner, two triangles
// each.
template <class Visit>
void ForEachCellCorner(int cellsX, int cellsZ, Visit visit) {
  // Cell (i, j) starts at corner (i * cellsZ + j) * 6. BuildStrips computes its first indices from
  // this formula, and BuildIndices numbers vertices by counting the same visits that WriteVertices
  // writes, so a different loop order here would break both.
  for (int i = 0; i < cellsX; ++i) {
    for (int j = 0; j < cellsZ; ++j) {
      visit(i, j);
      visit(i + 1, j);
      visit(i, j + 1);
      visit(i + 1, j);
      visit(i + 1, j + 1);
      visit(i, j + 1);
    }
  }
}

}  // namespace

TVantor3D_Terrain::TVantor3D_Terrain(std::string name, std::int32_t id)
    : Id(id), Name(std::move(name)) {}

// Defined here because the header only forward-declares the buffer classes, and the unique_ptr
// members need their full types to delete them.
TVantor3D_Terrain::~TVantor3D_Terrain() = default;

void TVantor3D_Terrain::SetSize(int cellsX, int cellsZ, float length, float width) {
  CellsX = std::clamp(cellsX, kMinCells, kMaxCells);
  CellsZ = std::clamp(cellsZ, kMinCells, kMaxCells);
  // The 1.0 is added on every call, so passing a stored value back in grows it again: 2048 becomes
  // 2049, and 2049 becomes 2050.
  Length = length + 1.0f;
  Width = width + 1.0f;
  // These copies describe the grid as allocated. The public CellsX and CellsZ may be changed by
  // later keys, so indexing relies on the copies alone.
  gridCellsX_ = CellsX;
  gridCellsZ_ = CellsZ;
  grid_.assign(static_cast<std::size_t>(CellsX + 1) * static_cast<std::size_t>(CellsZ + 1), {});
}

int TVantor3D_Terrain::HeightIndex(int i, int j) const {
  if (i < 0 || j < 0 || i > gridCellsX_ || j > gridCellsZ_) return -1;
  // The row stride is cells x, not cells x + 1. With 32 x 32 cells, point (32, 0) and point (0, 1)
  // both give entry 32, and the highest index is 32 + 32 * 32 = 1056 in a grid of 1089 entries.
  const int index = i + j * gridCellsX_;
  // After ReleaseTerrain both counts are 0, so point (0, 0) passes the range test above; the size
  // test is what turns it away from the empty grid.
  return index < static_cast<int>(grid_.size()) ? index : -1;
}

float TVantor3D_Terrain::Height(int i, int j) const {
  const int index = HeightIndex(i, j);
  return index < 0 ? 0.0f : grid_[static_cast<std::size_t>(index)].Height;
}

TVector3 TVantor3D_Terrain::PointPosition(int i, int j) const {
  // Width spans x and Length spans z. The division needs a sized grid, which BuildTerrain checks
  // first. For a width of 2049 over 32 cells the step is 64.03125.
  const float stepX = Width / static_cast<float>(gridCellsX_);
  const float stepZ = Length / static_cast<float>(gridCellsZ_);
  return {Location.x + static_cast<float>(i) * stepX, Location.y + Height(i, j),
          Location.z + static_cast<float>(j) * stepZ};
}

std::uint32_t TVantor3D_Terrain::BakeColor(const TVector3& position,
                                           const TVantor3D_Lights* lights) {
  float r = 0, g = 0, b = 0;
  for (int index = 0; lights && index < lights->LightCount(); ++index) {
    const TVantor3D_Light& light = *lights->Light(index);
    // A light without a radius reaches nothing (its falloff would divide by zero).
    if (!(light.Radius > 0)) continue;
    const float d = VecDistance(position, light.Position);
    if (!(d <= light.Radius)) continue;
    // The fade is linear, 1 at the light and 0 at its radius. A red of 200 with radius 100 adds
    // 150 at distance 25.
    const float fade = 1.0f - d / light.Radius;
    r += light.Red * fade;
    g += light.Green * fade;
    b += light.Blue * fade;
  }
  const auto channel = [](float sum) {
    // Capping comes after all lights are summed, so overlapping lights saturate instead of
    // spilling into the next channel. The scaling makes 254 the highest result: 255 / 256 * 255 is
    // about 254.004. Without lights the color is opaque black.
    const float capped = std::clamp(sum, 0.0f, 255.0f);
    return static_cast<std::uint32_t>(Base::RoundHalfEvenToInt64(capped / 256.0f * 255.0f));
  };
  return 0xFF000000u | channel(r) << 16 | channel(g) << 8 | channel(b);
}

bool TVantor3D_Terrain::BuildTerrain(TSarvoScreen* screen, const TVantor3D_Lights* lights) {
  if (gridCellsX_ < kMinCells || gridCellsZ_ < kMinCells) return false;  // never sized
  // Baking comes before the device check, so the grid gets its colors even when no buffer can be
  // made. The loops stop short of the far column and row, which WriteVertices handles.
  for (int i = 0; i < gridCellsX_; ++i) {
    for (int j = 0; j < gridCellsZ_; ++j) {
      grid_[static_cast<std::size_t>(HeightIndex(i, j))].Color =
          BakeColor(PointPosition(i, j), lights);
    }
  }
  // Old buffers and strips go before anything can fail, so a failed rebuild never leaves geometry
  // from an earlier grid to be drawn.
  vertexBuffer_.reset();
  indexBuffer_.reset();
  strips_.clear();
  built_ = false;
  Platform::GfxDevice* device = screen ? screen->Device() : nullptr;
  if (!device) return false;
  const std::uint32_t cells = static_cast<std::uint32_t>(gridCellsX_ * gridCellsZ_);
  Platform::GfxResult result;
  auto buffer = device->CreateVertexBuffer(cells * kVerticesPerCell * sizeof(TLightmapVertex),
                                           Platform::kGfxUsageWriteOnly, kLightmapVertexFormat,
                                           Platform::GfxPool::Managed, result);
  if (!buffer) return false;
  void* data = nullptr;
  if (!Platform::GfxSucceeded(buffer->Lock(0, 0, &data, 0)) || !data) return false;
  WriteVertices(data, lights);
  buffer->Unlock();
  // The member takes the buffer only once it is filled and unlocked; every earlier return destroys
  // the local one and leaves the terrain unbuilt.
  vertexBuffer_ = std::move(buffer);
  triangleCount_ = static_cast<std::int32_t>(cells * 2);
  built_ = true;
  // Indices are optional: a failure there leaves IndexBuffer() null and Strips() empty, yet the
  // build still counts as a success.
  BuildIndices(*device);
  return true;
}

std::uint32_t TVantor3D_Terrain::VertexCount() const {
  return static_cast<std::uint32_t>(gridCellsX_ * gridCellsZ_) * kVerticesPerCell;
}

// Every vertex of a grid point holds the same values, so any of them can stand for the others.
void TVantor3D_Terrain::BuildIndices(Platform::GfxDevice& device) {
  const std::uint32_t count = VertexCount();
  // Exactly 65,536 vertices still fit 16-bit indices, the last being 65,535. A grid of 104 x 105
  // cells has 65,520 vertices and stays narrow, while 105 x 105 has 66,150 and needs 32 bits.
  const bool wide = count > 0x10000;
  Platform::GfxResult result;
  auto buffer =
      device.CreateIndexBuffer(count * (wide ? 4 : 2), Platform::kGfxUsageWriteOnly,
                               wide ? Platform::GfxFormat::Index32 : Platform::GfxFormat::Index16,
                               Platform::GfxPool::Managed, result);
  void* data = nullptr;
  if (!buffer || !Platform::GfxSucceeded(buffer->Lock(0, 0, &data, 0)) || !data) return;
  // Unlike HeightIndex, this table gives each row its own far point. Points (cells x, j) and (0, j
  // + 1) share a height entry but lie at opposite edges, so sharing a vertex would stretch
  // triangles across the terrain.
  const std::size_t pointsPerRow = static_cast<std::size_t>(gridCellsX_) + 1;
  constexpr std::uint32_t kUnwritten = ~0u;
  std::vector<std::uint32_t> firstVertex(pointsPerRow * (static_cast<std::size_t>(gridCellsZ_) + 1),
                                         kUnwritten);
  std::uint32_t vertex = 0;
  const auto add = [&](int p, int q) {
    std::uint32_t& first =
        firstVertex[static_cast<std::size_t>(p) + static_cast<std::size_t>(q) * pointsPerRow];
    // The first visit to a point claims its vertex number and later visits reuse it. The first
    // cell's six vertices thus become indices 0, 1, 2, 1, 4, 2, and the next cell along z starts
    // with 2, 4, 8.
    if (first == kUnwritten) first = vertex;
    if (wide) {
      static_cast<std::uint32_t*>(data)[vertex] = first;
    } else {
      static_cast<std::uint16_t*>(data)[vertex] = static_cast<std::uint16_t>(first);
    }
    ++vertex;
  };
  ForEachCellCorner(gridCellsX_, gridCellsZ_, add);
  buffer->Unlock();
  indexBuffer_ = std::move(buffer);
  BuildStrips();
}

void TVantor3D_Terrain::BuildStrips() {
  strips_.clear();
  for (int i = 0; i < gridCellsX_; ++i) {
    for (int j = 0; j < gridCellsZ_; j += kStripCells) {
      // The last strip of a column takes what remains: 20 cells along z give strips of 8, 8 and 4.
      // Strips never cross into the next column, which keeps their spheres compact.
      const int cells = std::min(kStripCells, gridCellsZ_ - j);
      TVector3 low = PointPosition(i, j), high = low;
      for (int p = i; p <= i + 1; ++p) {
        for (int q = j; q <= j + cells; ++q) {
          const TVector3 point = PointPosition(p, q);
          low = {std::min(low.x, point.x), std::min(low.y, point.y), std::min(low.z, point.z)};
          high = {std::max(high.x, point.x), std::max(high.y, point.y), std::max(high.z, point.z)};
        }
      }
      TVantor3D_TerrainStrip strip;
      // With 32 cells along z, the strip at i = 1, j = 8 starts at index (32 + 8) * 6 = 240.
      strip.FirstIndex = static_cast<std::uint32_t>(i * gridCellsZ_ + j) * kVerticesPerCell;
      strip.TriangleCount = static_cast<std::uint32_t>(cells) * 2;
      strip.Center = (low + high) * 0.5f;
      // Half the diagonal of the points' bounding box, so the sphere encloses every corner of the
      // strip, including the heights.
      strip.Radius = VecDistance(low, high) * 0.5f;
      strips_.push_back(strip);
    }
  }
}

// The far column (i = cells x, whose entries are the next rows' first points) and the far row
// (j = cells z, which the bake leaves out) are baked at their own positions as they are written.
void TVantor3D_Terrain::WriteVertices(void* data, const TVantor3D_Lights* lights) const {
  auto* out = static_cast<TLightmapVertex*>(data);
  const float cellsX = static_cast<float>(gridCellsX_), cellsZ = static_cast<float>(gridCellsZ_);
  const auto write = [&](int p, int q) {
    const TVector3 position = PointPosition(p, q);
    const std::uint32_t color = p == gridCellsX_ || q == gridCellsZ_
                                    ? BakeColor(position, lights)
                                    : grid_[static_cast<std::size_t>(HeightIndex(p, q))].Color;
    // The first texture pair runs from 0 to TextureU and TextureV across the terrain, the second
    // from 0 to 1. With 32 cells and a TextureU of 10000, p = 16 gives 5000 and 0.5.
    const float fp = static_cast<float>(p), fq = static_cast<float>(q);
    MakeLightmapVertex(color, *out++, position.x, position.y, position.z, fp * TextureU / cellsX,
                       fq * TextureV / cellsZ, fp / cellsX, fq / cellsZ);
  };
  ForEachCellCorner(gridCellsX_, gridCellsZ_, write);
}

void TVantor3D_Terrain::AddSplatLayer(const std::string& textureName,
                                      const TVantor3D_TerrainTextureLoader& load) {
  // Without a loader the layer is still added, with index -1, so layer order follows the keys
  // either way.
  SplatLayers.push_back({load ? load(textureName) : -1, textureName});
}

void TVantor3D_Terrain::ReleaseTerrain() {
  built_ = false;
  grid_.clear();
  // Zero counts make Height answer 0 and BuildTerrain refuse until SetSize makes a new grid.
  gridCellsX_ = gridCellsZ_ = 0;
  vertexBuffer_.reset();
  indexBuffer_.reset();
  strips_.clear();
}

TVantor3D_TerrainEngine::TVantor3D_TerrainEngine() = default;
TVantor3D_TerrainEngine::~TVantor3D_TerrainEngine() = default;

void TVantor3D_TerrainEngine::InitTerrainEngine(TSarvoScreen* screen,
                                                const TVantor3D_Lights* lights) {
  // Both pointers are kept without ownership and used whenever a heightmap is read, so they must
  // be set before ReadMapSection and outlive later reads.
  screen_ = screen;
  lights_ = lights;
}

int TVantor3D_TerrainEngine::AddTerrain(const std::string& name) {
  auto terrain = std::make_unique<TVantor3D_Terrain>(name, Random(kIdLimit));
  terrain->SetSize(32, 32, 2048, 2048);
  terrain->TextureU = terrain->TextureV = 10000;
  terrains_.push_back(std::move(terrain));
  return TerrainCount() - 1;
}

TVantor3D_Terrain* TVantor3D_TerrainEngine::Terrain(int index) const {
  return index >= 0 && index < TerrainCount() ? terrains_[static_cast<std::size_t>(index)].get()
                                              : nullptr;
}

void TVantor3D_TerrainEngine::ClearTerrains() {
  // Destroys the terrains, so pointers obtained from Terrain() are invalid afterwards and indices
  // start again at 0.
  for (auto& terrain : terrains_) terrain->ReleaseTerrain();
  terrains_.clear();
}

std::int32_t TVantor3D_TerrainEngine::LoadTexture(const std::string& name) const {
  return load_ ? load_(name) : -1;
}

float TVantor3D_TerrainEngine::ReadHeightValue(std::string_view value, char separator) {
  // The cursor does not move here, so once the value has ended every further call also gives 0.
  if (cursor_ >= value.size() || value[cursor_] == ';') {
    if (++missingHeights_ <= kMissingHeightLines) WriteLog(kMissingHeightLine);
    return 0;
  }
  // Skips the separator the previous call stopped at; the first call drops the value's first
  // character, whatever it is. For ",10,20;" the calls give 10, then 20, then 0 for the missing
  // height.
  ++cursor_;
  const std::size_t start = cursor_;
  while (cursor_ < value.size() && value[cursor_] != separator && value[cursor_] != ';') ++cursor_;
  return StrToFixed(value.substr(start, cursor_ - start));
}

// A height that is no number text is named by its place among the heights the grid asks for.
void TVantor3D_TerrainEngine::ReadHeightmap(TVantor3D_Terrain& terrain, std::string_view value) {
  ResetReadCursor();
  // Applies the counts stored by earlier keys and resets all heights and colors, so the loop below
  // asks for exactly (cells x + 1) * (cells z + 1) values in storage order.
  terrain.SetSize(terrain.CellsX, terrain.CellsZ, terrain.Length, terrain.Width);
  std::size_t read = 0;
  try {
    for (TVantor3D_TerrainPoint& point : terrain.Grid()) {
      point.Height = ReadHeightValue(value, ',');
      ++read;
    }
  } catch (const EVantor3DConvertError& error) {
    // Thrown before the build, so the heights read so far stay in the grid but no new buffers are
    // made from them.
    throw EVantor3DConvertError("heightmap value " + std::to_string(read + 1) + " of " +
                                std::to_string(terrain.Grid().size()) + ": " + error.what());
  }
  // An empty value for 32 x 32 cells misses 1,089 heights: 32 get their own line and this one
  // reports the other 1,057.
  if (missingHeights_ > kMissingHeightLines) {
    WriteLog(
        "Error while loading terrain: " + std::to_string(missingHeights_ - kMissingHeightLines) +
        " more of the " + std::to_string(terrain.Grid().size()) + " heights of " + terrain.Name +
        " missing, each 0");
  }
  terrain.BuildTerrain(screen_, lights_);
}

void TVantor3D_TerrainEngine::ReadMapSection(std::string_view block) {
  Platform::TextLineReader lines(block);
  std::string_view line;
  std::size_t place = 0;  // of the line in the section
  bool started = false;
  for (; lines.Next(line); ++place) {
    if (line == "{?TERRAIN") {
      started = true;
      break;
    }
  }
  if (!started) return;
  TVantor3D_Terrain* current = nullptr;
  int splatKeys = 0;  // counted across every terrain of the section
  std::string key;
  while (lines.Next(line)) {
    ++place;
    if (line == "END}") break;
    std::string_view keyView, value;
    Base::SplitKeyValue(line, keyView, value);
    // A blank line is skipped, but other text with neither a key nor "=" ends the section just as
    // "END}" does.
    if (keyView.empty() && line.find('=') == std::string_view::npos) {
      if (!line.empty()) break;
      continue;
    }
    Base::LowerCaseAsciiInto(keyView, key);
    if (key == "name") {
      // The pointer stays valid while more terrains are added, since the vector holds unique_ptrs
      // and its growth does not move the terrains.
      current = Terrain(AddTerrain(std::string(value)));
      continue;
    }
    if (!current) {
      // A heightmap before any name ends the reading of the section; other keys there are ignored.
      if (key == "heightmap") break;
      continue;
    }
    Base::ReadNotingLine(place, [&] { ApplyKey(*current, key, value, splatKeys); });
  }
}

void TVantor3D_TerrainEngine::ApplyKey(TVantor3D_Terrain& terrain, const std::string& key,
                                       std::string_view value, int& splatKeys) {
  if (key == "texture") {
    terrain.TextureName = std::string(value);
    terrain.TextureIndex = LoadTexture(terrain.TextureName);
  } else if (key == "totalx") {
    // Only stored here; SetSize clamps it when the heightmap is read, so a value of 2 becomes 3
    // cells.
    terrain.CellsX = StrToInt(value);
  } else if (key == "totaly") {
    terrain.CellsZ = StrToInt(value);
  } else if (key == "location") {
    StrToVec3(value, terrain.Location);
  } else if (key == "length") {
    terrain.Length = StrToFixed(value);
  } else if (key == "width") {
    terrain.Width = StrToFixed(value);
  } else if (key == "heightmultiplier") {
    terrain.HeightMultiplier = StrToInt(value);
  } else if (key == "textureu") {
    terrain.TextureU = StrToFixed(value);
  } else if (key == "texturev") {
    terrain.TextureV = StrToFixed(value);
  } else if (key == "usesplat") {
    terrain.UseSplat = value == "1";
  } else if (key == "heightmap") {
    ReadHeightmap(terrain, value);
  } else if (SplatKeyNumber(key) == splatKeys) {
    // Splat keys must come in sequence from tex0. After tex0 and tex1, a tex3 is ignored and tex2
    // is still awaited, also when a new terrain has begun.
    terrain.AddSplatLayer(std::string(value), load_);
    ++splatKeys;
  }
}

TVantor3D_TerrainGrid TVantor3D_TerrainEngine::PatchGrid(int patch) const {
  const TVantor3D_Terrain* terrain = Terrain(patch);
  // The cell counts are those of the allocated grid, and width, the extent along x, goes before
  // length.
  if (!terrain) return {};
  return {terrain->GridCellsX(), terrain->GridCellsZ(), terrain->Location, terrain->Width,
          terrain->Length};
}

float TVantor3D_TerrainEngine::PatchHeight(int patch, int i, int j) const {
  const TVantor3D_Terrain* terrain = Terrain(patch);
  // The height is relative to the terrain's location, which PatchGrid passes separately; an
  // unknown patch reads as 0.
  return terrain ? terrain->Height(i, j) : 0.0f;
}
