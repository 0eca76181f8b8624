// The input component on a real window: key, mouse and focus events pushed into SDL's queue as
// the video driver would send them, and SDL's virtual joysticks as attached controllers.
#include "Framework/SarvoInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "Framework/SarvoInputCodes.h"
#include "Platform/App/Application.h"
#include "Platform/Input/InjectedInput.h"
#include "Support/WindowFocus.h"

namespace {

using Platform::Input::PushKey;
using Platform::Input::PushMouseMotion;
using Platform::Input::PushWindowFocus;

// Gives each test a window of its own and an empty InputActions. That list is global and the
// component writes its results there, so entries left by one test would shift the indices of the
// next.
class SarvoInputTest : public testing::Test {
 protected:
  void SetUp() override {
    InputActions.clear();
    form_ = std::make_unique<Platform::Form>("input", 64, 64);
  }
  void TearDown() override {
    // Runs from the highest index down, because detaching a device moves the ones after it. Real
    // controllers are left alone.
    for (int index = SDL_NumJoysticks() - 1; index >= 0; --index) {
      if (SDL_JoystickIsVirtual(index)) SDL_JoystickDetachVirtual(index);
    }
    form_.reset();
    InputActions.clear();
    // Comes last so that events queued by the steps above are dropped too and do not reach the
    // next test's first poll.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  struct PollStep {
    std::function<void()> input;  // what happens before the poll
    bool down, justPressed;       // the binding after it
  };
  // The binding is an index into InputActions. Every step polls once, so a step without input
  // shows what a further poll does to an unchanged device.
  static void RunPolls(TSarvoInput& input, int binding, const std::vector<PollStep>& steps) {
    for (size_t step = 0; step < steps.size(); ++step) {
      // Calling an empty std::function would throw, and the steps use nullptr for "nothing
      // happens".
      if (steps[step].input) steps[step].input();
      input.Poll();
      EXPECT_EQ(InputActions[binding].Down, steps[step].down) << "poll " << step;
      EXPECT_EQ(InputActions[binding].JustPressed, steps[step].justPressed) << "poll " << step;
    }
  }
  // Nothing is pushed here: the returned function pushes the event when its step runs. It returns
  // void because ASSERT_TRUE needs that, and a failure ends only this function, not the test.
  std::function<void()> Focus(bool gained) {
    return [this, gained] { ASSERT_TRUE(PushWindowFocus(form_->Handle(), gained)); };
  }
  static std::function<void()> Key(const char* name, bool down) {
    return [name, down] { ASSERT_TRUE(PushKey(ScanCodeOfKeyName(name), down)); };
  }
  // Returns the index and not a reference, as the index stays right when later calls make the list
  // grow.
  static int Bind(const std::string& action, std::int32_t code) {
    TVantor3D_InputActions entry;
    entry.Action = action;
    entry.Code = code;
    InputActions.push_back(entry);
    return static_cast<int>(InputActions.size()) - 1;
  }
  // Attaches a virtual controller with 8 axes, 12 buttons and 1 hat, opened for setting it.
  static SDL_Joystick* AttachJoystick() {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 8, 12, 1);
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value. The callers
    // assert on the pointer, and they also have to close it.
    EXPECT_GE(index, 0) << SDL_GetError();
    return SDL_JoystickOpen(index);
  }

  // Outlives the TSarvoInput of each test, which is a local of the test body and gone before
  // TearDown resets the form.
  std::unique_ptr<Platform::Form> form_;
};

TEST_F(SarvoInputTest, NeedsAForm) {
  try {
    TSarvoInput input(nullptr);
    FAIL() << "made without a form";
  } catch (const ESarvoInputError& error) {
    EXPECT_STREQ(error.what(), "SarvoInput: No Form present!");
  }
}

