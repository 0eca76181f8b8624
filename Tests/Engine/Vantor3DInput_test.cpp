// Named input actions: binding, reading, deleting, the names of every kind of input code and
// the bindings dump on the log.
#include "Engine/Vantor3DInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "Engine/Vantor3DLog.h"
#include "Framework/SarvoInputCodes.h"
#include "Platform/App/Application.h"
#include "Platform/Input/InjectedInput.h"
#include "Support/FlightBindings.h"
#include "Support/WindowFocus.h"

namespace {

// InputActions and the log form are global, so each test starts by clearing them and would
// otherwise see the bindings and lines of the one before.
class Vantor3DInputTest : public testing::Test {
 protected:
  void SetUp() override {
    InputActions.clear();
    CreateLogForm();
    Vantor3DLogForm->ClearLog();
    form_ = std::make_unique<Platform::Form>("input", 64, 64);
    // The input object works on the form's pointer, so the form is created first and, in TearDown,
    // destroyed last.
    input_ = std::make_unique<TVantor3D_Input>(form_.get());
    ZindarTest::GiveInputFocus(form_->Handle());
  }
  void TearDown() override {
    input_.reset();
    form_.reset();
    InputActions.clear();
    // Empties the SDL queue so that window events or keys pushed by one test do not reach the
    // next.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  std::unique_ptr<Platform::Form> form_;
  std::unique_ptr<TVantor3D_Input> input_;
};

// Bind returns the entry's index. Binding a known name again reuses its entry, here 0, replaces
// the code and clears Axis and JustPressed, but leaves Down alone. Names differ by case, so "fire"
// becomes a third entry.
TEST_F(Vantor3DInputTest, BindingAgainMovesTheNameAndNamesAreExact) {
  EXPECT_EQ(input_->Bind("Fire", 57), 0);
  EXPECT_EQ(input_->Bind("Up", 200), 1);
  InputActions[0].Axis = 7;
  InputActions[0].JustPressed = true;
  InputActions[0].Down = true;
  EXPECT_EQ(input_->Bind("Fire", 28), 0);
  EXPECT_EQ(input_->Count(), 2);
  EXPECT_EQ(InputActions[0].Code, 28);
  EXPECT_EQ(InputActions[0].Axis, 0);
  EXPECT_FALSE(InputActions[0].JustPressed);
  EXPECT_TRUE(InputActions[0].Down);  // until the next poll
  EXPECT_EQ(input_->Bind("fire", 57), 2);
  EXPECT_EQ(input_->Find("fire"), 2);
  EXPECT_EQ(input_->Find("FIRE"), -1);
}

TEST_F(Vantor3DInputTest, GetActionReadsTheBinding) {
  std::int32_t axis = 11;
  bool justPressed = true;
  // An unknown name returns false and leaves both outputs as they were, so callers should set them
  // beforehand.
  EXPECT_FALSE(input_->GetAction("Missing", axis, justPressed));
  EXPECT_EQ(axis, 11);
  EXPECT_TRUE(justPressed);
  input_->Bind("Pitch", 4201);
  // Down is set while JustPressed is not. The false result below therefore shows that the output
  // follows JustPressed.
  InputActions[0].Down = true;
  InputActions[0].Axis = -350;
  EXPECT_TRUE(input_->GetAction("Pitch", axis, justPressed));
  EXPECT_EQ(axis, -350);
  EXPECT_FALSE(justPressed);
}

TEST_F(Vantor3DInputTest, DeletingKeepsTheOrder) {
  input_->Bind("A", 30);
  input_->Bind("B", 48);
  input_->Bind("C", 46);
  // Later entries move down by one, so an index kept from Bind is stale after a deletion and has
  // to be looked up again by name.
  input_->Delete(0);
  ASSERT_EQ(input_->Count(), 2);
  EXPECT_EQ(input_->Find("B"), 0);
  EXPECT_EQ(input_->Find("C"), 1);
  // Two entries are left, so 2 is one past the end. Bad indices and unknown names are ignored.
  input_->Delete(2);  // no such entry
  input_->Delete(-1);
  input_->DeleteByName("Missing");
  EXPECT_EQ(input_->Count(), 2);
  input_->DeleteByName("C");
  EXPECT_EQ(input_->Count(), 1);
  input_->Clear();
  EXPECT_EQ(input_->Count(), 0);
}

// Joystick codes start at 3000, with 1000 for each stick: 12103 is 9103 past the start, so stick 9
// and offset 103, its POV 3. Offsets 0 to 32 are buttons, 100 to 103 POVs and 200 to 205 axes. The
// gaps between them, and codes beyond the tenth stick, give an empty name.
TEST_F(Vantor3DInputTest, KeyNamesOfEveryKindOfCode) {
  const struct {
    int code;
    const char* name;
  } cases[] = {
      {17, "W"},
      {57, "Space"},
      {0, "None"},
      {2049, "Mouse X negative"},
      {2047, ""},
      {3000, "Joy 0 btn 0"},
      {3031, "Joy 0 btn 31"},
      {3032, "Joy 0 btn 32"},
      {3033, ""},
      {3102, "Joy 0 POV 2"},
      {3104, ""},
      {4201, "Joy 1 Axis 1"},
      {3205, "Joy 0 Axis 5"},
      {3206, ""},
      {3300, ""},
      {12103, "Joy 9 POV 3"},
      {13000, ""},
      {-5, ""},
      {2999, ""},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(input_->KeyName(entry.code), entry.name) << entry.code;
  }
}

// Takes virtual-key codes, where 38 is the up arrow, and gives the scan codes that Bind stores. A
// key without one gives 0, which KeyName shows as None.
TEST_F(Vantor3DInputTest, MakeKeyGivesScanCodes) {
  EXPECT_EQ(input_->MakeKey('W'), 17);
  EXPECT_EQ(input_->MakeKey(38), 200);
  EXPECT_EQ(input_->MakeKey(19), 0);
}

TEST_F(Vantor3DInputTest, BindingsDump) {
  for (const ZindarTest::FlightBinding& binding : ZindarTest::kFlightBindings) {
    input_->Bind(binding.action, input_->MakeKey(binding.virtualKey));
  }
  // Offset 301 lies beyond the axes, so the code has no name. The binding is still listed, with
  // empty quotes, and counted in the total.
  input_->Bind("Throttle", 3301);
  input_->LogBindings();
  std::vector<std::string> expected = {"LOG> --- Key bindings ---"};
  for (const std::string& line : ZindarTest::FlightBindingLogLines()) expected.push_back(line);
  expected.insert(expected.end(), {"LOG> Action \"Throttle\" binded to \"\"",
                                   "LOG> Total of 9 bindings!", "LOG> --- End bindings ---"});
  EXPECT_EQ(Vantor3DLogForm->LastLines(100), expected);
  // Leaves the second dump alone in the log, so that an empty list can be compared line for line.
  Vantor3DLogForm->ClearLog();
  input_->Clear();
  input_->LogBindings();
  EXPECT_EQ(Vantor3DLogForm->LastLines(100),
            (std::vector<std::string>{"LOG> --- Key bindings ---", "LOG> Total of 0 bindings!",
                                      "LOG> --- End bindings ---"}));
}

TEST_F(Vantor3DInputTest, InitializeSwitchesTheMouseAndJoysticksOn) {
  // The joystick count is a debug line, so debug mode must be on while Initialize runs. It can be
  // switched off again before the log is read.
  Vantor3DLogForm->SetDebugMode(true);
  input_->Initialize();
  Vantor3DLogForm->SetDebugMode(false);
  TSarvoInput& component = *input_->InputComponent();
  EXPECT_TRUE(component.Initialized());
  EXPECT_TRUE(component.Mouse()->Enabled());
  EXPECT_TRUE(component.Mouse()->Initialized());
  EXPECT_TRUE(component.Joystick()->Enabled());
  EXPECT_EQ(Vantor3DLogForm->LastLines(1),
            std::vector<std::string>{"DEBUG> Input: You have 1 joystick(s) plugged in"});
  // The poll reaches the bindings through the component.
  input_->Bind("Fire", 57);
  // Scan code 57, bound above, is the space bar. The pushed key shows in the action once Poll has
  // run, so GetAction has to come after it.
  ASSERT_TRUE(Platform::Input::PushKey(ScanCodeOfKeyName("Space"), true));
  input_->Poll();
  std::int32_t axis = 0;
  bool justPressed = false;
  EXPECT_TRUE(input_->GetAction("Fire", axis, justPressed));
  EXPECT_TRUE(justPressed);
}

}  // namespace
