/*
 * Drives the Application singleton and Form windows through SDL's real event queue and checks what
 * comes back. Hand-built events carry a form's window id, ProcessMessages or Run delivers them,
 * and the recorder's handlers turn them into one log string that is compared as a whole. The
 * singleton's title, program folder and the process environment are shared by the tests running in
 * one process, so a test that changes them there puts them back. Scenarios that terminate the
 * application, or that let an exception reach it, run in death-test children and report through
 * their exit code and standard error.
 */
#include "Platform/App/Application.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/App/SdlWindow.h"
#include "Platform/App/WindowTimer.h"

namespace {

using Platform::Application;
using Platform::Form;
using Platform::MouseButton;

// A form whose handlers write what they receive into one line of text.
class RecordingForm {
 public:
  RecordingForm() : form("Recording", 320, 200) {
    // This has to come before the handlers are attached: start-up events are then consumed
    // unrecorded and the log begins empty, which the exact string comparisons below depend on.
    Application::Instance().ProcessMessages();  // the window's own start-up events
    // The handlers capture this, so a recorder must stay at the address where it was built; a copy
    // or move would leave them writing to the old object.
    form.OnShow = [this] { Record("show"); };
    form.OnResize = [this] { Record("resize"); };
    form.OnClick = [this] { Record("click"); };
    form.OnClose = [this] { Record("close"); };
    // Plain char may be signed: without the cast the Latin-1 byte 0xE9 would be logged as -23
    // instead of 233.
    form.OnKeyPress = [this](char c) {
      Record("key" + std::to_string(static_cast<unsigned char>(c)));
    };
    form.OnMouseDown = [this](MouseButton b, int x, int y) { Record("down", b, x, y); };
    form.OnMouseUp = [this](MouseButton b, int x, int y) { Record("up", b, x, y); };
    form.OnMouseMove = [this](int x, int y) { Record("move" + Point(x, y)); };
    form.OnFocusChange = [this](bool focused) { Record(focused ? "focus" : "blur"); };
  }

  Form form;
  // Entries stand in order of arrival, parted by single spaces. Nothing clears the log, so it
  // covers everything since construction.
  std::string log;

 private:
  // Writes no space after the comma, because a space is what separates log entries.
  static std::string Point(int x, int y) {
    return "(" + std::to_string(x) + "," + std::to_string(y) + ")";
  }
  void Record(const std::string& entry) { log += (log.empty() ? "" : " ") + entry; }
  // Left gives L, Right gives R and any other button M. Record("down", MouseButton::Left, 3, 4)
  // logs "downL(3,4)". One operand must be a std::string, as two char pointers cannot be added.
  void Record(const char* what, MouseButton button, int x, int y) {
    const char* name = button == MouseButton::Left ? "L" : button == MouseButton::Right ? "R" : "M";
    Record(what + std::string(name) + Point(x, y));
  }
};

// The window id is what ties an event to its form. The fields not set here stay zero, including
// data1 and data2, so a size-change event built here carries no new size.
SDL_Event WindowEvent(const Form& form, SDL_WindowEventID id) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = form.WindowId();
  event.window.event = id;
  return event;
}

// Press and release differ in the event type alone; button.state stays zero in both. Coordinates
// are not checked against the window, so a release outside it can be built too.
SDL_Event MouseButtonEvent(const Form& form, bool down, Uint8 button, int x, int y) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.windowID = form.WindowId();
  event.button.button = button;
  event.button.x = x;
  event.button.y = y;
  return event;
}

SDL_Event MouseMoveEvent(const Form& form, int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.windowID = form.WindowId();
  event.motion.x = x;
  event.motion.y = y;
  return event;
}

// Sets the key code only; scancode and modifiers stay zero, so the expected characters have to
// follow from keysym.sym.
SDL_Event KeyDownEvent(const Form& form, SDL_Keycode key) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.windowID = form.WindowId();
  event.key.keysym.sym = key;
  return event;
}

SDL_Event TextEvent(const Form& form, const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  event.text.windowID = form.WindowId();
  // The event holds its text in a fixed array. SDL_strlcpy cuts longer input to fit and still
  // terminates it; the strings used here are at most seven bytes.
  SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
  return event;
}

