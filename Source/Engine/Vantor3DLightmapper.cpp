/*
 * Bakes static lighting into one lightmap texture per object, with one square cell of lumels per
 * triangle. Bake copies the lights, prepares a shadow search if it is needed, and goes through the
 * objects. For each object, the triangles are projected onto a plane and lit as jobs; each
 * finished cell is written to the texture and its corners get their lightmap coordinates. The
 * object's buffer is rebuilt after that, because the coordinates have changed. The work triangles
 * of all objects share one list, so a cell is found by its object's first record plus the cell
 * number.
 */
#include "Engine/Vantor3DLightmapper.h"

#include <algorithm>
#include <cmath>

#include "Engine/Vantor3DGeometry.h"
#include "Engine/Vantor3DLight.h"
#include "Engine/Vantor3DLumelWorkers.h"
#include "Engine/Vantor3DPendingMessages.h"
#include "Engine/Vantor3DTextures.h"
#include "Framework/SarvoPrimitives.h"

namespace {

// LightTriangle divides by the lumel size less 2, so a size of 2 would divide by zero. With 4 the
// divisor is 2.
constexpr int kSmallestLumelSize = 4;
constexpr const char* kLightmapPrefix = "*LightMaps\\";

// Normalized planar coordinate within bounds; a corner of bounds without extent (a triangle
// with all its corners on one line of the projection) sits in the middle.
float Normalized(float value, float minimum, float maximum) {
  return maximum == minimum ? 0.5f : (value - minimum) / (maximum - minimum);
}

// A channel held between its floor and 255 and taken to the nearest integer, halves to even.
// A value that is no number (a light of radius 0 at its own position) takes the floor.
std::uint8_t ChannelByte(float value, float floor) {
  if (value > 255) value = 255;
  if (value < floor) value = floor;
  // Both comparisons above are false for NaN, so it arrives here unchanged; casting it to a byte
  // would be undefined. The clamp below also holds a floor that lies outside 0..255.
  if (std::isnan(value)) value = floor;
  return static_cast<std::uint8_t>(std::clamp(std::nearbyint(value), 0.0f, 255.0f));
}

// The planar point (u, v) of the record's axis lifted onto the plane n . x + d = 0.
TVector3 Lift(const LightmapWorkTriangle& record, float d, float u, float v) {
  // Solves the plane equation for the coordinate the projection dropped. This divides by the
  // normal's part along the axis, so the caller must rule out zero first.
  const TVector3& n = record.Normal;
  switch (record.Axis) {
    case 1: return {-(n.y * u + n.z * v + d) / n.x, u, v};
    case 2: return {u, -(n.x * u + n.z * v + d) / n.y, v};
    default: return {u, v, -(n.x * u + n.y * v + d) / n.z};
  }
}

float AxisComponent(const LightmapWorkTriangle& record) {
  switch (record.Axis) {
    case 1: return record.Normal.x;
    case 2: return record.Normal.y;
    default: return record.Normal.z;
  }
}

void CopyTexel(TSarvoTexelLock& texels, int fromX, int fromY, int toX, int toY) {
  // Only the target is checked. In the last row of cells, the row below the cell starts at the
  // texture's height and is dropped here, before the source is read.
  if (toX >= texels.Width() || toY >= texels.Height()) return;
  std::uint8_t red = 0, green = 0, blue = 0, alpha = 0;
  texels.Get(fromX, fromY, red, green, blue, alpha);
  texels.Set(toX, toY, red, green, blue, 255);
}

}  // namespace

TVantor3D_Lightmapper::TVantor3D_Lightmapper(Platform::Form* owner)
    : primitives_(std::make_unique<TSarvoPrimitives>(owner)) {}

// Defined where TSarvoPrimitives is a complete type, which the unique_ptr needs in order to delete
// it.
TVantor3D_Lightmapper::~TVantor3D_Lightmapper() = default;

// The pointers are stored as given and used by later bakes, so the objects must still be alive
// when Bake runs.
void TVantor3D_Lightmapper::Init(TVantor3D_Lights* lights, TVantor3D_Geometry* geometry,
                                 TSarvoScreen* screen, TVantor3D_Textures* textures) {
  lights_ = lights;
  geometry_ = geometry;
  screen_ = screen;
  textures_ = textures;
  primitives_->SetSarvoScreen(screen);
}

