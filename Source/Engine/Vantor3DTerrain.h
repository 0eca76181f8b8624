// Height-grid terrains of a map's "{?TERRAIN" section: the reader, a color per grid point baked
// from the map's lights, one vertex buffer of six vertices per cell, and the grid as the physics
// world's static collision reads it. The renderer's terrain pass draws the built terrains.
// Depends on the screen's device, the light list and a texture loader.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Vantor3DPhysics.h"
#include "Engine/Vantor3DUtils.h"

class TSarvoScreen;
class TVantor3D_Lights;
namespace Platform {
class GfxDevice;
class GfxIndexBuffer;
class GfxVertexBuffer;
}  // namespace Platform

using TVantor3D_TerrainTextureLoader = std::function<std::int32_t(const std::string& name)>;

// One splat layer: a texture drawn over the whole terrain, with its own blend set-up.
struct TVantor3D_TerrainTexture {
  std::int32_t TextureIndex = -1;
  std::string TextureName;
};

// A run of cells along one column of the grid: its triangles' place among the indices and a
// sphere around its points, so that a draw can leave out what a camera cannot see.
struct TVantor3D_TerrainStrip {
  std::uint32_t FirstIndex = 0;
  std::uint32_t TriangleCount = 0;
  TVector3 Center{0, 0, 0};
  float Radius = 0;
};

// One grid point: its height above the terrain's location and its baked color.
struct TVantor3D_TerrainPoint {
  float Height = 0;
  std::uint32_t Color = 0;
};

class TVantor3D_Terrain {
 public:
  static constexpr int kMinCells = 3;
  static constexpr int kMaxCells = 256;
  static constexpr std::uint32_t kVerticesPerCell = 6;
  static constexpr int kStripCells = 8;

  TVantor3D_Terrain(std::string name, std::int32_t id);
  ~TVantor3D_Terrain();
  TVantor3D_Terrain(const TVantor3D_Terrain&) = delete;
  TVantor3D_Terrain& operator=(const TVantor3D_Terrain&) = delete;

  // Clamps the cell counts to 3..256, stores length and width each grown by 1.0 and makes a
  // flat grid of (cells x + 1) x (cells z + 1) points.
  void SetSize(int cellsX, int cellsZ, float length, float width);
  // Bakes the colors from the lights and builds the vertex buffer; false without a device or
  // when the buffer cannot be made or locked, leaving the terrain unbuilt.
  bool BuildTerrain(TSarvoScreen* screen, const TVantor3D_Lights* lights);
  void AddSplatLayer(const std::string& textureName, const TVantor3D_TerrainTextureLoader& load);
  void ReleaseTerrain();

  bool IsTerrainBuilt() const { return built_; }
  std::int32_t TerrainTriangleCount() const { return triangleCount_; }
  // Entry i + j * cells x of the grid, rows sharing their ends: point (cells x, j) is point
  // (0, j + 1). -1 for a point outside the grid the terrain was sized with.
  int HeightIndex(int i, int j) const;
  // The stored height of a grid point; 0 outside the grid.
  float Height(int i, int j) const;
  // The world position of grid point (i, j) under the grid's own cell counts.
  TVector3 PointPosition(int i, int j) const;
  // The baked color of a world position: each light within its radius adds its color faded by
  // distance, each channel capped at 255 and scaled by 255/256.
  static std::uint32_t BakeColor(const TVector3& position, const TVantor3D_Lights* lights);

  // The counts the grid was made with; the keys' own values wait for the next SetSize.
  int GridCellsX() const { return gridCellsX_; }
  int GridCellsZ() const { return gridCellsZ_; }
  const std::vector<TVantor3D_TerrainPoint>& Grid() const { return grid_; }
  std::vector<TVantor3D_TerrainPoint>& Grid() { return grid_; }
  Platform::GfxVertexBuffer* VertexBuffer() const { return vertexBuffer_.get(); }
  // The same triangles as the vertex buffer's, each corner naming the first vertex written for
  // its grid point, so that a draw shades each point about once rather than six times; none
  // when it could not be made, and the buffer is then drawn as it is.
  Platform::GfxIndexBuffer* IndexBuffer() const { return indexBuffer_.get(); }
  std::uint32_t VertexCount() const;
  // The cells in strips of up to kStripCells, in the buffer's order; empty without indices.
  const std::vector<TVantor3D_TerrainStrip>& Strips() const { return strips_; }

  bool UseSplat = false;
  std::vector<TVantor3D_TerrainTexture> SplatLayers;
  std::int32_t Id;
  std::string Name;
  std::string TextureName;
  std::int32_t TextureIndex = 0;
  TVector3 Location{0, 0, 0};
  int CellsX = 32;
  int CellsZ = 32;
  float Length = 2049;
  float Width = 2049;
  float TextureU = 10000;
  float TextureV = 10000;
  std::int32_t HeightMultiplier = 0;  // read and kept; nothing uses it

 private:
  void WriteVertices(void* data, const TVantor3D_Lights* lights) const;
  void BuildIndices(Platform::GfxDevice& device);
  void BuildStrips();

  std::int32_t triangleCount_ = 0;
  bool built_ = false;
  int gridCellsX_ = 0;
  int gridCellsZ_ = 0;
  std::vector<TVantor3D_TerrainPoint> grid_;
  std::unique_ptr<Platform::GfxVertexBuffer> vertexBuffer_;
  std::unique_ptr<Platform::GfxIndexBuffer> indexBuffer_;
  std::vector<TVantor3D_TerrainStrip> strips_;
};

class TVantor3D_TerrainEngine : public TVantor3D_PhysicsTerrain {
 public:
  static constexpr std::int32_t kIdLimit = 100000;

  TVantor3D_TerrainEngine();
  ~TVantor3D_TerrainEngine() override;

  void InitTerrainEngine(TSarvoScreen* screen, const TVantor3D_Lights* lights);
  void SetTextureLoader(TVantor3D_TerrainTextureLoader load) { load_ = std::move(load); }

  int AddTerrain(const std::string& name);
  int TerrainCount() const { return static_cast<int>(terrains_.size()); }
  TVantor3D_Terrain* Terrain(int index) const;
  void ClearTerrains();

  // The "{?TERRAIN" reader. A number that is no number text passes its conversion error on.
  void ReadMapSection(std::string_view block);
  // The next number of a heightmap value from the read cursor: one character skipped, then the
  // number text up to the separator or ";". At ";" or the value's end: 0 and a log line, for
  // the first 32 such heights since the cursor was reset; a heightmap then counts the rest.
  float ReadHeightValue(std::string_view value, char separator);
  void ResetReadCursor() { cursor_ = missingHeights_ = 0; }

  // The grids as the physics world's static collision reads them.
  int PatchCount() const override { return TerrainCount(); }
  TVantor3D_TerrainGrid PatchGrid(int patch) const override;
  float PatchHeight(int patch, int i, int j) const override;

 private:
  std::int32_t LoadTexture(const std::string& name) const;
  // One key of the current terrain (key lower-cased); name keys are the section reader's own.
  void ApplyKey(TVantor3D_Terrain& terrain, const std::string& key, std::string_view value,
                int& splatKeys);
  void ReadHeightmap(TVantor3D_Terrain& terrain, std::string_view value);

  TSarvoScreen* screen_ = nullptr;
  const TVantor3D_Lights* lights_ = nullptr;
  std::size_t cursor_ = 0;          // 0-based position in the value being read
  std::size_t missingHeights_ = 0;  // read past the value's end since the cursor was reset
  std::vector<std::unique_ptr<TVantor3D_Terrain>> terrains_;
  TVantor3D_TerrainTextureLoader load_;
};
