/*
 * Builds a fixed tree of nested cubes in the constructor and walks it to hand the box edges to a
 * line callback. Splitting stops at level 4, so there are 1 + 8 + 64 + 512 + 4096 = 4681 cells.
 */
#include "Engine/Vantor3DQuadTree.h"

void TVantor3D_QuadTreeCel::SetBounds(float x1, float x2, float y1, float y2, float z1, float z2) {
  X1 = x1, X2 = x2, Y1 = y1, Y2 = y2, Z1 = z1, Z2 = z2;
}

void TVantor3D_QuadTreeCel::Subdivide() {
  if (Level >= 4) return;
  const float h = (X2 - X1) / 2;  // the x extent serves all three axes
  for (int i = 0; i < 8; ++i) {
    auto child = std::make_unique<TVantor3D_QuadTreeCel>(Level + 1);
    const auto half = [h](float first, float second, bool upper, float& low, float& high) {
      low = upper ? first + h : first;
      high = upper ? second : first + h;
    };
    float x1, x2, y1, y2, z1, z2;
    // Bits 0, 1 and 2 of i pick the second half in x, y and z: child 5 takes the second x, first y
    // and second z half.
    half(X1, X2, i & 1, x1, x2);
    half(Y1, Y2, i & 2, y1, y2);
    half(Z1, Z2, i & 4, z1, z2);
    child->SetBounds(x1, x2, y1, y2, z1, z2);
    child->Subdivide();
    Children[i] = std::move(child);
  }
}

void TVantor3D_QuadTreeCel::DrawCel(const TVantor3D_Color& color, const LineDrawer& draw) const {
  for (const float y : {Y1, Y2})
    for (const float z : {Z1, Z2}) draw({X1, y, z}, {X2, y, z}, color);
  for (const float x : {X1, X2})
    for (const float z : {Z1, Z2}) draw({x, Y1, z}, {x, Y2, z}, color);
  for (const float x : {X1, X2})
    for (const float y : {Y1, Y2}) draw({x, y, Z1}, {x, y, Z2}, color);
  for (const auto& child : Children)
    if (child) child->DrawCel({0, 0.1f, 0, 1}, draw);
}

int TVantor3D_QuadTreeCel::CellCount() const {
  int count = 1;
  for (const auto& child : Children)
    if (child) count += child->CellCount();
  return count;
}

TVantor3D_QuadTree::TVantor3D_QuadTree() {
  // The first bound is the larger one, so h is -10240 at the root and the first half of each axis
  // runs from 10240 to 0.
  root_.SetBounds(10240, -10240, 10240, -10240, 10240, -10240);
  root_.Subdivide();
}

void TVantor3D_QuadTree::RenderQuadTree(const TVantor3D_QuadTreeCel::LineDrawer& draw) const {
  root_.DrawCel({1, 1, 1, 1}, draw);
}
