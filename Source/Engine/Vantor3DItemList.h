// The list shape that dummies, lights and emitters share: owned items in list order, each with an
// ID drawn from the list's own TVantor3D_UniqueIds, freed again when the item leaves the list.
// Depends on the actor base (the items' ID and Name) and the ID draw.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Engine/Vantor3DDefaultActor.h"
#include "Engine/Vantor3DUniqueIds.h"

template <class Item>
class TVantor3D_ItemList {
 public:
  // kind names the items in the log line of a list without a free ID.
  TVantor3D_ItemList(std::string kind, std::int32_t idLimit) : ids_(std::move(kind), idLimit) {}

  // Draws an ID (never alsoTaken, as TVantor3D_UniqueIds::Draw says) and appends the item that
  // make(id) returns. The new item's index; -1 (logged) when no ID is free.
  template <class Make>
  int Add(Make&& make, std::optional<std::int32_t> alsoTaken = std::nullopt) {
    const std::optional<std::int32_t> id = ids_.Draw(alsoTaken);
    if (!id) return -1;
    items_.push_back(make(*id));
    return Count() - 1;
  }

  int Count() const { return static_cast<int>(items_.size()); }
  // The item at index, or null for an index of none.
  Item* At(int index) const {
    return index >= 0 && index < Count() ? items_[index].get() : nullptr;
  }
  int IndexOfId(std::int32_t id) const { return IndexOfActorId(items_, id); }
  int IndexOfName(std::string_view name) const { return IndexOfActorName(items_, name); }

  // Removes the item at index and frees its ID; an index of none changes nothing.
  void Erase(int index) {
    if (index < 0 || index >= Count()) return;
    ids_.Release(items_[index]->ID);
    items_.erase(items_.begin() + index);
  }
  void Clear() {
    items_.clear();
    ids_.Clear();
  }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  TVantor3D_UniqueIds ids_;
  std::vector<std::unique_ptr<Item>> items_;
};
