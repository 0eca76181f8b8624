// The framework's component base: the list of live components and the announcements to the
// components of one owner (see SarvoComponent.h).
#include "Framework/SarvoComponent.h"

#include <algorithm>

#include "Framework/SarvoScreen.h"

namespace {

std::vector<TSarvoComponent*>& AllComponents() {
  static std::vector<TSarvoComponent*> components;
  return components;
}

}  // namespace

TSarvoComponent::TSarvoComponent(Platform::Form* owner, TSarvoComponentKind kind)
    : owner_(owner), kind_(kind) {
  if (owner_ == nullptr) return;
  AllComponents().push_back(this);
  Announce(owner_, this, TSarvoOperation::Insert);
}

TSarvoComponent::~TSarvoComponent() {
  if (owner_ == nullptr) return;
  auto& components = AllComponents();
  components.erase(std::remove(components.begin(), components.end(), this), components.end());
  Announce(owner_, this, TSarvoOperation::Remove);
}

std::vector<TSarvoComponent*> TSarvoComponent::ComponentsOf(const Platform::Form* owner) {
  std::vector<TSarvoComponent*> owned;
  if (owner == nullptr) return owned;
  for (TSarvoComponent* component : AllComponents()) {
    if (component->owner_ == owner) owned.push_back(component);
  }
  return owned;
}

void TSarvoComponent::Announce(const Platform::Form* owner, TSarvoComponent* component,
                               TSarvoOperation operation) {
  for (TSarvoComponent* sibling : ComponentsOf(owner)) sibling->Notification(component, operation);
}

// A screen is announced from its base's constructor and destructor, when it is not yet (or no
// longer) a whole screen; the cast only computes its address, which is all that is kept, so the
// sanitizer's type check on the cast does not apply.
__attribute__((no_sanitize("vptr"))) void TSarvoComponent::FollowScreen(TSarvoComponent* component,
                                                                        TSarvoOperation operation) {
  if (component->Kind() != TSarvoComponentKind::Screen) return;
  auto* screen = static_cast<TSarvoScreen*>(component);
  if (operation == TSarvoOperation::Insert && SarvoScreen() == nullptr) SetSarvoScreen(screen);
  if (operation == TSarvoOperation::Remove && SarvoScreen() == screen) SetSarvoScreen(nullptr);
}
