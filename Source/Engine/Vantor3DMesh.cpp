/*
 * Reads a mesh file into levels of detail and collision settings, then picks a level by viewing
 * distance. Loading resolves the path, reads the text, walks it line by line with a small state
 * machine and finally computes each level's radius. Drawing code asks for a level's object by
 * distance and gets null when there is nothing to draw. Reading appends to the levels already
 * present, and level choice relies on them standing in ascending order of distance.
 */
#include "Engine/Vantor3DMesh.h"

#include <algorithm>
#include <array>

#include "Base/TextRules.h"
#include "Engine/Vantor3DLog.h"
#include "Platform/Files/FileText.h"
#include "Platform/Files/PathResolver.h"
#include "Platform/Files/TextLines.h"

namespace {

constexpr std::string_view kDistanceKey = "distance=";

enum class MeshState { Outside, Object, Collision };

}  // namespace

int TVantor3D_Mesh::AddLod(float distance) {
  TVantor3D_MeshLevel level;
  level.Object = std::make_unique<TVantor3D_Object>(ID, false);
  level.Distance = distance;
  Levels.push_back(std::move(level));
  return LodCount() - 1;
}

bool TVantor3D_Mesh::LoadMeshFile(const std::string& baseFolder, const std::string& fileName) {
  const auto path = Platform::ResolveExistingPath(baseFolder, fileName);
  if (!path) return false;
  const auto text = Platform::ReadWholeFile(*path);
  if (!text) return false;
  ReadMeshText(*text);
  // Reached only when the text was read without a conversion error, which would leave both the
  // name and the radii untouched.
  FileName = fileName;
  if (Vantor3DLogForm != nullptr) Vantor3DLogForm->LogDebug("Mesh loaded " + fileName);
  if (Levels.empty()) WriteLog("Mesh " + fileName + " has no level of detail");
  ComputeLodRadii();
  return true;
}

void TVantor3D_Mesh::ReadMeshText(std::string_view text) {
  MeshState state = MeshState::Outside;
  int current = -1;
  std::vector<std::string> objectLines;
  Platform::TextLineReader lines(text);
  std::string_view line;
  while (lines.Next(line)) {
    // Tested in every state. The level made here receives the object sections that follow, until
    // the next distance line; a section before the first distance line has no level and is
    // dropped.
    if (Base::LowerCaseAscii(line).starts_with(kDistanceKey)) {
      current = AddLod(StrToFixed(line.substr(kDistanceKey.size())));
    }
    // The state changes before the line is collected, and "END}" is collected before the state is
    // reset, so the object's reader gets both marker lines. Whole lines are compared, so
    // "{?MESH_INFO" does not start an object.
    if (line == "{?MESH") state = MeshState::Object;
    if (state == MeshState::Object) objectLines.emplace_back(line);
    if (line == "END}") {
      if (current >= 0) {
        Levels[current].Object->LoadObjectSection(Platform::JoinTextLines(objectLines), "{?MESH");
      }
      objectLines.clear();
      state = MeshState::Outside;
    }
    if (line == "{?MESH_INFO") state = MeshState::Collision;
    if (state == MeshState::Collision && !line.empty()) {
      std::string key;
      std::string value;
      SplitKeyValue(line, key, value);
      ApplyCollisionKey(Base::LowerCaseAscii(key), value);
    }
    if (line == "END_INFO}") state = MeshState::Outside;
  }
}

void TVantor3D_Mesh::ApplyCollisionKey(const std::string& key, const std::string& value) {
  static constexpr std::array<std::string_view, 8> kTypeWords = {
      "none", "sphere", "box", "cone", "capsule", "cylinder", "chamffercylinder", "mesh"};
  if (key == "collisiontype") {
    const std::string word = Base::LowerCaseAscii(value);
    for (std::size_t i = 0; i < kTypeWords.size(); ++i) {
      // The table starts with "none", so the type is the index less one: "none" gives -1, "box" at
      // index 2 gives 1. An unknown word leaves the type as it was.
      if (word == kTypeWords[i]) CollisionType = static_cast<std::int32_t>(i) - 1;
    }
  } else if (key == "physicsx") {
    Collision.x = StrToFixed(value);
  } else if (key == "physicsy") {
    Collision.y = StrToFixed(value);
  } else if (key == "physicsz") {
    Collision.z = StrToFixed(value);
  } else if (key == "physicsradius") {
    Collision.radius = StrToFixed(value);
  } else if (key == "physicsheight") {
    Collision.height = StrToFixed(value);
  } else if (key == "physicsmass") {
    CollisionMass = StrToFixed(value);
  } else if (key == "physicsconvexhull") {
    Collision.ConvexHullName = value;
  }
}

// Every position counts, the first included, so that a level's sphere holds all of it; no
// radius falls below 1.
void TVantor3D_Mesh::ComputeLodRadii() {
  for (TVantor3D_MeshLevel& level : Levels) {
    level.Object->ComputeRadius();
    level.Radius = std::max(1.0f, level.Object->Radius);
  }
}

int TVantor3D_Mesh::SelectLod(float distance) const {
  if (Levels.empty()) return -1;
  // Searching from the far end finds the coarsest level already reached. With distances 0, 50 and
  // 200, a distance of 120 fails 200, passes 50 and gives level 1. Level 0 is returned without a
  // test, even for a distance below its own.
  for (int i = LodCount() - 1; i > 0; --i) {
    if (distance >= Levels[i].Distance) return i;
  }
  return 0;
}

const TVantor3D_Object* TVantor3D_Mesh::LevelToDraw(float distance) const {
  const int level = SelectLod(distance);
  if (level < 0 || !Levels[level].Object->Built) return nullptr;
  return Levels[level].Object.get();
}
