// The input component's devices: their settings, their device set-up and their part of the poll.
#include <algorithm>

#include "Framework/SarvoInput.h"
#include "Platform/App/Application.h"

using Platform::Input::DownBit;
using Platform::Input::ReadResult;

namespace {

// Assign-mode signals of a mouse or joystick: 0 up, 1 down, 2 left, 3 right (beyond threshold),
// then one per button from signal 4 on.
TInputSignals PointerSignals(std::int32_t x, std::int32_t y, std::int32_t threshold,
                             const std::uint8_t* buttons, int buttonCount) {
  // The order of the four tests gives the signal numbers. The limits are exclusive: with a
  // threshold of 2, y = -2 sets nothing and y = -3 sets signal 0.
  const bool directions[] = {y<-threshold, y> threshold, x<-threshold, x> threshold};
  TInputSignals signals = 0;
  for (int signal = 0; signal < 4; ++signal) {
    if (directions[signal]) signals |= 1u << signal;
  }
  // The first four bits belong to the directions, which leaves room for 28 buttons. Button 27
  // lands on bit 31, and a further one would shift past the width of the 32-bit value.
  for (int button = 0; button < std::min(buttonCount, KeyAssignCount - 4); ++button) {
    if ((buttons[button] & DownBit) != 0) signals |= 1u << (4 + button);
  }
  return signals;
}

}  // namespace

TCustomInput::TCustomInput(TSarvoInput* owner) : owner_(owner) {}

TCustomInput::~TCustomInput() = default;

void TCustomInput::Acquire() {
  if (Device() != nullptr) Device()->Acquire();
}

// Repeating the call does no harm, and the set-up code relies on that: MakeDevice and
// TJoystick::Initialize start with it, so that an old device is given up before a new one is
// opened.
void TCustomInput::Finalize() {
  if (Device() != nullptr) {
    Device()->Unacquire();
    DropDevice();
  }
  initialized_ = false;
}

void TCustomInput::SetWindowActive(bool active) {
  if (Device() != nullptr) Device()->SetWindowActive(active);
}

void TCustomInput::SetEnabled(bool enabled) {
  if (enabled) {
    // The flag is set ahead of Initialize, since MakeDevice makes no device while it is false.
    // When the owner is not initialized yet, the wish is only recorded here.
    enabled_ = true;
    if (!initialized_ && owner_->Initialized()) {
      Initialize();
      Acquire();
    }
    return;
  }
  if (initialized_) Finalize();
  enabled_ = false;
}

// A cooperative level takes effect with a new device.
void TCustomInput::RemakeDevice() {
  // The setters store the new value before they call this, so an input without a device has
  // nothing more to do.
  if (!initialized_) return;
  Initialize();
  Acquire();
}

void TCustomInput::SetForegroundOnly(bool foregroundOnly) {
  if (foregroundOnly_ == foregroundOnly) return;
  foregroundOnly_ = foregroundOnly;
  RemakeDevice();
}

void TCustomInput::SetExclusive(bool exclusive) {
  if (exclusive_ == exclusive) return;
  exclusive_ = exclusive;
  RemakeDevice();
}

// Shared by the keyboard and the mouse, which pass their own device pointer. Because Finalize
// comes first, every failure leaves the input uninitialized: disabled, no input system, no window,
// or an exception from the device's constructor.
template <class DeviceType>
void TCustomInput::MakeDevice(std::unique_ptr<DeviceType>& device) {
  Finalize();
  const Platform::WindowHandle window = owner_->Owner()->Handle();
  if (!enabled_ || !owner_->System() || window == nullptr) return;
  device = std::make_unique<DeviceType>(window, Level(), owner_->WindowActive());
  initialized_ = true;
}

// After a loss the device is acquired again, but the current poll still counts as failed. Input
// can return with the next poll at the earliest.
bool TCustomInput::Accept(ReadResult result) {
  if (result == ReadResult::InputLost) Acquire();
  return result == ReadResult::Ok;
}

void TCustomInput::UpdateSignals(TInputSignals on) {
  states_ = on;
  // Only signals that were not held before count as pressed, so held_ must be replaced afterwards.
  // With signals 0 and 1 held and 1 and 2 now on, pressed_ gets signal 2 alone.
  pressed_ = on & ~held_;
  held_ = on;
}

TKeyboard::TKeyboard(TSarvoInput* owner) : TCustomInput(owner), Assigns(DefaultKeyAssigns()) {
  // Called in the constructor's body, where Assigns and the device pointer already exist, because
  // it may set up the device at once when the owner is initialized.
  SetEnabled(true);
}

TKeyboard::~TKeyboard() = default;

void TKeyboard::Initialize() { MakeDevice(device_); }

void TKeyboard::Poll() {
  // Stands before every early return, so that a poll without a device or with a failed read does
  // not go on with the signals of the poll before.
  ClearSignals();
  if (!Initialized() || !device_) return;
  Platform::Input::KeyboardState state{};
  if (!Accept(device_->Read(state))) return;
  if (!AssignMode()) {
    UpdateKeyboardBindings(InputActions, state);
    return;
  }
  TInputSignals on = 0;
  for (int signal = 0; signal < KeyAssignCount; ++signal) {
    // The slot number becomes the bit number: with the default assigns, Space (code 57 in slot 4)
    // sets bit 4, the value 16.
    if (KeyCodeDown(state, Assigns[signal])) on |= 1u << signal;
  }
  UpdateSignals(on);
}

