// The IDs one item list has handed out, and the draw of a new one: the program-wide random
// generator's Random(limit), drawn again while the list holds the number. The used IDs are kept in
// a hash set, so a draw costs O(1) expected; a list whose numbers are all taken gets none.
// Depends on the random generator of Vantor3DUtils and the program's log.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

// The lists' ranges: mesh files, static objects, sound items, dummies, emitters and lights draw
// below the first, mesh items below the second. Lists take a smaller one only in tests.
constexpr std::int32_t kVantor3D_IdLimit = 999999;
constexpr std::int32_t kVantor3D_MeshItemIdLimit = 9999999;

class TVantor3D_UniqueIds {
 public:
  enum class Reseed { Never, BeforeEveryDraw };

  // kind names the list's items in the log line ("Light", "Mesh item", ...).
  TVantor3D_UniqueIds(std::string kind, std::int32_t limit, Reseed reseed = Reseed::Never);

  // Draws a number below the limit that the list does not hold (nor alsoTaken, the ID a new item
  // stands in the list with while its own is drawn) and records it as held. When every such
  // number is taken: the log line "<kind>: no free ID" and no number.
  std::optional<std::int32_t> Draw(std::optional<std::int32_t> alsoTaken = std::nullopt);

  // An item keeps an ID that was not drawn; the list's item with this ID has left it; the list is
  // emptied.
  void Hold(std::int32_t id) { held_.insert(id); }
  void Release(std::int32_t id) { held_.erase(id); }
  void Clear() { held_.clear(); }

  bool Holds(std::int32_t id) const { return held_.contains(id); }

 private:
  std::string kind_;
  std::int32_t limit_;
  Reseed reseed_;
  std::unordered_set<std::int32_t> held_;
};