TEST_F(SarvoInputTest, SettingsAfterConstruction) {
  TSarvoInput input(form_.get());
  ZindarTest::GiveInputFocus(form_->Handle());
  EXPECT_FALSE(input.Initialized());
  // One joystick exists before any controller is looked for: the template whose settings the real
  // ones get. Indices beside it give null.
  EXPECT_EQ(input.JoystickCount(), 1);
  EXPECT_EQ(input.Joysticks(0), input.Joystick());
  EXPECT_EQ(input.Joysticks(1), nullptr);
  EXPECT_EQ(input.Joysticks(-1), nullptr);
  EXPECT_TRUE(input.Keyboard()->Enabled());
  EXPECT_FALSE(input.Mouse()->Enabled());
  TJoystick& joystick = *input.Joystick();
  EXPECT_FALSE(joystick.Enabled());
  EXPECT_TRUE(joystick.ForegroundOnly());
  EXPECT_FALSE(joystick.Exclusive());
  EXPECT_TRUE(joystick.Autocenter());
  EXPECT_EQ(joystick.Ranges(28), 1000);
  EXPECT_EQ(joystick.DeadZones(79), 20);
  // Index 79 still has a value, 80 is past the end and reads as 0.
  EXPECT_EQ(joystick.Ranges(80), 0);
  // Dead zones are capped at 100 and ranges do not go below 0, so 150 becomes 100 and -5 becomes
  // 0. The two writes after them use indices outside the arrays and must do no harm.
  joystick.SetDeadZoneX(150);
  joystick.SetRangeY(-5);
  joystick.SetRanges(80, 5);
  joystick.SetDeadZones(-1, 5);
  EXPECT_EQ(joystick.DeadZoneX(), 100);
  EXPECT_EQ(joystick.RangeY(), 0);
  EXPECT_EQ(input.Keyboard()->Assigns, DefaultKeyAssigns());
  // The constructor alone has to register the component with its form, since this list is how the
  // screen reaches it.
  const std::vector<TSarvoComponent*> components = TSarvoComponent::ComponentsOf(form_.get());
  ASSERT_EQ(components.size(), 1u);
  EXPECT_EQ(components[0]->Kind(), TSarvoComponentKind::Input);
}

TEST_F(SarvoInputTest, TheScreensDeviceSetUpInitializesTheComponent) {
  TSarvoInput input(form_.get());
  ZindarTest::GiveInputFocus(form_->Handle());
  // Initialize is not called here; the notification has to do it.
  for (TSarvoComponent* component : TSarvoComponent::ComponentsOf(form_.get())) {
    component->ScreenDeviceReady();
  }
  EXPECT_TRUE(input.Initialized());
  EXPECT_TRUE(input.Keyboard()->Initialized());
}

TEST_F(SarvoInputTest, HeldKeyOverPolls) {
  TSarvoInput input(form_.get());
  ZindarTest::GiveInputFocus(form_->Handle());
  input.Initialize();
  ASSERT_TRUE(input.Keyboard()->Initialized());
  RunPolls(input, Bind("Fire", 57),
           {{Key("Space", true), true, true},
            {nullptr, true, false},
            {Key("Space", false), false, false},
            {Key("Space", true), true, true}});
}

TEST_F(SarvoInputTest, FocusLossKeepsKeysDownAndRegainingFocusReacquires) {
  TSarvoInput input(form_.get());
  ZindarTest::GiveInputFocus(form_->Handle());
  input.Initialize();
  // The release of W is pushed while the window is inactive, so the third and fourth polls still
  // report the key as down. Only the poll after focus returns sees that it is up, and the next
  // press then counts as new.
  RunPolls(input, Bind("Forward", 17),
           {{Key("W", true), true, true},
            // Unread while the window is inactive: still down, but pressed only once.
            {Focus(false), true, false},
            {Key("W", false), true, false},
            {nullptr, true, false},
            {Focus(true), false, false},
            {Key("W", true), true, true}});
}

TEST_F(SarvoInputTest, BackgroundKeyboardReadsWhileTheWindowIsInactive) {
  TSarvoInput input(form_.get());
  ZindarTest::GiveInputFocus(form_->Handle());
  input.Initialize();
  // Changed after Initialize on purpose: the keyboard has to stay initialized through the change.
  input.Keyboard()->SetForegroundOnly(false);
  ASSERT_TRUE(input.Keyboard()->Initialized());
  RunPolls(input, Bind("Fire", 57),
           {{Focus(false), false, false}, {Key("Space", true), true, true}});
}