TMouse::~TMouse() = default;

void TMouse::Initialize() { MakeDevice(device_); }

void TMouse::Poll() {
  ClearSignals();
  if (!Initialized() || !device_) return;
  state_ = {};  // so that a failed read leaves no movement
  if (!Accept(device_->Read(state_))) return;
  if (!AssignMode()) {
    UpdateMouseBindings(InputActions, state_);
    return;
  }
  UpdateSignals(PointerSignals(state_.x, state_.y, 2, state_.buttons.data(),
                               static_cast<int>(state_.buttons.size())));
}

TJoystick::TJoystick(TSarvoInput* owner) : TCustomInput(owner) {
  // The owner's list holds plain pointers, so the joystick enters itself here and has to leave the
  // list in its destructor. The owner must therefore outlive it.
  owner->joysticks_.push_back(this);
  ranges_.fill(1000);
  deadZones_.fill(20);
}

TJoystick::~TJoystick() {
  std::vector<TJoystick*>& list = Owner()->joysticks_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Does not use MakeDevice, because the device is found by its place in the list of attached
// joysticks. That place is looked up anew each time.
void TJoystick::Initialize() {
  Finalize();
  const std::shared_ptr<Platform::Input::InputSystem>& system = Owner()->System();
  if (!system) return;
  const std::vector<Platform::Input::JoystickId> attached = system->AttachedJoysticks();
  if (deviceIndex_ < 0 || deviceIndex_ >= static_cast<std::int32_t>(attached.size())) return;
  instanceId_ = attached[deviceIndex_];
  const Platform::WindowHandle window = Owner()->Owner()->Handle();
  if (!Enabled() || window == nullptr) return;
  // Joysticks are shared and read only while the window is active, whatever the settings say.
  device_ = Platform::Input::JoystickDevice::Open(system, instanceId_, window, {false, true},
                                                  Owner()->WindowActive());
  if (!device_) return;
  buttonCount_ = device_->ButtonCount();
  axesCount_ = device_->AxisCount();
  device_->SetAutocenter(autocenter_);
  // Ranges and dead zones may have been set while no device was open; the stored values reach the
  // new device here, before the joystick counts as initialized.
  for (int offset = 0; offset < OffsetCount; ++offset) ApplyAxisSettings(offset);
  SetInitialized(true);
}

// Checks nothing itself: device_ must be open and the offset must lie in 0 to OffsetCount - 1.
void TJoystick::ApplyAxisSettings(int offset) {
  device_->SetRange(offset, ranges_[offset]);
  device_->SetDeadZone(offset, deadZones_[offset]);
}

void TJoystick::Poll(int joystick) {
  ClearSignals();
  if (!Initialized() || !device_) return;
  state_ = {};
  if (!Accept(device_->Poll())) return;
  device_->Read(state_);
  if (!AssignMode()) {
    UpdateJoystickBindings(InputActions, joystick, state_);
    return;
  }
  const int buttons = std::min<int>(buttonCount_, Platform::Input::JoystickButtonCount);
  // Axes 0 and 1 act as x and y. The threshold of 500 is half of the default range of 1000.
  UpdateSignals(
      PointerSignals(state_.axes[0], state_.axes[1], 500, state_.buttons.data(), buttons));
}

void TJoystick::SetAutocenter(bool autocenter) {
  if (autocenter_ == autocenter) return;
  autocenter_ = autocenter;
  if (device_) device_->SetAutocenter(autocenter);
}

std::int32_t TJoystick::Ranges(int offset) const {
  return offset >= 0 && offset < OffsetCount ? ranges_[offset] : 0;
}

void TJoystick::SetRanges(int offset, std::int32_t range) {
  if (offset < 0 || offset >= OffsetCount) return;
  // The value is kept even without a device and handed over by the next Initialize. A negative
  // range becomes 0.
  ranges_[offset] = std::max(range, 0);
  if (device_) device_->SetRange(offset, ranges_[offset]);
}

std::int32_t TJoystick::DeadZones(int offset) const {
  return offset >= 0 && offset < OffsetCount ? deadZones_[offset] : 0;
}

void TJoystick::SetDeadZones(int offset, std::int32_t percent) {
  if (offset < 0 || offset >= OffsetCount) return;
  deadZones_[offset] = std::clamp(percent, 0, 100);
  if (device_) device_->SetDeadZone(offset, deadZones_[offset]);
}

void TJoystick::SetDeviceIndex(std::int32_t index) {
  if (deviceIndex_ == index) return;
  deviceIndex_ = index;
  // An open joystick changes over to the device at the new index; otherwise the index waits for
  // the next Initialize.
  if (Initialized()) Initialize();
}

// The device index is not taken over, so the joystick stays with its own place among the attached
// ones.
void TJoystick::TakeSettingsOf(const TJoystick& model) {
  autocenter_ = model.autocenter_;
  ranges_ = model.ranges_;
  deadZones_ = model.deadZones_;
  for (int offset : {0, 4, 8}) {
    SetDeadZones(offset, model.DeadZones(offset));
    SetRanges(offset, model.Ranges(offset));
  }
  SetForegroundOnly(model.ForegroundOnly());
  SetExclusive(model.Exclusive());
  // Enabling comes last because it may open the device, which then starts with the settings taken
  // over above.
  SetEnabled(model.Enabled());
}
