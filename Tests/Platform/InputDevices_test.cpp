// The input device layer against SDL: events pushed into SDL's queue (as a video driver or the
// headless runner sends them) and SDL's virtual joysticks.
#include <SDL.h>
#include <gtest/gtest.h>

#include <set>

#include "Platform/App/SdlWindow.h"
#include "Platform/Input/AxisMapping.h"
#include "Platform/Input/InjectedInput.h"
#include "Platform/Input/JoystickDevice.h"
#include "Platform/Input/KeyboardDevice.h"
#include "Platform/Input/MouseDevice.h"
#include "Platform/Input/ScanCodes.h"

namespace Platform::Input {
namespace {

class InputDevicesTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  static void TearDownTestSuite() { SDL_Quit(); }

  void SetUp() override {
    window_ = SDL_CreateWindow("input", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    SDL_DestroyWindow(window_);
    // Runs after the window is gone, so that events queued by its destruction are removed too and
    // do not reach the next test.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  Platform::WindowHandle Window() const { return Platform::WindowHandleOf(window_); }

  SDL_Window* window_ = nullptr;
};

TEST(ScanCodes, ExtendedAndSharedKeysMapBothWays) {
  const struct {
    SDL_Scancode key;
    int scanCode;
  } cases[] = {
      {SDL_SCANCODE_ESCAPE, 1},
      {SDL_SCANCODE_0, 11},
      {SDL_SCANCODE_Q, 16},
      {SDL_SCANCODE_SPACE, 57},
      {SDL_SCANCODE_KP_ENTER, 156},
      {SDL_SCANCODE_RCTRL, 157},
      {SDL_SCANCODE_RALT, 184},
      {SDL_SCANCODE_UP, 200},
      {SDL_SCANCODE_DELETE, 211},
      {SDL_SCANCODE_BACKSLASH, 43},
      {SDL_SCANCODE_NONUSBACKSLASH, 86},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(ScanCodeFromSdl(entry.key), entry.scanCode) << SDL_GetScancodeName(entry.key);
    EXPECT_EQ(SdlFromScanCode(entry.scanCode), entry.key) << entry.scanCode;
  }
  // The ISO key beside Enter shares the backslash's code; the backslash stays the main key.
  EXPECT_EQ(ScanCodeFromSdl(SDL_SCANCODE_NONUSHASH), 43);
}

// Walks over SDL's keys and goes from key to code to key to code. Comparing codes instead of keys
// is deliberate: two keys may share a code, and then the way back leads to only one of them.
TEST(ScanCodes, EveryCodeBelongsToOneMainKeyAndOutOfRangeIsSafe) {
  std::set<int> codes;
  for (int key = 0; key < SDL_NUM_SCANCODES; ++key) {
    const int code = ScanCodeFromSdl(static_cast<SDL_Scancode>(key));
    // Zero means that the key has no scan code, so there is nothing to map back.
    if (code == 0) continue;
    codes.insert(code);
    EXPECT_EQ(ScanCodeFromSdl(SdlFromScanCode(code)), code) << key;
  }
  EXPECT_EQ(codes.count(0), 0u);
  for (int code : {-1, 0, 69 + 187, 256, 100000}) {
    if (!codes.count(code)) {
      EXPECT_EQ(SdlFromScanCode(code), SDL_SCANCODE_UNKNOWN) << code;
    }
  }
  // Values outside SDL's key range, below and above, must give 0 and not index past the table.
  EXPECT_EQ(ScanCodeFromSdl(static_cast<SDL_Scancode>(-5)), 0);
  EXPECT_EQ(ScanCodeFromSdl(static_cast<SDL_Scancode>(SDL_NUM_SCANCODES)), 0);
}

TEST_F(InputDevicesTest, PushedKeyEventsReachTheKeyboardState) {
  KeyboardDevice keyboard(Window(), {}, true);
  ASSERT_TRUE(keyboard.Acquire());
  KeyboardState state{};
  ASSERT_TRUE(PushKey(ScanCodeFromSdl(SDL_SCANCODE_W), true));
  ASSERT_TRUE(PushKey(ScanCodeFromSdl(SDL_SCANCODE_RIGHT), true));
  ASSERT_EQ(keyboard.Read(state), ReadResult::Ok);
  EXPECT_EQ(state[17], DownBit);
  EXPECT_EQ(state[205], DownBit);
  EXPECT_EQ(state[30], 0);
  // Events that SDL has already handed out of its queue were seen on their way in.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  ASSERT_TRUE(PushKey(ScanCodeFromSdl(SDL_SCANCODE_W), false));
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
  }
  ASSERT_EQ(keyboard.Read(state), ReadResult::Ok);
  EXPECT_EQ(state[17], 0);
  EXPECT_EQ(state[205], DownBit);
}

TEST_F(InputDevicesTest, ForegroundDeviceLosesAcquisitionWithTheWindow) {
  KeyboardDevice keyboard(Window(), {}, true);
  KeyboardState state{};
  EXPECT_EQ(keyboard.Read(state), ReadResult::NotAcquired);
  ASSERT_TRUE(keyboard.Acquire());
  keyboard.SetWindowActive(false);
  EXPECT_EQ(keyboard.Read(state), ReadResult::InputLost);
  EXPECT_FALSE(keyboard.Acquire());
  EXPECT_EQ(keyboard.Read(state), ReadResult::NotAcquired);
  keyboard.SetWindowActive(true);
  EXPECT_TRUE(keyboard.Acquire());
  EXPECT_EQ(keyboard.Read(state), ReadResult::Ok);
}

TEST_F(InputDevicesTest, BackgroundDeviceReadsWhileTheWindowIsInactive) {
  KeyboardDevice keyboard(Window(), {.exclusive = false, .foreground = false}, false);
  KeyboardState state{};
  ASSERT_TRUE(keyboard.Acquire());
  keyboard.SetWindowActive(false);
  EXPECT_EQ(keyboard.Read(state), ReadResult::Ok);
}

TEST_F(InputDevicesTest, MouseSumsMovementAndWheelBetweenReads) {
  MouseDevice mouse(Window(), {}, true);
  ASSERT_TRUE(PushMouseMotion(100, 100));  // not acquired yet: dropped
  ASSERT_TRUE(mouse.Acquire());
  ASSERT_TRUE(PushMouseMotion(-5, 3));
  ASSERT_TRUE(PushMouseMotion(-2, -10));
  ASSERT_TRUE(PushMouseWheel(1, false));
  ASSERT_TRUE(PushMouseWheel(2, true));
  MouseState state;
  ASSERT_EQ(mouse.Read(state), ReadResult::Ok);
  EXPECT_EQ(state.x, -7);    // left is negative
  EXPECT_EQ(state.y, -7);    // up is negative
  EXPECT_EQ(state.z, -120);  // one notch away, two notches (flipped) towards the user
  ASSERT_EQ(mouse.Read(state), ReadResult::Ok);
  EXPECT_EQ(state.x, 0);
  EXPECT_EQ(state.y, 0);
  EXPECT_EQ(state.z, 0);
}

TEST_F(InputDevicesTest, MouseButtonsInLeftRightMiddleSideOrder) {
  MouseDevice mouse(Window(), {}, true);
  ASSERT_TRUE(mouse.Acquire());
  const struct {
    Uint8 button;
    int index;
  } cases[] = {
      {SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2}, {SDL_BUTTON_X1, 3}};
  for (const auto& entry : cases) {
    MouseState state;
    ASSERT_TRUE(PushMouseButton(entry.button, true));
    ASSERT_EQ(mouse.Read(state), ReadResult::Ok);
    for (int index = 0; index < 4; ++index) {
      EXPECT_EQ(state.buttons[index], index == entry.index ? DownBit : 0) << int(entry.button);
    }
    ASSERT_TRUE(PushMouseButton(entry.button, false));
    ASSERT_EQ(mouse.Read(state), ReadResult::Ok);
    EXPECT_EQ(state.buttons[entry.index], 0);
  }
}

TEST(AxisMapping, RangeAndDeadZone) {
  const struct {
    int raw, range, deadZone, expected;
  } cases[] = {
      {0, 1000, 20, 0},          {32767, 1000, 20, 1000},  {-32768, 1000, 20, -1000},
      {-32767, 1000, 20, -1000}, {6553, 1000, 20, 0},      {6554, 1000, 20, 0},
      {19660, 1000, 20, 500},    {-19660, 1000, 20, -500}, {16384, 1000, 0, 500},
      {32767, 500, 0, 500},      {32767, 0, 0, 0},         {32767, 1000, 100, 0},
      {32767, 1000, 150, 0},     {16384, 1000, -5, 500},   {8191, 100, 0, 25},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(MapAxis(static_cast<std::int16_t>(entry.raw), {entry.range, entry.deadZone}),
              entry.expected)
        << entry.raw << " range " << entry.range << " dead zone " << entry.deadZone;
  }
}

class VirtualJoystickTest : public InputDevicesTest {
 protected:
  void SetUp() override {
    InputDevicesTest::SetUp();
    system_ = InputSystem::Create();
    ASSERT_TRUE(system_);
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 8, 12, 2);
    ASSERT_GE(index, 0) << SDL_GetError();
    id_ = SDL_JoystickGetDeviceInstanceID(index);
    handle_ = SDL_JoystickOpen(index);
    ASSERT_NE(handle_, nullptr);
  }
  void TearDown() override {
    SDL_JoystickClose(handle_);
    for (int index = SDL_NumJoysticks() - 1; index >= 0; --index) {
      if (SDL_JoystickIsVirtual(index)) SDL_JoystickDetachVirtual(index);
    }
    system_.reset();
    InputDevicesTest::TearDown();
  }
  std::unique_ptr<JoystickDevice> OpenDevice() {
    return JoystickDevice::Open(system_, id_, Window(), {}, true);
  }