// Finds a grid with power-of-two sides and at least triangleCount cells, widening first and adding
// rows when a row is full. For lumel size 256 a side may grow to 4 cells: 5 triangles try 4 x 1,
// then 1 x 2 and 2 x 2, and end at 4 x 2, while 17 exceed 4 x 4 and give false. After false, width
// and height are not a usable grid.
bool TVantor3D_Lightmapper::FitLightmap(int triangleCount, int lumelSize, int& width, int& height) {
  const int most = static_cast<int>(std::nearbyint(1024.0f / static_cast<float>(lumelSize)));
  width = 1;
  height = 1;
  while (width * height < triangleCount) {
    width *= 2;
    if (width > most) {
      width = 1;
      height *= 2;
    }
    if (height > most) return false;
  }
  return true;
}

// Drops the coordinate along which the normal is longest, so that the triangle keeps as much area
// as possible in the projection. The bounds are kept for LightTriangle, which lifts them back into
// space; U and V place the corners within the cell as 0..1.
void TVantor3D_Lightmapper::ProjectTriangle(LightmapWorkTriangle& record) {
  const auto& p = record.Corners;
  record.Normal = Base::Normalized(Cross(p[0] - p[1], p[2] - p[1]));
  const float nx = std::fabs(record.Normal.x), ny = std::fabs(record.Normal.y),
              nz = std::fabs(record.Normal.z);
  record.Axis = nx > ny && nx > nz ? 1 : ny > nx && ny > nz ? 2 : 3;  // ties give 3
  std::array<float, 3> u{}, v{};
  for (int k = 0; k < 3; ++k) {
    // Axis 1 keeps y and z, axis 2 keeps x and z, and axis 3 keeps x and y. Lift puts them back in
    // the same order, so the two must change together.
    u[k] = record.Axis == 1 ? p[k].y : p[k].x;
    v[k] = record.Axis == 3 ? p[k].y : p[k].z;
  }
  record.UMinimum = std::min({u[0], u[1], u[2]});
  record.UMaximum = std::max({u[0], u[1], u[2]});
  record.VMinimum = std::min({v[0], v[1], v[2]});
  record.VMaximum = std::max({v[0], v[1], v[2]});
  for (int k = 0; k < 3; ++k) {
    record.U[k] = Normalized(u[k], record.UMinimum, record.UMaximum);
    record.V[k] = Normalized(v[k], record.VMinimum, record.VMaximum);
  }
}

std::vector<TVantor3D_LumelLight> TVantor3D_Lightmapper::CollectLights(
    const std::vector<TVantor3D_LumelLight>& lights, const TVector3& firstPosition, float radius) {
  std::vector<TVantor3D_LumelLight> near;
  for (const TVantor3D_LumelLight& light : lights) {
    // An object radius of 50 and a light radius of 200 take in a light 249 away but not one 250
    // away.
    if (VecDistance(firstPosition, light.Position) < radius + light.Radius) near.push_back(light);
  }
  return near;
}

