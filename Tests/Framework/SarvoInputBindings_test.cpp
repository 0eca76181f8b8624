// How each device's state writes the binding entries, poll after poll.
#include "Framework/SarvoInputBindings.h"

#include <gtest/gtest.h>

#include <climits>

#include "Framework/SarvoInputCodes.h"

namespace {

using Platform::Input::DownBit;
using Platform::Input::HatCentered;
using Platform::Input::JoystickState;
using Platform::Input::KeyboardState;
using Platform::Input::MouseState;

// Down, JustPressed and Axis keep their defaults, which the tests below expect to be false, false
// and 0 wherever nothing is written.
TVantor3D_InputActions Binding(std::int32_t code) {
  TVantor3D_InputActions entry;
  entry.Action = "Action" + std::to_string(code);
  entry.Code = code;
  return entry;
}

// One poll of the keyboard alone, with the framing the input component gives every poll.
void PollKeyboard(TInputActionList& actions, const KeyboardState& state) {
  // The order matters: the last poll's JustPressed is dropped before the device is read, so a key
  // still held ends up down without counting as pressed again.
  ForgetJustPressed(actions);
  UpdateKeyboardBindings(actions, state);
  ClearJustPressedOfReleased(actions);
}

// All five polls work on one list, so each starts from what the one before left behind. The
// release in the fourth poll is what lets the fifth count as a new press.
TEST(SarvoInputBindings, HeldKeyIsJustPressedAtTheFirstPollOnly) {
  TInputActionList actions = {Binding(57), Binding(57), Binding(28)};
  KeyboardState held{};
  held[57] = DownBit;
  const struct {
    bool spaceDown;
    bool down, justPressed;
  } polls[] = {{true, true, true},
               {true, true, false},
               {true, true, false},
               {false, false, false},
               {true, true, true}};
  for (const auto& poll : polls) {
    PollKeyboard(actions, poll.spaceDown ? held : KeyboardState{});
    for (int index : {0, 1}) {  // two bindings of one code are written alike
      EXPECT_EQ(actions[index].Down, poll.down);
      EXPECT_EQ(actions[index].JustPressed, poll.justPressed);
    }
    EXPECT_FALSE(actions[2].Down);
  }
}

TEST(SarvoInputBindings, KeyboardCodesOutsideTheStateNeverGoDown) {
  KeyboardState everything;
  everything.fill(DownBit);
  everything[0] = 0;  // no key sends code 0
  TInputActionList actions = {Binding(0),  Binding(256),     Binding(1999),
                              Binding(-1), Binding(INT_MIN), Binding(255)};
  PollKeyboard(actions, everything);
  // These five must stay up although every key but 0 is down. Entry 5, code 255, is the
  // counterpart: it goes down, which proves that the state was read at all.
  for (int index = 0; index < 5; ++index) {
    EXPECT_FALSE(actions[index].Down) << actions[index].Code;
    EXPECT_FALSE(actions[index].JustPressed) << actions[index].Code;
  }
  EXPECT_TRUE(actions[5].Down);
}

TEST(SarvoInputBindings, MouseDirectionsAxesAndButtons) {
  TInputActionList actions;
  // Pushed in code order, so entry n holds InputCodeMouseFirst + n and lines up with row n of the
  // expected table.
  for (int code = InputCodeMouseFirst; code <= InputCodeMouseLast; ++code) {
    actions.push_back(Binding(code));
  }
  MouseState state;
  state.x = -4;  // left
  state.y = 3;   // down
  state.z = 0;
  state.buttons = {DownBit, 0, 0, DownBit};
  // The entries are new, so there is no earlier press to forget and JustPressed must equal Down.
  // An x of -4 puts X negative and plain X down, while all three X entries carry the signed -4.
  UpdateMouseBindings(actions, state);
  ClearJustPressedOfReleased(actions);
  const struct {
    bool down;
    int axis;
  } expected[] = {
      {false, -4}, {true, -4},                         // X positive, X negative
      {true, 3},   {false, 3},                         // Y positive, Y negative
      {false, 0},  {false, 0},                         // Z positive, Z negative
      {true, -4},  {true, 3},  {false, 0},             // X, Y, Z
      {true, 0},   {false, 0}, {false, 0}, {true, 0},  // buttons keep their Axis
  };
  for (int index = 0; index < 13; ++index) {
    EXPECT_EQ(actions[index].Down, expected[index].down) << KeyName(actions[index].Code);
    EXPECT_EQ(actions[index].JustPressed, expected[index].down) << KeyName(actions[index].Code);
    EXPECT_EQ(actions[index].Axis, expected[index].axis) << KeyName(actions[index].Code);
  }
}

TEST(SarvoInputBindings, MouseCodesBesideTheMouseAreNotWritten) {
  TInputActionList actions = {Binding(2000), Binding(2047), Binding(2061), Binding(2999)};
  MouseState state;
  // A code wrongly taken for a mouse code would show up as Down or as an Axis of 5.
  state.x = 5;
  state.buttons.fill(DownBit);
  UpdateMouseBindings(actions, state);
  for (const auto& entry : actions) {
    EXPECT_FALSE(entry.Down) << entry.Code;
    EXPECT_EQ(entry.Axis, 0) << entry.Code;
  }
}

TEST(SarvoInputBindings, JoystickButtonsHatsAxesAndSliders) {
  JoystickState state;
  // Slider 1, code 4301, takes axes[7] with 900, while axis 5, code 4205, takes axes[5] with 250.
  // Either sign puts an axis entry down, and Axis keeps the sign.
  state.axes = {0, -700, 0, 0, 0, 250, 0, 900};
  // Hat 2 stands at 0, which is a direction and not the centre, so 4102 must be down like 4101.
  state.hats = {HatCentered, 9000, 0, HatCentered};
  state.buttons[0] = DownBit;
  state.buttons[31] = DownBit;
  const struct {
    int code;
    bool down;
    int axis;
  } cases[] = {
      {4000, true, 0},  {4001, false, 0},    {4031, true, 0},     {4032, false, 0},
      {4100, false, 0}, {4101, true, 0},     {4102, true, 0},     {4103, false, 0},
      {4200, false, 0}, {4201, true, -700},  {4205, true, 250},   {4206, false, 0},
      {4300, false, 0}, {4301, true, 900},   {4302, false, 0},    {3000, false, 0},
      {5000, false, 0}, {INT_MAX, false, 0}, {INT_MIN, false, 0},
  };
  TInputActionList actions;
  for (const auto& entry : cases) actions.push_back(Binding(entry.code));
  // Joystick 1 owns the codes from 4000 up to 4999. Button 0 is down, yet 3000 and 5000 stay up
  // because they belong to joysticks 0 and 2.
  UpdateJoystickBindings(actions, 1, state);
  ClearJustPressedOfReleased(actions);
  for (size_t index = 0; index < actions.size(); ++index) {
    EXPECT_EQ(actions[index].Down, cases[index].down) << cases[index].code;
    EXPECT_EQ(actions[index].JustPressed, cases[index].down) << cases[index].code;
    EXPECT_EQ(actions[index].Axis, cases[index].axis) << cases[index].code;
  }
}

TEST(SarvoInputBindings, UnreadDeviceKeepsDownButNotJustPressed) {
  TInputActionList actions = {Binding(17)};
  KeyboardState held{};
  held[17] = DownBit;
  PollKeyboard(actions, held);
  ASSERT_TRUE(actions[0].JustPressed);
  // A poll whose keyboard read failed: only the framing runs.
  ForgetJustPressed(actions);
  // Neither framing call changes Down, so without a read the key keeps the state of the last poll
  // that read it.
  ClearJustPressedOfReleased(actions);
  EXPECT_TRUE(actions[0].Down);
  EXPECT_FALSE(actions[0].JustPressed);
}

}  // namespace