  std::shared_ptr<InputSystem> system_;
  SDL_JoystickID id_ = -1;
  SDL_Joystick* handle_ = nullptr;
};

TEST_F(VirtualJoystickTest, EnumeratedWithItsCapabilities) {
  const std::vector<SDL_JoystickID> attached = system_->AttachedJoysticks();
  ASSERT_EQ(attached.size(), 1u);
  EXPECT_EQ(attached[0], id_);
  auto device = OpenDevice();
  ASSERT_TRUE(device);
  EXPECT_EQ(device->ButtonCount(), 12);
  EXPECT_EQ(device->AxisCount(), 8);
  EXPECT_FALSE(device->SetAutocenter(true));  // a virtual controller has no force feedback
}

TEST_F(VirtualJoystickTest, AxesSlidersHatsAndButtons) {
  auto device = OpenDevice();
  ASSERT_TRUE(device);
  ASSERT_TRUE(device->Acquire());
  EXPECT_TRUE(device->SetDeadZone(4, 0));        // y without dead zone
  EXPECT_TRUE(device->SetRange(28, 100));        // the second slider
  EXPECT_FALSE(device->SetRange(2, 100));        // inside an axis's value
  EXPECT_FALSE(device->SetDeadZone(32, 10));     // past the axes
  SDL_JoystickSetVirtualAxis(handle_, 0, 3000);  // inside x's 20 % dead zone
  SDL_JoystickSetVirtualAxis(handle_, 1, 16384);
  SDL_JoystickSetVirtualAxis(handle_, 5, -32768);
  SDL_JoystickSetVirtualAxis(handle_, 7, 32767);
  SDL_JoystickSetVirtualHat(handle_, 0, SDL_HAT_RIGHTDOWN);
  SDL_JoystickSetVirtualButton(handle_, 0, SDL_PRESSED);
  SDL_JoystickSetVirtualButton(handle_, 11, SDL_PRESSED);
  ASSERT_EQ(device->Poll(), ReadResult::Ok);
  JoystickState state;
  ASSERT_EQ(device->Read(state), ReadResult::Ok);
  EXPECT_EQ(state.axes[0], 0);
  EXPECT_EQ(state.axes[1], 500);
  EXPECT_EQ(state.axes[5], -1000);
  EXPECT_EQ(state.axes[7], 100);
  EXPECT_EQ(state.hats[0], 13500u);
  EXPECT_EQ(state.hats[1], HatCentered);
  EXPECT_EQ(state.hats[2], HatCentered);  // the controller has two hats
  EXPECT_EQ(state.buttons[0], DownBit);
  EXPECT_EQ(state.buttons[1], 0);
  EXPECT_EQ(state.buttons[11], DownBit);
}

TEST_F(VirtualJoystickTest, UnpluggedControllerIsLost) {
  auto device = OpenDevice();
  ASSERT_TRUE(device);
  ASSERT_TRUE(device->Acquire());
  ASSERT_EQ(device->Poll(), ReadResult::Ok);
  // Index 0 is the virtual controller when it is the only one attached. The open device must
  // notice the loss on its next poll, and after the refused Acquire it reports NotAcquired instead
  // of InputLost.
  SDL_JoystickDetachVirtual(0);
  EXPECT_EQ(device->Poll(), ReadResult::InputLost);
  EXPECT_FALSE(device->Acquire());
  EXPECT_EQ(device->Poll(), ReadResult::NotAcquired);
}

}  // namespace
}  // namespace Platform::Input