// Fills texels with (lumelSize - 1) squared colours, s in the outer loop and t in the inner.
// WriteLightmapCell reads them back in that order. Results go into the caller's texels and not
// into the object or the texture, so triangles can be lit independently of each other.
void TVantor3D_Lightmapper::LightTriangle(const LightmapWorkTriangle& record, int lumelSize,
                                          const std::vector<TVantor3D_LumelLight>& nearLights,
                                          const TVantor3D_ShadowSearch* shadows,
                                          TVantor3D_LumelTexels& texels) const {
  const auto& p = record.Corners;
  const TVector3 planeNormal = Base::Normalized(Cross(p[1] - p[0], p[2] - p[0]));
  // The sign is right although Lift expects n . x + d = 0: planeNormal is built from the corners
  // in the opposite sense to record.Normal, so this product equals minus record.Normal . p[0].
  // Using record.Normal here would put the lumels on the wrong plane.
  const float d = Dot(planeNormal, p[0]);

  // A triangle without extent in its projection, or whose normal has no part along its axis,
  // has no plane to spread its lumels over: all of them lie at its first corner.
  const bool flat = record.UMaximum == record.UMinimum || record.VMaximum == record.VMinimum ||
                    AxisComponent(record) == 0;
  TVector3 origin = p[0], across{}, down{};
  if (!flat) {
    // The bounding rectangle of the projection is lifted, not the triangle itself, so the cell
    // also has lumels outside the triangle's edges.
    origin = Lift(record, d, record.UMinimum, record.VMinimum);
    across = Lift(record, d, record.UMaximum, record.VMinimum) - origin;
    down = Lift(record, d, record.UMinimum, record.VMaximum) - origin;
  }

  // For a lumel size of 16 there are 14 steps, and s runs from 1 to 15, so the fractions go from
  // 1/14 to 15/14.
  const float steps = static_cast<float>(lumelSize - 2);
  texels.clear();
  texels.reserve(static_cast<std::size_t>((lumelSize - 1) * (lumelSize - 1)));
  for (int s = 1; s <= lumelSize - 1; ++s) {
    for (int t = 1; t <= lumelSize - 1; ++t) {
      const float fs = static_cast<float>(s), ft = static_cast<float>(t);
      const TVector3 lumel{origin.x + across.x * fs / steps + down.x * ft / steps,
                           origin.y + across.y * fs / steps + down.y * ft / steps,
                           origin.z + across.z * fs / steps + down.z * ft / steps};
      // The minimum colour is the starting sum that lights add to, and it serves again as the
      // floor when the channels are rounded.
      TVantor3D_LumelColor color = MinimumColor;
      for (const TVantor3D_LumelLight& light : nearLights) {
        const float distance = VecDistance(lumel, light.Position);
        // The lights were chosen for the whole object, so some may not reach this lumel. Written
        // as a negation, the test also skips a distance that is no number.
        if (!(distance <= light.Radius)) continue;
        // The shadow search comes last, so it runs just for lights in range that cast shadows. A
        // null search means that nothing is shadowed.
        if (light.CastShadows && ShadowsOn && shadows &&
            shadows->InShadow(light.Position, lumel, record.ObjectIndex, record.TriangleIndex)) {
          continue;
        }
        // Light fades linearly to nothing at its radius, and brightness 256 is full strength. A
        // red of 200 at brightness 128 and radius 200, seen from 50 away, adds 200 * 0.5 * 0.75 =
        // 75.
        const float k = light.Brightness / 256;
        const float f = distance / light.Radius;
        color.Red = color.Red + light.Red * k * (1 - f);
        color.Green = color.Green + light.Green * k * (1 - f);
        color.Blue = color.Blue + light.Blue * k * (1 - f);
      }
      // Channels are limited after the last light, so a sum may pass 255 on the way and is cut
      // once.
      texels.push_back({ChannelByte(color.Red, MinimumColor.Red),
                        ChannelByte(color.Green, MinimumColor.Green),
                        ChannelByte(color.Blue, MinimumColor.Blue)});
    }
  }
}

// Writes the lit lumels from one texel inside the cell's corner, then copies edge texels outward
// so that filtered sampling near the border meets the cell's own colours. Here s runs along x and
// t along y.
void WriteLightmapCell(Platform::GfxTexture* texture, int cx, int cy, int lumelSize,
                       const TVantor3D_LumelTexels& lit) {
  if (texture == nullptr) return;
  TSarvoTexelLock texels(texture);
  const int L = lumelSize;
  std::size_t next = 0;
  for (int s = 1; s <= L - 1; ++s) {
    // The size check ends the writing early if the list holds fewer colours than the cell has room
    // for.
    for (int t = 1; t <= L - 1 && next < lit.size(); ++t, ++next) {
      const auto& [red, green, blue] = lit[next];
      texels.Set(cx + s, cy + t, red, green, blue, 255);
    }
  }
  for (int i = 0; i <= L; ++i) {
    CopyTexel(texels, cx + i, cy + 1, cx + i, cy);
    CopyTexel(texels, cx + i, cy + L - 1, cx + i, cy + L);
  }
  // Columns follow rows because they copy the border texels the rows have just filled; that is how
  // the corner at (cx, cy) gets its colour.
  for (int j = 0; j <= L; ++j) {
    CopyTexel(texels, cx + 1, cy + j, cx, cy + j);
    CopyTexel(texels, cx + L - 2, cy + j, cx + L - 1, cy + j);
  }
}

