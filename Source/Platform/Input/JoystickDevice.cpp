// A game controller through SDL's joystick API; hats become compass directions in hundredths
// of a degree, clockwise from up.
#include "Platform/Input/JoystickDevice.h"

#include <SDL.h>

#include <algorithm>

namespace Platform::Input {

// Keeps SDL's types out of the header. The struct has no destructor of its own: the device's
// destructor closes both handles.
struct JoystickDevice::Controller {
  SDL_Joystick* joystick = nullptr;
  SDL_Haptic* haptic = nullptr;  // opened with the first autocenter setting
};

namespace {

// SDL reports a diagonal as two direction bits together, so right and down give 13500, or 135
// degrees. The centered hat and combinations that name no direction fall to the default.
std::uint32_t HatDirection(Uint8 hat) {
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return HatCentered;
  }
}

// SDL opens a controller by its place in the device list, which shifts as controllers come and go,
// while the instance id stays the same. The place is therefore looked up just before opening.
int DeviceIndexOf(JoystickId id) {
  const int count = SDL_NumJoysticks();
  for (int index = 0; index < count; ++index) {
    if (SDL_JoystickGetDeviceInstanceID(index) == id) return index;
  }
  return -1;
}

}  // namespace

std::unique_ptr<JoystickDevice> JoystickDevice::Open(std::shared_ptr<InputSystem> system,
                                                     JoystickId id, WindowHandle window,
                                                     CooperativeLevel level, bool windowActive) {
  if (!system) return nullptr;
  const int index = DeviceIndexOf(id);
  if (index < 0) return nullptr;
  auto controller = std::make_unique<Controller>();
  controller->joystick = SDL_JoystickOpen(index);
  if (controller->joystick == nullptr) return nullptr;
  // The constructor is private, so std::make_unique cannot reach it.
  return std::unique_ptr<JoystickDevice>(
      new JoystickDevice(std::move(system), std::move(controller), window, level, windowActive));
}

JoystickDevice::JoystickDevice(std::shared_ptr<InputSystem> system,
                               std::unique_ptr<Controller> controller, WindowHandle window,
                               CooperativeLevel level, bool windowActive)
    : InputDevice(window, level, windowActive),
      system_(std::move(system)),
      controller_(std::move(controller)) {}

// The haptic handle was opened from the joystick, so it is closed first. system_ is released only
// after this body, which keeps SDL's joystick support running for both calls.
JoystickDevice::~JoystickDevice() {
  if (controller_->haptic != nullptr) SDL_HapticClose(controller_->haptic);
  SDL_JoystickClose(controller_->joystick);
}

int JoystickDevice::ButtonCount() const { return SDL_JoystickNumButtons(controller_->joystick); }

int JoystickDevice::AxisCount() const { return SDL_JoystickNumAxes(controller_->joystick); }

bool JoystickDevice::Available() const {
  return SDL_JoystickGetAttached(controller_->joystick) == SDL_TRUE;
}

// Offset 8 gives axis 2; offset 6 lies inside an axis and gives -1. The bound takes the smaller of
// the controller's axis count and the state's, so a result of 0 or more can index axes_.
int JoystickDevice::AxisAt(int offset) const {
  if (offset < 0 || offset % 4 != 0) return -1;
  const int axis = offset / 4;
  return axis < std::min(AxisCount(), JoystickAxisCount) ? axis : -1;
}

bool JoystickDevice::SetRange(int offset, std::int32_t range) {
  const int axis = AxisAt(offset);
  if (axis < 0) return false;
  // A negative range is stored as 0, and the call still answers true.
  axes_[axis].range = std::max(range, 0);
  return true;
}

bool JoystickDevice::SetDeadZone(int offset, std::int32_t percent) {
  const int axis = AxisAt(offset);
  if (axis < 0) return false;
  axes_[axis].deadZone = std::clamp(percent, 0, 100);
  return true;
}

bool JoystickDevice::SetAutocenter(bool on) {
  // A reference, so that the handle opened below is kept in the controller for later calls. If
  // opening fails it stays null and the next call tries again.
  SDL_Haptic*& haptic = controller_->haptic;
  if (haptic == nullptr && SDL_JoystickIsHaptic(controller_->joystick) == 1) {
    haptic = SDL_HapticOpenFromJoystick(controller_->joystick);
  }
  if (haptic == nullptr || (SDL_HapticQuery(haptic) & SDL_HAPTIC_AUTOCENTER) == 0) return false;
  // SDL takes the spring's strength as 0 to 100, where 0 switches it off.
  return SDL_HapticSetAutocenter(haptic, on ? 100 : 0) == 0;
}

// The order matters: the update notices an unplugged controller, the check then drops the
// acquisition, and ReadAllowed reports InputLost in this same call. Later polls answer
// NotAcquired.
ReadResult JoystickDevice::Poll() {
  SDL_JoystickUpdate();
  if (!Available()) LoseAcquisition();
  return ReadAllowed();
}

// Reports the values of SDL's last joystick update and doesn't ask for a new one, so call Poll
// first. The caller's state is left untouched unless the answer is Ok.
ReadResult JoystickDevice::Read(JoystickState& state) {
  const ReadResult result = ReadAllowed();
  if (result != ReadResult::Ok) return result;
  state = JoystickState{};
  const int axes = std::min(AxisCount(), JoystickAxisCount);
  for (int axis = 0; axis < axes; ++axis) {
    state.axes[axis] = MapAxis(SDL_JoystickGetAxis(controller_->joystick, axis), axes_[axis]);
  }
  // Hats the controller lacks must read as centered; a plain 0 would mean up.
  state.hats.fill(HatCentered);
  const int hats = std::min(SDL_JoystickNumHats(controller_->joystick), JoystickHatCount);
  for (int hat = 0; hat < hats; ++hat) {
    state.hats[hat] = HatDirection(SDL_JoystickGetHat(controller_->joystick, hat));
  }
  const int buttons = std::min(ButtonCount(), JoystickButtonCount);
  for (int button = 0; button < buttons; ++button) {
    if (SDL_JoystickGetButton(controller_->joystick, button) != 0) state.buttons[button] = DownBit;
  }
  return ReadResult::Ok;
}

}  // namespace Platform::Input
