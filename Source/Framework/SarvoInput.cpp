// The input component: device set-up in order, the poll over all devices, and the window watch
// that tells the devices when the form's window is active and re-acquires them when it becomes
// active again.
#include "Framework/SarvoInput.h"

#include "Platform/App/Application.h"

TSarvoInput::TSarvoInput(Platform::Form* owner)
    : TSarvoComponent(owner, TSarvoComponentKind::Input) {
  if (owner == nullptr) throw ESarvoInputError("SarvoInput: No Form present!");
  windowActive_ = Platform::Input::WindowHasInputFocus(owner->Handle());
  keyboard_ = std::make_unique<TKeyboard>(this);
  mouse_ = std::make_unique<TMouse>(this);
  joystick_ = std::make_unique<TJoystick>(this);
  // Created last, because FocusChanged goes through the keyboard, the mouse and the joystick list.
  windowWatch_ = std::make_unique<Platform::Input::FocusWatch>(
      owner->Handle(), [this](bool gained) { FocusChanged(gained); });
}

TSarvoInput::~TSarvoInput() {
  // Stopped first, so that no focus change reaches devices that are being torn down.
  windowWatch_.reset();
  Finalize();
  keyboard_.reset();
  mouse_.reset();
  joystick_.reset();
  while (!furtherJoysticks_.empty()) furtherJoysticks_.pop_back();
}

TJoystick* TSarvoInput::Joysticks(int index) const {
  return index >= 0 && index < JoystickCount() ? joysticks_[index] : nullptr;
}

// The pointers are borrowed and the list is built afresh per call, since Initialize and Finalize
// destroy the further joysticks.
std::vector<TCustomInput*> TSarvoInput::Devices() const {
  std::vector<TCustomInput*> devices = {keyboard_.get(), mouse_.get()};
  devices.insert(devices.end(), joysticks_.begin(), joysticks_.end());
  return devices;
}

void TSarvoInput::Initialize() {
  Finalize();
  system_ = Platform::Input::InputSystem::Create();
  if (!system_) return;
  initialized_ = true;
  keyboard_->Initialize();
  mouse_->Initialize();
  const int attached = static_cast<int>(system_->AttachedJoysticks().size());
  // Index 0 belongs to the template, so three attached controllers add two joysticks here, with
  // indexes 1 and 2.
  for (int index = 1; index < attached; ++index) {
    furtherJoysticks_.push_back(std::make_unique<TJoystick>(this));
    TJoystick& joystick = *furtherJoysticks_.back();
    // The index comes before the settings because taking them may already initialize the joystick,
    // which must then open its own controller.
    joystick.SetDeviceIndex(index);
    joystick.TakeSettingsOf(*joystick_);
  }
  for (TJoystick* joystick : joysticks_) joystick->Initialize();
  for (TCustomInput* device : Devices()) device->Acquire();
}

// The template joystick keeps its device until its own next set-up.
void TSarvoInput::Finalize() {
  initialized_ = false;
  keyboard_->Finalize();
  mouse_->Finalize();
  while (furtherJoysticks_.size() > 0) {
    furtherJoysticks_.back()->Finalize();
    furtherJoysticks_.pop_back();
  }
  system_.reset();
}

void TSarvoInput::Poll() {
  ForgetJustPressed(InputActions);
  keyboard_->Poll();
  mouse_->Poll();
  for (int number = 0; number < JoystickCount(); ++number) joysticks_[number]->Poll(number);
  // SetDown marks an entry just pressed whenever it was up before, even if it is still up: an idle
  // mouse button gets JustPressed true with Down false, and this pass clears it.
  ClearJustPressedOfReleased(InputActions);
  const auto active = [](const TCustomInput& device) {
    return (device.States() | device.Pressed()) != 0;
  };
  // Handlers run after the whole read, so they see the bindings of this poll complete. OnJoystick
  // is triggered by joystick 0 alone.
  if (OnKeyboard && active(*keyboard_)) OnKeyboard(this);
  if (OnMouse && active(*mouse_)) OnMouse(this);
  if (OnJoystick && active(*joystick_)) OnJoystick(this);
}

void TSarvoInput::FocusChanged(bool gained) {
  windowActive_ = gained;
  for (TCustomInput* device : Devices()) {
    // The device learns of the new window state before it is asked to acquire.
    device->SetWindowActive(gained);
    if (gained) device->Acquire();
  }
}
