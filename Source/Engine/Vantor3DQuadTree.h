// The octree overlay: a fixed eight-way subdivision of the space within 10240 units of the
// origin, four levels deep, drawn as boxes of lines while octree view is on.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "Engine/Vantor3DUtils.h"

class TVantor3D_QuadTreeCel {
 public:
  using LineDrawer =
      std::function<void(const TVector3& from, const TVector3& to, const TVantor3D_Color& color)>;

  explicit TVantor3D_QuadTreeCel(int level) : Level(level) {}
  void SetBounds(float x1, float x2, float y1, float y2, float z1, float z2);
  void Subdivide();
  // The twelve edges of the box in the color, then every child's in dark green.
  void DrawCel(const TVantor3D_Color& color, const LineDrawer& draw) const;
  int CellCount() const;

  int Level;
  std::array<std::unique_ptr<TVantor3D_QuadTreeCel>, 8> Children;
  float X1 = 0, X2 = 0, Y1 = 0, Y2 = 0, Z1 = 0, Z2 = 0;
};

class TVantor3D_QuadTree {
 public:
  TVantor3D_QuadTree();
  void RenderQuadTree(const TVantor3D_QuadTreeCel::LineDrawer& draw) const;
  const TVantor3D_QuadTreeCel& Root() const { return root_; }

 private:
  TVantor3D_QuadTreeCel root_{0};
};