// Copies the values so that a light changed or removed while messages are polled cannot alter a
// bake in progress. Light type, cones and attenuation are not carried over, so each light is baked
// as a point light.
std::vector<TVantor3D_LumelLight> TVantor3D_Lightmapper::SnapshotLights() const {
  std::vector<TVantor3D_LumelLight> lights;
  if (!lights_) return lights;
  for (int index = 0; index < lights_->LightCount(); ++index) {
    const TVantor3D_Light& light = *lights_->Light(index);
    lights.push_back({light.Position, light.Radius, light.GetRed(), light.GetGreen(),
                      light.GetBlue(), light.Brightness, light.CastShadows});
  }
  return lights;
}

void TVantor3D_Lightmapper::Bake() {
  // The old records go first, even when the bake then stops for lack of geometry, textures or
  // lights. In those cases the objects keep the lightmaps they had.
  workTriangles_.clear();
  if (!geometry_ || !textures_) return;
  const std::vector<TVantor3D_LumelLight> lights = SnapshotLights();
  if (lights.empty()) return;
  const TVantor3D_ShadowScene scene = TVantor3D_ShadowScene::FromGeometry(*geometry_);
  // The search is built once for the whole bake, and not at all when no light casts shadows.
  const bool anyShadows =
      ShadowsOn && std::any_of(lights.begin(), lights.end(),
                               [](const TVantor3D_LumelLight& light) { return light.CastShadows; });
  const std::unique_ptr<TVantor3D_ShadowSearch> shadows =
      anyShadows ? MakeShadowSearch(ShadowStructure, scene) : nullptr;
  TVantor3D_PendingMessages messages;
  // Advances only when an object gets a lightmap, so the names are numbered without gaps.
  int lightmapNumber = 0;
  for (int index = 0; index < geometry_->ObjectCount(); ++index) {
    messages.Poll(true);
    BakeObject(index, lightmapNumber, lights, shadows.get(), messages);
  }
}

// A repeated bake finds its earlier texture by name and reuses the slot after unloading it, so
// slots do not pile up. A texture of another kind under that name is left alone and a new slot is
// added.
std::int32_t TVantor3D_Lightmapper::LightmapSlot(const std::string& name) {
  const std::int32_t found = textures_->FindTexture(name);
  if (TVantor3D_Texture* texture = textures_->TextureOf(found);
      texture != nullptr && texture->Kind == tkStatic) {
    texture->Unload();
    return found;
  }
  return textures_->AddTexture(tkStatic);
}

// The returned reference lasts until the next record is added, since the list may then move.
// BakeObject projects the record at once for that reason.
LightmapWorkTriangle& TVantor3D_Lightmapper::AddWorkTriangle(
    int object, int triangle, const std::array<TVector3, 3>& corners) {
  LightmapWorkTriangle& record = workTriangles_.emplace_back();
  record.ObjectIndex = object;
  record.TriangleIndex = triangle;
  record.Corners = corners;
  return record;
}

