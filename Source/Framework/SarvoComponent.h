// The framework's component base. Components of one owner form learn of each other as the class
// library's components do, which is how the screen finds the video, primitives and input
// components of its owner. Depends on the application layer's forms only.
#pragma once

#include <vector>

namespace Platform {
class Form;
}

class TSarvoScreen;

enum class TSarvoComponentKind { Screen, Primitives, Video, Input, Other };
enum class TSarvoOperation { Insert, Remove };

// A framework component owned by a form. Joining and leaving the owner is announced to every
// component of the owner (the newcomer included); the announcement about a newcomer comes while
// it is still being constructed, so receivers may only look at its kind and its screen.
class TSarvoComponent {
 public:
  TSarvoComponent(Platform::Form* owner, TSarvoComponentKind kind);
  virtual ~TSarvoComponent();
  TSarvoComponent(const TSarvoComponent&) = delete;
  TSarvoComponent& operator=(const TSarvoComponent&) = delete;

  Platform::Form* Owner() const { return owner_; }
  TSarvoComponentKind Kind() const { return kind_; }
  // The screen whose device this component uses (primitives and video).
  TSarvoScreen* SarvoScreen() const { return sarvoScreen_; }
  void SetSarvoScreen(TSarvoScreen* screen) { sarvoScreen_ = screen; }

  // The components of an owner in the order they joined it.
  static std::vector<TSarvoComponent*> ComponentsOf(const Platform::Form* owner);

  // Told by the screen of the same owner after each device creation or reset (the video makes
  // its resources again, the input its devices) and before a release or reset (the video frees
  // its resources).
  virtual void ScreenDeviceReady() {}
  virtual void ScreenDeviceReleasing() {}

 protected:
  virtual void Notification(TSarvoComponent* component, TSarvoOperation operation) {}
  // For components that draw on a screen: a screen joining the owner becomes this component's
  // screen when it has none, and the screen it has leaving the owner clears it.
  void FollowScreen(TSarvoComponent* component, TSarvoOperation operation);

 private:
  static void Announce(const Platform::Form* owner, TSarvoComponent* component,
                       TSarvoOperation operation);

  Platform::Form* owner_;
  TSarvoComponentKind kind_;
  TSarvoScreen* sarvoScreen_ = nullptr;
};
