// The input component: the keyboard, the mouse and every attached game controller, read once per
// poll into the program-wide binding array (or, in assign mode, into each device's 32 signals).
// It belongs to a form, whose window decides when the devices may be read, and re-acquires them
// whenever that window becomes active again.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Framework/SarvoComponent.h"
#include "Framework/SarvoInputBindings.h"
#include "Framework/SarvoInputCodes.h"
#include "Platform/Input/FocusWatch.h"
#include "Platform/Input/InputSystem.h"
#include "Platform/Input/JoystickDevice.h"
#include "Platform/Input/KeyboardDevice.h"
#include "Platform/Input/MouseDevice.h"

class TSarvoInput;

// Raised when an input component is made without a form to belong to.
class ESarvoInputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using TInputSignals = std::uint32_t;  // one bit per signal 0..31

class TCustomInput {
 public:
  explicit TCustomInput(TSarvoInput* owner);
  virtual ~TCustomInput();
  TCustomInput(const TCustomInput&) = delete;
  TCustomInput& operator=(const TCustomInput&) = delete;

  // Makes the device anew (unacquired); leaves it without one when it cannot be made.
  virtual void Initialize() {}
  void Acquire();
  void Finalize();
  void SetWindowActive(bool active);

  bool Initialized() const { return initialized_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool ForegroundOnly() const { return foregroundOnly_; }
  void SetForegroundOnly(bool foregroundOnly);
  bool Exclusive() const { return exclusive_; }
  void SetExclusive(bool exclusive);
  bool AssignMode() const { return assignMode_; }
  void SetAssignMode(bool assignMode) { assignMode_ = assignMode; }

  TInputSignals States() const { return states_; }    // on at this poll
  TInputSignals Pressed() const { return pressed_; }  // went on at this poll
  TInputSignals Held() const { return held_; }        // were on at the previous poll

 protected:
  virtual Platform::Input::InputDevice* Device() const = 0;
  virtual void DropDevice() = 0;
  TSarvoInput* Owner() const { return owner_; }
  Platform::Input::CooperativeLevel Level() const { return {exclusive_, foregroundOnly_}; }
  void SetInitialized(bool initialized) { initialized_ = initialized; }
  // Makes a keyboard or mouse device anew when the component and this device are ready for one.
  template <class DeviceType>
  void MakeDevice(std::unique_ptr<DeviceType>& device);
  // True for a successful read; a lost device is acquired again at once.
  bool Accept(Platform::Input::ReadResult result);
  void ClearSignals() { states_ = pressed_ = 0; }
  void UpdateSignals(TInputSignals on);

 private:
  TSarvoInput* owner_;
  bool initialized_ = false;
  bool enabled_ = false;
  bool foregroundOnly_ = true;
  bool exclusive_ = false;
  bool assignMode_ = false;
  TInputSignals states_ = 0;
  TInputSignals pressed_ = 0;
  TInputSignals held_ = 0;

  void RemakeDevice();
};

class TKeyboard : public TCustomInput {
 public:
  explicit TKeyboard(TSarvoInput* owner);
  ~TKeyboard() override;
  void Initialize() override;
  void Poll();

  TKeyAssigns Assigns;  // the scan codes of the 32 assign-mode signals

 private:
  Platform::Input::InputDevice* Device() const override { return device_.get(); }
  void DropDevice() override { device_.reset(); }

  std::unique_ptr<Platform::Input::KeyboardDevice> device_;
};

class TMouse : public TCustomInput {
 public:
  explicit TMouse(TSarvoInput* owner) : TCustomInput(owner) {}
  ~TMouse() override;
  void Initialize() override;
  void Poll();

  std::int32_t X() const { return state_.x; }  // movement of the last poll
  std::int32_t Y() const { return state_.y; }
  std::int32_t Z() const { return state_.z; }

 private:
  Platform::Input::InputDevice* Device() const override { return device_.get(); }
  void DropDevice() override { device_.reset(); }

  std::unique_ptr<Platform::Input::MouseDevice> device_;
  Platform::Input::MouseState state_;
};

class TJoystick : public TCustomInput {
 public:
  static constexpr int OffsetCount = 80;  // the byte offsets of the joystick state

  explicit TJoystick(TSarvoInput* owner);  // joins its owner's joystick list
  ~TJoystick() override;                   // and leaves it
  void Initialize() override;
  // joystick: this joystick's number, its position in the owner's list.
  void Poll(int joystick);

