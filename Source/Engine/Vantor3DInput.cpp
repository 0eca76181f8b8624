// Named input actions over the binding array, and the names of joystick codes.
#include "Engine/Vantor3DInput.h"

#include "Engine/Vantor3DLog.h"

namespace {

constexpr int NamedJoysticks = 10;  // joystick numbers with names: 0..9
constexpr int NamedButtons = 33;    // "btn" 0..32, one past the last button

}  // namespace

TVantor3D_Input::TVantor3D_Input(Platform::Form* owner)
    : input_(std::make_unique<TSarvoInput>(owner)) {}

TVantor3D_Input::~TVantor3D_Input() = default;

void TVantor3D_Input::Initialize() {
  // The component is initialized first because the joystick count logged and looped over below is
  // read from it.
  input_->Initialize();
  if (Vantor3DLogForm != nullptr) {
    Vantor3DLogForm->LogDebug("Input: You have " + std::to_string(input_->JoystickCount()) +
                              " joystick(s) plugged in");
  }
  input_->Mouse()->SetEnabled(true);
  for (int index = 0; index < input_->JoystickCount(); ++index) {
    input_->Joysticks(index)->SetEnabled(true);
  }
}

void TVantor3D_Input::Poll() { input_->Poll(); }

int TVantor3D_Input::Count() const { return static_cast<int>(InputActions.size()); }

int TVantor3D_Input::Find(const std::string& name) const {
  for (int index = 0; index < Count(); ++index) {
    if (InputActions[index].Action == name) return index;
  }
  return -1;
}

int TVantor3D_Input::Bind(const std::string& name, std::int32_t code) {
  const int found = Find(name);
  if (found >= 0) {
    TVantor3D_InputActions& entry = InputActions[found];
    entry.Code = code;
    // A press or axis value recorded for the old code would otherwise be reported for the new one
    // until the next poll.
    entry.JustPressed = false;
    entry.Axis = 0;  // Down stays until the next poll
    return found;
  }
  TVantor3D_InputActions entry;
  entry.Action = name;
  entry.Code = code;
  InputActions.push_back(entry);
  return Count() - 1;
}

bool TVantor3D_Input::GetAction(const std::string& name, std::int32_t& axis,
                                bool& justPressed) const {
  const int found = Find(name);
  if (found < 0) return false;
  // The values are those left by the last poll; nothing is read from a device here.
  const TVantor3D_InputActions& entry = InputActions[found];
  axis = entry.Axis;
  justPressed = entry.JustPressed;
  return entry.Down;
}

std::int32_t TVantor3D_Input::MakeKey(std::int32_t virtualKey) const {
  return VirtualKeyToScanCode(virtualKey);
}

void TVantor3D_Input::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  InputActions.erase(InputActions.begin() + index);
}

// Find answers -1 for an unknown name, which Delete ignores, so deleting an unbound name changes
// nothing.
void TVantor3D_Input::DeleteByName(const std::string& name) { Delete(Find(name)); }

void TVantor3D_Input::Clear() {
  // Deleting from the end means no later binding has to move down at each step.
  for (int index = Count() - 1; index >= 0; --index) Delete(index);
}

std::string TVantor3D_Input::KeyName(std::int32_t code) const {
  // The leading :: picks the free function; without it the method would call itself without end.
  if (code < InputCodeJoystickBase) return ::KeyName(code);
  for (int joystick = 0; joystick < NamedJoysticks; ++joystick) {
    // The offset is the code's distance from the joystick's first code, so a code five above
    // JoystickInputCode(0, 0) gives "Joy 0 btn 5". Hats and axes are tested after the buttons,
    // each counted from its own base within the joystick. A code that fits no joystick yields an
    // empty name.
    const std::int32_t offset = code - JoystickInputCode(joystick, 0);
    const std::string prefix = "Joy " + std::to_string(joystick);
    if (offset >= 0 && offset < NamedButtons) return prefix + " btn " + std::to_string(offset);
    const std::int32_t hat = offset - InputCodeJoystickHat;
    if (hat >= 0 && hat < Platform::Input::JoystickHatCount) {
      return prefix + " POV " + std::to_string(hat);
    }
    const std::int32_t axis = offset - InputCodeJoystickAxis;
    if (axis >= 0 && axis < Platform::Input::JoystickStickAxisCount) {
      return prefix + " Axis " + std::to_string(axis);
    }
  }
  return {};
}

void TVantor3D_Input::LogBindings() const {
  WriteLog("--- Key bindings ---");
  for (const TVantor3D_InputActions& entry : InputActions) {
    // A code without a name is logged as an empty pair of quotes.
    WriteLog("Action \"" + entry.Action + "\" binded to \"" + KeyName(entry.Code) + "\"");
  }
  WriteLog("Total of " + std::to_string(Count()) + " bindings!");
  WriteLog("--- End bindings ---");
}
