// The game's lists of short-lived objects (projectiles, effects): each item is started when it is
// added and, walking from the last to the first each frame, finished and removed once its update
// reports the end. Depends on nothing; the item class gives Start, Update (dt) and Finish.
#pragma once

#include <memory>
#include <vector>

template <class Item>
class TGameObjectList {
 public:
  // Appends the item and starts it.
  void Add(std::unique_ptr<Item> item) {
    Items.push_back(std::move(item));
    Items.back()->Start();
  }
  // The walk from the end keeps the indices still to visit valid while items leave.
  void Update(float dt) {
    for (int index = Count() - 1; index >= 0; --index) {
      if (Items[index]->Update(dt)) continue;
      Items[index]->Finish();
      Items.erase(Items.begin() + index);
    }
  }
  // Finishes and removes every item (before the scene that holds their engine objects is
  // cleared).
  void Clear() {
    for (int index = Count() - 1; index >= 0; --index) Items[index]->Finish();
    Items.clear();
  }
  int Count() const { return static_cast<int>(Items.size()); }

  std::vector<std::unique_ptr<Item>> Items;
};