TEST_F(SarvoInputTest, MouseIsMadeWhenEnabledAfterInitialize) {
  TSarvoInput input(form_.get());
  ZindarTest::GiveInputFocus(form_->Handle());
  input.Initialize();
  EXPECT_FALSE(input.Mouse()->Initialized());
  input.Mouse()->SetEnabled(true);
  ASSERT_TRUE(input.Mouse()->Initialized());
  // 2049 is X negative and 2048 X positive. A motion of -5 puts only the first down, but both get
  // -5 as Axis.
  const int left = Bind("Left", 2049);
  const int right = Bind("Right", 2048);
  ASSERT_TRUE(PushMouseMotion(-5, 0));
  input.Poll();
  EXPECT_EQ(input.Mouse()->X(), -5);
  EXPECT_TRUE(InputActions[left].Down);
  EXPECT_EQ(InputActions[left].Axis, -5);
  EXPECT_FALSE(InputActions[right].Down);
  EXPECT_EQ(InputActions[right].Axis, -5);
  // Mouse values are the motion since the last poll, so without a new event X returns to 0 and the
  // direction is released.
  input.Poll();
  EXPECT_EQ(input.Mouse()->X(), 0);
  EXPECT_FALSE(InputActions[left].Down);
}

TEST_F(SarvoInputTest, NoControllerLeavesOnlyTheTemplate) {
  TSarvoInput input(form_.get());
  ZindarTest::GiveInputFocus(form_->Handle());
  input.Joystick()->SetEnabled(true);
  input.Initialize();
  // Enabled but without a device, the template stays in the list uninitialized, and its button
  // code 3000 is not written.
  EXPECT_EQ(input.JoystickCount(), 1);
  EXPECT_FALSE(input.Joystick()->Initialized());
  const int button = Bind("Button", 3000);
  input.Poll();
  EXPECT_FALSE(InputActions[button].Down);
}

TEST_F(SarvoInputTest, TwoControllersWithTheTemplatesSettings) {
  SDL_Joystick* first = AttachJoystick();
  SDL_Joystick* second = AttachJoystick();
  ASSERT_TRUE(first && second);
  TSarvoInput input(form_.get());
  ZindarTest::GiveInputFocus(form_->Handle());
  TJoystick& model = *input.Joystick();
  // Set on the template before Initialize, which is when the further joystick takes them over; the
  // checks on Joysticks(1) read them back.
  model.SetDeadZoneY(0);
  model.SetRangeY(500);
  model.SetRanges(28, 100);
  model.SetAutocenter(false);
  model.SetEnabled(true);
  input.Initialize();
  input.Initialize();  // a second set-up makes the same joysticks, not twice as many
  ASSERT_EQ(input.JoystickCount(), 2);
  TJoystick& further = *input.Joysticks(1);
  EXPECT_EQ(further.DeviceIndex(), 1);
  EXPECT_TRUE(further.Enabled());
  EXPECT_TRUE(further.Initialized());
  EXPECT_FALSE(further.Autocenter());
  EXPECT_EQ(further.RangeY(), 500);
  EXPECT_EQ(further.DeadZoneY(), 0);
  EXPECT_EQ(further.Ranges(28), 100);
  EXPECT_EQ(further.ButtonCount(), 12);
  EXPECT_EQ(further.AxesCount(), 8);

  const int button0 = Bind("Joy0Button", 3000);
  const int hat0 = Bind("Joy0Hat", 3100);
  const int axis0 = Bind("Joy0Y", 3201);
  const int button1 = Bind("Joy1Button", 4000);
  const int axis1 = Bind("Joy1Y", 4201);
  const int slider1 = Bind("Joy1Slider", 4301);
  SDL_JoystickSetVirtualButton(first, 0, SDL_PRESSED);
  SDL_JoystickSetVirtualHat(first, 0, SDL_HAT_UP);
  // The full negative deflection of axis 1 is scaled to the range of 500 and gives -500. Axis 7 is
  // slider 1, whose range is entry 28, so its full deflection gives 100.
  SDL_JoystickSetVirtualAxis(second, 1, -32768);
  SDL_JoystickSetVirtualAxis(second, 7, 32767);
  input.Poll();
  EXPECT_TRUE(InputActions[button0].Down);
  EXPECT_TRUE(InputActions[hat0].Down);
  // The first controller's Y axis was not moved and the second's button not pressed, so these two
  // would go down only if the controllers were mixed up.
  EXPECT_FALSE(InputActions[axis0].Down);
  EXPECT_FALSE(InputActions[button1].Down);
  EXPECT_TRUE(InputActions[axis1].Down);
  EXPECT_EQ(InputActions[axis1].Axis, -500);
  EXPECT_EQ(InputActions[slider1].Axis, 100);
  SDL_JoystickSetVirtualHat(first, 0, SDL_HAT_CENTERED);
  input.Poll();
  EXPECT_FALSE(InputActions[hat0].Down);
  SDL_JoystickClose(first);
  SDL_JoystickClose(second);
}