// Taken by value because SDL_PushEvent wants a non-const pointer; SDL copies the event into its
// queue, so the vector may die afterwards. A result of 1 means queued, 0 filtered out, negative an
// error. A failed ASSERT leaves this function only, and the calling test runs on.
void Push(std::vector<SDL_Event> events) {
  for (SDL_Event& event : events) ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

TEST(ApplicationTest, FormIsAHiddenResizableGLWindowUntilShownAndShowsOnce) {
  RecordingForm recording;
  const Uint32 flags = SDL_GetWindowFlags(Platform::SdlWindowOf(recording.form.Handle()));
  EXPECT_TRUE(flags & SDL_WINDOW_OPENGL);
  EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
  EXPECT_TRUE(flags & SDL_WINDOW_HIDDEN);
  EXPECT_EQ(recording.form.ClientWidth(), 320);
  EXPECT_EQ(recording.form.ClientHeight(), 200);

  // The second call is the point: a handler run on both would log "show show". No ProcessMessages
  // follows, so OnShow has to run inside Show itself.
  recording.form.Show();
  recording.form.Show();
  // The flags are read again because the earlier value is a snapshot taken before the window was
  // shown.
  EXPECT_FALSE(SDL_GetWindowFlags(Platform::SdlWindowOf(recording.form.Handle())) &
               SDL_WINDOW_HIDDEN);
  EXPECT_EQ(recording.log, "show");
}

TEST(ApplicationTest, CaptionAndSizeGoToTheWindow) {
  Form form("First", 100, 80);
  form.SetCaption("Second");
  EXPECT_EQ(form.Caption(), "Second");
  form.SetClientSize(640, 480);
  EXPECT_EQ(form.ClientWidth(), 640);
  EXPECT_EQ(form.ClientHeight(), 480);
  form.SetBounds({10, 20, 300, 200});
  const Form::Rect bounds = form.Bounds();
  // Only the size is compared, since a window manager may place a window elsewhere than asked.
  EXPECT_EQ(bounds.width, 300);
  EXPECT_EQ(bounds.height, 200);
}

TEST(ApplicationTest, TheWindowShowsTheApplicationTitleBeforeTheCaption) {
  Application& application = Application::Instance();
  Form untitled("Alone", 100, 80);
  EXPECT_STREQ(SDL_GetWindowTitle(Platform::SdlWindowOf(untitled.Handle())), "Alone");
  application.SetTitle("Game - Annual");
  untitled.SetCaption("60");
  // The window joins title and caption with " - ", while Caption() still gives the bare "60".
  EXPECT_STREQ(SDL_GetWindowTitle(Platform::SdlWindowOf(untitled.Handle())), "Game - Annual - 60");
  EXPECT_EQ(untitled.Caption(), "60");
  // The title outlives this test in the singleton; left in place, the next test would find it in
  // front of its "61".
  application.SetTitle("");
}

// Setting the title the window shows already asks nothing of the window system: a title put
// there behind the form's back stays.
TEST(ApplicationTest, OnlyAChangedCaptionReachesTheWindow) {
  Form form("60", 100, 80);
  // Set through SDL directly, so the form does not know of it. The text serves as a marker: if the
  // next SetCaption touched the window, "60" would replace it.
  SDL_SetWindowTitle(Platform::SdlWindowOf(form.Handle()), "elsewhere");
  form.SetCaption("60");
  EXPECT_STREQ(SDL_GetWindowTitle(Platform::SdlWindowOf(form.Handle())), "elsewhere");
  form.SetCaption("61");
  EXPECT_STREQ(SDL_GetWindowTitle(Platform::SdlWindowOf(form.Handle())), "61");
  // Going back to the first caption shows that the comparison is with the latest one, not with the
  // one given at construction.
  form.SetCaption("60");
  EXPECT_STREQ(SDL_GetWindowTitle(Platform::SdlWindowOf(form.Handle())), "60");
}

TEST(ApplicationTest, ExeDirCanBeReplacedByAToolsDataTree) {
  Application& application = Application::Instance();
  // Held as a copy, so it keeps the real folder while the override is in force.
  const std::string real = application.ExeDir();
  EXPECT_TRUE(std::filesystem::is_directory(real));
  // The test does not create this folder; ExeDir is expected to return the text just as it was
  // set.
  application.SetExeDir("/tmp/data");
  EXPECT_EQ(application.ExeDir(), "/tmp/data");
  application.SetExeDir("");
  EXPECT_EQ(application.ExeDir(), real);
}

// The events come from a function, not a stored list, because they need the window id of a form
// that does not exist until the test runs. Lambdas without captures convert to this pointer type.
// The name is printed when a case fails.
struct EventCase {
  const char* name;
  std::vector<SDL_Event> (*events)(const Form&);
  const char* expected;
};

const EventCase kEventCases[] = {
    {"left press and release inside: click between down and up",
     [](const Form& f) {
       // The form is 320 by 200, so (5,6) lies inside. The click is expected before the up entry,
       // not after it.
       return std::vector{MouseButtonEvent(f, true, SDL_BUTTON_LEFT, 3, 4),
                          MouseButtonEvent(f, false, SDL_BUTTON_LEFT, 5, 6)};
     },
     "downL(3,4) click upL(5,6)"},
    {"left release outside the client area: no click",
     [](const Form& f) {
       // x = 400 is past the 320 wide client area although y = 6 is within it; the up entry still
       // arrives with its coordinates unclamped.
       return std::vector{MouseButtonEvent(f, true, SDL_BUTTON_LEFT, 3, 4),
                          MouseButtonEvent(f, false, SDL_BUTTON_LEFT, 400, 6)};
     },
     "downL(3,4) upL(400,6)"},
    {"release without a press: no click",
     [](const Form& f) { return std::vector{MouseButtonEvent(f, false, SDL_BUTTON_LEFT, 1, 1)}; },
     "upL(1,1)"},
    {"right and middle buttons: no click",
     [](const Form& f) {
       // The middle button is pressed and never released, hence no upM entry.
       return std::vector{MouseButtonEvent(f, true, SDL_BUTTON_RIGHT, 1, 2),
                          MouseButtonEvent(f, false, SDL_BUTTON_RIGHT, 1, 2),
                          MouseButtonEvent(f, true, SDL_BUTTON_MIDDLE, 7, 8)};
     },
     "downR(1,2) upR(1,2) downM(7,8)"},
    {"one click per press",
     [](const Form& f) {
       // The first release uses up the press, so the second one yields an up entry without a
       // click.
       return std::vector{MouseButtonEvent(f, true, SDL_BUTTON_LEFT, 1, 1),
                          MouseButtonEvent(f, false, SDL_BUTTON_LEFT, 1, 1),
                          MouseButtonEvent(f, false, SDL_BUTTON_LEFT, 1, 1)};
     },
     "downL(1,1) click upL(1,1) upL(1,1)"},
    {"mouse move with client coordinates",
     [](const Form& f) { return std::vector{MouseMoveEvent(f, 12, 34)}; }, "move(12,34)"},
    {"text as single-byte characters, Latin-1 kept, wider code points skipped",
     [](const Form& f) {
       // 0x41 is 65; C3 A9 decodes to U+00E9, which is 233 and fits one byte; E2 82 AC decodes to
       // U+20AC, above 255, and is dropped; b is 98. The literal is split because a b directly
       // after \xAC would be read as another hex digit.
       return std::vector{TextEvent(f,
                                    "A\xC3\xA9\xE2\x82\xAC"
                                    "b")};
     },
     "key65 key233 key98"},
    {"malformed text: stray, truncated and overlong sequences are skipped",
     [](const Form& f) {
       // 0x80 is a continuation byte with no lead and is dropped. C3 lacks its continuation, so it
       // goes but the b after it must survive. C0 80 is an overlong form of zero and yields
       // nothing. That leaves a, b and c: 97, 98, 99.
       return std::vector{TextEvent(f,
                                    "\x80"
                                    "a\xC3"
                                    "b\xC0\x80"
                                    "c")};
     },
     "key97 key98 key99"},
    {"Enter, Backspace and Escape as control characters, other keys as nothing",
     [](const Form& f) {
       // Both Enter keys give 13. SDLK_a gives nothing here because printable characters arrive as
       // text events; reporting the key as well would double each typed letter.
       return std::vector{KeyDownEvent(f, SDLK_RETURN),    KeyDownEvent(f, SDLK_KP_ENTER),
                          KeyDownEvent(f, SDLK_BACKSPACE), KeyDownEvent(f, SDLK_ESCAPE),
                          KeyDownEvent(f, SDLK_a),         KeyDownEvent(f, SDLK_LEFT)};
     },
     "key13 key13 key8 key27"},
    {"focus changes and resizes",
     [](const Form& f) {
       return std::vector{WindowEvent(f, SDL_WINDOWEVENT_FOCUS_GAINED),
                          WindowEvent(f, SDL_WINDOWEVENT_FOCUS_LOST),
                          WindowEvent(f, SDL_WINDOWEVENT_SIZE_CHANGED)};
     },
     "focus blur resize"},
};

TEST(ApplicationTest, PushedEventsReachTheirFormsHandlers) {
  for (const EventCase& c : kEventCases) {
    RecordingForm recording;
    // A second live form that must stay silent, which shows that events are routed by window id
    // and not sent to every form.
    RecordingForm other;
    // Pushed after both forms exist, since the recorder's constructor runs ProcessMessages and
    // would consume the events early.
    Push(c.events(recording.form));
    EXPECT_TRUE(Application::Instance().ProcessMessages());
    EXPECT_EQ(recording.log, c.expected) << c.name;
    EXPECT_EQ(other.log, "") << c.name;
  }
}

TEST(ApplicationTest, ProcessMessagesDrainsEveryPendingEvent) {
  RecordingForm recording;
  Push({MouseMoveEvent(recording.form, 1, 1), MouseMoveEvent(recording.form, 2, 2),
        MouseMoveEvent(recording.form, 3, 3)});
  Application::Instance().ProcessMessages();
  EXPECT_EQ(recording.log, "move(1,1) move(2,2) move(3,3)");
  SDL_Event event;
  // Asks SDL itself: 0 means the queue is empty, so one ProcessMessages call took all three
  // events.
  EXPECT_EQ(SDL_PollEvent(&event), 0);
}

TEST(ApplicationTest, EventsOfAFreedFormAreDropped) {
  auto recording = std::make_unique<RecordingForm>();
  Push({MouseMoveEvent(recording->form, 1, 1)});
  // The queued event now names a window that is gone. Its handler captured the destroyed recorder,
  // so the lookup by id must find no form and must not reach that handler.
  recording.reset();
  EXPECT_TRUE(Application::Instance().ProcessMessages());
}

TEST(ApplicationTest, ExeDirIsTheFolderOfTheRunningProgram) {
  const std::string folder = Application::Instance().ExeDir();
  EXPECT_NE(folder.back(), '/');
  // Looks for the test program's own file, so the name here has to match the one the build gives
  // the program.
  EXPECT_TRUE(std::filesystem::exists(folder + "/test_Platform_Application")) << folder;
}

TEST(ApplicationTest, DisplayModesDescribeThePrimaryDisplay) {
  const std::vector<Platform::DisplayMode> modes = Platform::ListDisplayModes();
  ASSERT_FALSE(modes.empty());
  const Platform::DisplayMode current = Platform::CurrentDisplayMode();
  EXPECT_GT(current.width, 0);
  EXPECT_GT(current.height, 0);
  EXPECT_EQ(current.bitsPerPixel, 32);
  bool listed = false;
  for (const Platform::DisplayMode& mode : modes) {
    EXPECT_GT(mode.width, 0);
    EXPECT_GT(mode.height, 0);
    // All three fields must agree in the same entry; width and height matching at another depth
    // does not count.
    listed = listed || (mode.width == current.width && mode.height == current.height &&
                        mode.bitsPerPixel == current.bitsPerPixel);
  }
  EXPECT_TRUE(listed);
}

// Asked for standard error (as every test program and the headless runner ask), a box never
// waits for a click, on a real display too; without a display it falls back there anyway.
TEST(ApplicationTest, MessageBoxWritesToStandardErrorWhenAskedOrWithoutADisplay) {
  // SDL names no video driver until its video part is initialised, so the application is brought
  // up before the driver is asked for.
  Application::Instance();
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const bool headless = driver == "offscreen" || driver == "dummy";
  const char* asked = std::getenv("ZINDAR_MESSAGE_BOXES");
  // Copied before the loop, because setenv may invalidate the pointer that getenv returned.
  const std::string kept = asked != nullptr ? asked : "";
  for (const char* boxes : {"stderr", ""}) {
    if (*boxes == '\0' && !headless) continue;  // a real box would wait for a click
    setenv("ZINDAR_MESSAGE_BOXES", boxes, 1);
    testing::internal::CaptureStderr();
    const bool answer = Platform::ShowMessageBox(
        "Caption", "Some text", Platform::MessageKind::Error, Platform::MessageButtons::OkCancel);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Caption: Some text\n") << boxes;
    // Nobody can press a button here, so the box answers true, even with a Cancel button on offer.
    EXPECT_TRUE(answer) << boxes;
  }
  // An unset variable differs from an empty one, so it is removed again if it was not there
  // before.
  if (asked != nullptr) setenv("ZINDAR_MESSAGE_BOXES", kept.c_str(), 1);
  else unsetenv("ZINDAR_MESSAGE_BOXES");
}

// Terminating is for good, so every scenario that terminates runs in a process of its own; the
// child's exit code says whether its expectations held.
class ApplicationLoopTest : public testing::Test {
 protected:
  // In this style the child starts the test program afresh instead of continuing from a bare fork,
  // so it does not inherit the singleton, windows or threads of the parent.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Both moves must already be in the first snapshot; an idle call between them would have seen
// "move(1,1)" alone. The exit code also covers ProcessMessages returning false once the
// application has terminated.
TEST_F(ApplicationLoopTest, RunDrainsEventsBeforeEachIdleCallAndReturnsAfterTerminate) {
  EXPECT_EXIT(
      {
        RecordingForm recording;
        Push({MouseMoveEvent(recording.form, 1, 1), MouseMoveEvent(recording.form, 2, 2)});
        std::vector<std::string> logAtIdle;
        Application::Instance().OnIdle = [&] {
          logAtIdle.push_back(recording.log);
          // Exactly three snapshots are expected, so Run must not call OnIdle again after this.
          if (logAtIdle.size() == 3) Application::Instance().Terminate();
          return false;
        };
        Application::Instance().Run();
        const bool drained = logAtIdle == std::vector<std::string>(3, "move(1,1) move(2,2)");
        std::exit(drained && !Application::Instance().ProcessMessages() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// The timer ends the loop while it waits. A loop that kept turning instead of waiting would call
// OnIdle more than once, and the count of 1 would not hold.
TEST_F(ApplicationLoopTest, RunWaitsForTheNextMessageOnlyWhenIdleIsDone) {
  EXPECT_EXIT(
      {
        int idleCalls = 0;
        Application::Instance().OnIdle = [&] {
          ++idleCalls;
          return true;
        };
        Platform::WindowTimer stop(1, [] { Application::Instance().Terminate(); });
        Application::Instance().Run();
        std::exit(idleCalls == 1 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// A source that counts the turns it was served in and ends the loop after a number of them.
class CountingSource : public Platform::EventSource {
 public:
  explicit CountingSource(int turns) : turns_(turns) {}
  bool DispatchPending() override {
    // The count rises before the comparison, so with 20 turns the twentieth call terminates;
    // equality keeps later calls from terminating again.
    if (++served == turns_) Application::Instance().Terminate();
    return false;
  }
  int served = 0;

 private:
  int turns_;
};

// Idle calls one and two ask for another turn at once, and from the third on the loop may wait.
// Both counts must still end at 20, so waiting turns serve the source and call OnIdle as well. The
// source lives on the stack and is registered by pointer, so it is removed before its count is
// checked once more: a further ProcessMessages must leave it at 20.
TEST_F(ApplicationLoopTest, EventSourcesAreServedEveryTurnAndWhileTheLoopWaits) {
  EXPECT_EXIT(
      {
        CountingSource source(20);
        int idleCalls = 0;
        Application::Instance().AddEventSource(&source);
        Application::Instance().OnIdle = [&] {
          ++idleCalls;
          return idleCalls >= 3;  // then the loop waits, and only the source ends it
        };
        Application::Instance().Run();
        Application::Instance().RemoveEventSource(&source);
        const int servedBeforeRemoval = source.served;
        Application::Instance().ProcessMessages();
        std::exit(servedBeforeRemoval == 20 && source.served == 20 && idleCalls == 20 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// Nothing here calls Terminate, so Run returning at all shows that the close event ended the loop,
// after OnClose was logged.
TEST_F(ApplicationLoopTest, ClosingAWindowEndsTheApplication) {
  EXPECT_EXIT(
      {
        RecordingForm recording;
        Push({WindowEvent(recording.form, SDL_WINDOWEVENT_CLOSE)});
        Application::Instance().Run();
        std::exit(recording.log == "close" ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// SDL_QUIT names no window, and no form exists here. The singleton is created before the push so
// that SDL is up when the event is queued.
TEST_F(ApplicationLoopTest, QuitEventEndsTheApplication) {
  EXPECT_EXIT(
      {
        Application::Instance();
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        Application::Instance().Run();
        std::exit(Application::Instance().Terminated() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// A source that fails the first time it is served.
class FailingSource : public Platform::EventSource {
 public:
  bool DispatchPending() override {
    // The count rises before the throw, so the failing call is included and a second call gets
    // past this line.
    if (++served == 1) throw std::runtime_error("Socket handler failed");
    return false;
  }
  int served = 0;
};

// A served count of 2 means the source stayed registered after throwing, and the non-empty log
// means the queued move was not lost. The first call still returns true, as a failure is not a
// termination. The expected standard error is the title, a colon and the exception's text.
TEST_F(ApplicationLoopTest, AnExceptionWhileMessagesRunIsShownAndTheCallerGoesOn) {
  EXPECT_EXIT(
      {
        Application::Instance().SetTitle("Zindar");
        RecordingForm recording;
        Push({MouseMoveEvent(recording.form, 1, 1)});
        FailingSource source;
        Application::Instance().AddEventSource(&source);
        const bool going = Application::Instance().ProcessMessages();  // returns, not throws
        Application::Instance().ProcessMessages();
        Application::Instance().RemoveEventSource(&source);
        std::exit(going && source.served == 2 && !recording.log.empty() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "Zindar: Socket handler failed");
}

// Replaces the recorder's own OnShow with one that throws. The window must be visible afterwards,
// so the failure does not undo the showing.
TEST_F(ApplicationLoopTest, AnExceptionOutOfTheFirstShowIsShownAndShowReturns) {
  EXPECT_EXIT(
      {
        Application::Instance().SetTitle("Zindar");
        RecordingForm recording;
        recording.form.OnShow = [] { throw std::runtime_error("Start-up failed"); };
        recording.form.Show();  // returns, not throws
        const bool visible = !(SDL_GetWindowFlags(Platform::SdlWindowOf(recording.form.Handle())) &
                               SDL_WINDOW_HIDDEN);
        std::exit(visible ? 0 : 1);
      },
      testing::ExitedWithCode(0), "Zindar: Start-up failed");
}

TEST_F(ApplicationLoopTest, AnExceptionInTheLoopIsShownAndTheLoopGoesOn) {
  EXPECT_EXIT(
      {
        Application::Instance().SetTitle("Zindar");
        int idleCalls = 0;
        Application::Instance().OnIdle = [&]() -> bool {
          // The first idle call fails after counting itself; the second can happen only if the
          // loop survived, and it ends the run with a count of 2.
          if (++idleCalls == 1) throw std::runtime_error("Something failed");
          Application::Instance().Terminate();
          return false;
        };
        Application::Instance().Run();
        std::exit(idleCalls == 2 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "Zindar: Something failed");
}

}  // namespace