void TVantor3D_Lightmapper::BakeObject(int index, int& lightmapNumber,
                                       const std::vector<TVantor3D_LumelLight>& lights,
                                       const TVantor3D_ShadowSearch* shadows,
                                       TVantor3D_PendingMessages& messages) {
  TVantor3D_Object* object = geometry_->ObjectAt(index);
  if (object == nullptr) return;
  // Triangles whose corners name no position are not drawn and get no cell.
  std::vector<int> triangles;
  // Keeps the original indices, because cell numbers skip the invalid triangles. If triangle 1 of
  // four is invalid, cells 0, 1 and 2 belong to triangles 0, 2 and 3.
  for (std::size_t k = 0; k < object->Triangles.size(); ++k) {
    if (object->TriangleIsValid(object->Triangles[k])) triangles.push_back(static_cast<int>(k));
  }
  if (triangles.empty()) return;

  const int L =
      std::max(UseFixedLumelSize ? FixedLumelSize : object->LumelSize, kSmallestLumelSize);
  int width = 0, height = 0;
  // With too many triangles for a grid, the object loses its lightmap reference and uses up no
  // number.
  if (!FitLightmap(static_cast<int>(triangles.size()), L, width, height)) {
    object->LightmapIndex = -1;
    object->LightmapName.clear();
    return;
  }
  const std::string name = kLightmapPrefix + std::to_string(lightmapNumber);
  const std::int32_t handle = LightmapSlot(name);
  auto* lightmap = dynamic_cast<TVantor3D_StaticTexture*>(textures_->TextureOf(handle));
  if (lightmap) lightmap->CreateBlankTexture(screen_, width * L, height * L, name);
  object->LightmapIndex = handle;
  object->LightmapName = name;
  ++lightmapNumber;

  // All of this object's records are added before the jobs start; adding one while they run could
  // move the list under them.
  const std::size_t first = workTriangles_.size();
  for (int triangle : triangles) {
    std::array<TVector3, 3> corners;
    for (int k = 0; k < 3; ++k) {
      const auto& corner = object->Triangles[static_cast<std::size_t>(triangle)].Corners[k];
      corners[k] = object->Positions[static_cast<std::size_t>(corner.PositionIndex)];
    }
    ProjectTriangle(AddWorkTriangle(index, triangle, corners));
  }
  // At least one valid triangle exists by now, so there is a first position to measure from.
  const std::vector<TVantor3D_LumelLight> nearLights =
      CollectLights(lights, object->Positions[0], object->Radius);

  // Sized in advance, so each job fills its own entry and the vector itself does not change.
  std::vector<TVantor3D_LumelTexels> cells(triangles.size());
  Platform::GfxTexture* texture = lightmap ? lightmap->D3DTexture.get() : nullptr;
  const float gridWidth = static_cast<float>(width * L),
              gridHeight = static_cast<float>(height * L);
  // The width of one texel as a fraction of a cell, 0.0625 for a lumel size of 16. Corners are
  // pulled in by this much to keep clear of the border.
  const float inward = 1.0f / static_cast<float>(L);
  RunLumelJobs(
      static_cast<int>(triangles.size()), WorkerThreads,
      [&](int cell) {
        LightTriangle(workTriangles_[first + static_cast<std::size_t>(cell)], L, nearLights,
                      shadows, cells[static_cast<std::size_t>(cell)]);
      },
      [&](int cell) {
        // Cells fill the grid row by row. In a grid 4 wide with a lumel size of 16, cell 5 is in
        // column 1 of row 1 and starts at texel (16, 16).
        const int cx = (cell % width) * L, cy = (cell / width) * L;
        WriteLightmapCell(texture, cx, cy, L, cells[static_cast<std::size_t>(cell)]);
        cells[static_cast<std::size_t>(cell)] = {};
        const LightmapWorkTriangle& record = workTriangles_[first + static_cast<std::size_t>(cell)];
        auto& corners = object->Triangles[static_cast<std::size_t>(record.TriangleIndex)].Corners;
        for (int k = 0; k < 3; ++k) {
          // Corners move towards the middle: 0 becomes 0.0625 and 1 becomes 0.9375 for a lumel
          // size of 16. In that grid 4 wide, cell 5 then gives a corner at 1 the lu 16/64 +
          // 0.9375/4 = 0.484375, which is texel 31 of 64.
          const float u = record.U[k] >= 0.5f ? record.U[k] - inward : record.U[k] + inward;
          const float v = record.V[k] >= 0.5f ? record.V[k] - inward : record.V[k] + inward;
          corners[k].lu = static_cast<float>(cx) / gridWidth + u / static_cast<float>(width);
          corners[k].lv = static_cast<float>(cy) / gridHeight + v / static_cast<float>(height);
        }
      },
      [&] { messages.Poll(true); });

  object->BuildObjectBuffer(screen_);
  if (BlurOn && lightmap) {
    // Passes count from 0 through BlurCount, so a value of 2 blurs three times; BlurOn is what
    // turns blurring off.
    for (int pass = 0; pass <= BlurCount; ++pass) lightmap->BlurTexture();
  }
}