TEST_F(SarvoInputTest, AssignModeFillsTheSignalsInsteadOfTheBindings) {
  TSarvoInput input(form_.get());
  ZindarTest::GiveInputFocus(form_->Handle());
  input.Initialize();
  input.Keyboard()->SetAssignMode(true);
  // Slot 7 has no key by default.
  input.Keyboard()->Assigns[7] = 5000;  // out of the state: never on
  int events = 0;
  input.OnKeyboard = [&](TSarvoInput* sender) {
    EXPECT_EQ(sender, &input);
    ++events;
  };
  // Bound to the same key as slot 0, so it would go down if the bindings were still written in
  // assign mode.
  const int up = Bind("Up", 200);
  ASSERT_TRUE(PushKey(ScanCodeOfKeyName("Up Arrow"), true));
  ASSERT_TRUE(PushKey(ScanCodeOfKeyName("Enter"), true));
  input.Poll();
  // Bit 0 is Up Arrow in slot 0 and bit 6 is Enter in slot 6.
  EXPECT_EQ(input.Keyboard()->States(), 0b1000001u);
  EXPECT_EQ(input.Keyboard()->Pressed(), 0b1000001u);
  input.Poll();
  EXPECT_EQ(input.Keyboard()->States(), 0b1000001u);
  // Pressed has only the signals that are new in this poll; those still on from the poll before
  // move to Held.
  EXPECT_EQ(input.Keyboard()->Pressed(), 0u);
  EXPECT_EQ(input.Keyboard()->Held(), 0b1000001u);
  ASSERT_TRUE(PushKey(ScanCodeOfKeyName("Up Arrow"), false));
  ASSERT_TRUE(PushKey(ScanCodeOfKeyName("Enter"), false));
  input.Poll();
  EXPECT_EQ(input.Keyboard()->States(), 0u);
  // Three polls but two events: the last one found no signal on and did not call the handler.
  EXPECT_EQ(events, 2);
  EXPECT_FALSE(InputActions[up].Down);
}

TEST_F(SarvoInputTest, JoystickAssignModeSignals) {
  SDL_Joystick* controller = AttachJoystick();
  ASSERT_TRUE(controller);
  TSarvoInput input(form_.get());
  ZindarTest::GiveInputFocus(form_->Handle());
  input.Joystick()->SetEnabled(true);
  input.Joystick()->SetAssignMode(true);
  input.Initialize();
  int events = 0;
  input.OnJoystick = [&](TSarvoInput*) { ++events; };
  SDL_JoystickSetVirtualAxis(controller, 0, 32767);   // right
  SDL_JoystickSetVirtualAxis(controller, 1, -32768);  // up
  SDL_JoystickSetVirtualButton(controller, 2, SDL_PRESSED);
  input.Poll();
  // Right is bit 0, up is bit 3 and button 2 is bit 6. At the first poll every signal is new, so
  // Pressed equals States.
  EXPECT_EQ(input.Joystick()->States(), (1u << 0) | (1u << 3) | (1u << 6));
  EXPECT_EQ(input.Joystick()->Pressed(), input.Joystick()->States());
  EXPECT_EQ(events, 1);
  SDL_JoystickClose(controller);
}

}  // namespace