  bool Autocenter() const { return autocenter_; }
  void SetAutocenter(bool autocenter);
  std::int32_t Ranges(int offset) const;
  void SetRanges(int offset, std::int32_t range);
  std::int32_t DeadZones(int offset) const;  // percent
  void SetDeadZones(int offset, std::int32_t percent);
  std::int32_t RangeX() const { return Ranges(0); }
  std::int32_t RangeY() const { return Ranges(4); }
  std::int32_t RangeZ() const { return Ranges(8); }
  void SetRangeX(std::int32_t range) { SetRanges(0, range); }
  void SetRangeY(std::int32_t range) { SetRanges(4, range); }
  void SetRangeZ(std::int32_t range) { SetRanges(8, range); }
  std::int32_t DeadZoneX() const { return DeadZones(0); }
  std::int32_t DeadZoneY() const { return DeadZones(4); }
  std::int32_t DeadZoneZ() const { return DeadZones(8); }
  void SetDeadZoneX(std::int32_t percent) { SetDeadZones(0, percent); }
  void SetDeadZoneY(std::int32_t percent) { SetDeadZones(4, percent); }
  void SetDeadZoneZ(std::int32_t percent) { SetDeadZones(8, percent); }
  std::int32_t ButtonCount() const { return buttonCount_; }
  std::int32_t AxesCount() const { return axesCount_; }
  std::int32_t DeviceIndex() const { return deviceIndex_; }  // which attached controller
  void SetDeviceIndex(std::int32_t index);

  // A further joystick takes the template's settings, ending with Enabled, which may
  // initialize and acquire it at once.
  void TakeSettingsOf(const TJoystick& model);

 private:
  Platform::Input::InputDevice* Device() const override { return device_.get(); }
  void DropDevice() override { device_.reset(); }
  void ApplyAxisSettings(int offset);

  std::unique_ptr<Platform::Input::JoystickDevice> device_;
  Platform::Input::JoystickState state_;
  bool autocenter_ = true;
  std::array<std::int32_t, OffsetCount> ranges_{};
  std::array<std::int32_t, OffsetCount> deadZones_{};
  std::int32_t buttonCount_ = 0;
  std::int32_t axesCount_ = 0;
  std::int32_t deviceIndex_ = 0;
  Platform::Input::JoystickId instanceId_ = -1;
};

// The form must outlive its input components.
class TSarvoInput : public TSarvoComponent {
 public:
  // Raises ESarvoInputError "SarvoInput: No Form present!" without a form.
  explicit TSarvoInput(Platform::Form* owner);
  ~TSarvoInput() override;

  // Everything is finalized and made anew; further joysticks get the template's settings.
  void Initialize();
  void Finalize();
  void Poll();

  bool Initialized() const { return initialized_; }
  TKeyboard* Keyboard() const { return keyboard_.get(); }
  TMouse* Mouse() const { return mouse_.get(); }
  TJoystick* Joystick() const { return joystick_.get(); }  // the template and joystick 0
  TJoystick* Joysticks(int index) const;                   // none outside the list
  int JoystickCount() const { return static_cast<int>(joysticks_.size()); }

  std::function<void(TSarvoInput* sender)> OnKeyboard;
  std::function<void(TSarvoInput* sender)> OnMouse;
  std::function<void(TSarvoInput* sender)> OnJoystick;

  const std::shared_ptr<Platform::Input::InputSystem>& System() const { return system_; }
  bool WindowActive() const { return windowActive_; }

  // The screen's device was made or reset: every device is set up again.
  void ScreenDeviceReady() override { Initialize(); }

 private:
  friend class TJoystick;  // joins and leaves the list

  void FocusChanged(bool gained);
  std::vector<TCustomInput*> Devices() const;

  bool windowActive_ = false;
  bool initialized_ = false;
  std::shared_ptr<Platform::Input::InputSystem> system_;
  std::vector<TJoystick*> joysticks_;  // the template first, then DeviceIndex 1, 2, ...
  std::unique_ptr<TKeyboard> keyboard_;
  std::unique_ptr<TMouse> mouse_;
  std::unique_ptr<TJoystick> joystick_;
  std::vector<std::unique_ptr<TJoystick>> furtherJoysticks_;
  std::unique_ptr<Platform::Input::FocusWatch> windowWatch_;
};
