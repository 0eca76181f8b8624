#include "Framework/SarvoTimer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "Platform/App/Application.h"

namespace {

using Platform::Application;

// A clock of milliseconds that moves only when told to, counting its readings.
struct FakeClock {
  std::int64_t now = 0;
  int readings = 0;
  TSarvoClock Clock() {
    return {[this] {
              ++readings;
              return now;
            },
            1000};
  }
};

struct Frame {
  std::int64_t at;
  float delta;
  float frameTime;
};

class SarvoTimerTest : public testing::Test {
 protected:
  SarvoTimerTest() { Application::Instance().OnIdle = nullptr; }
  ~SarvoTimerTest() override { Application::Instance().OnIdle = nullptr; }

  // Ticks `count` times, moving the clock on by `step` before each tick.
  void TickEvery(std::int64_t step, int count) {
    for (int i = 0; i < count; ++i) {
      clock.now += step;
      timer->Tick();
    }
  }

  // A running timer recording its frames, with the cap off unless a case sets one.
  void Start(int minFPS, int maxFPS, int targetFPS = 0) {
    timer->OnTimer = [this](TSarvoTimer& sender) {
      EXPECT_EQ(&sender, timer.get());
      frames.push_back({clock.now, sender.Delta(), sender.FrameTime()});
    };
    timer->SetMinFPS(minFPS);
    timer->SetMaxFPS(maxFPS);
    timer->SetTargetFPS(targetFPS);
    timer->SetEnabled(true);
  }

  // Makes the timer anew after installing an idle handler for it to find and chain.
  void RemakeAfterAnIdleHandler() {
    timer.reset();
    Application::Instance().OnIdle = [this] {
      ++chainedCalls;
      return chainedAnswer;
    };
    timer = std::make_unique<TSarvoTimer>(clock.Clock());
  }

  int chainedCalls = 0;
  bool chainedAnswer = false;
  FakeClock clock;
  std::unique_ptr<TSarvoTimer> timer = std::make_unique<TSarvoTimer>(clock.Clock());
  std::vector<Frame> frames;
};

TEST_F(SarvoTimerTest, StartsStoppedWithItsDefaults) {
  EXPECT_FALSE(timer->Enabled());
  EXPECT_EQ(timer->TargetFPS(), 0);
  EXPECT_EQ(timer->MinFPS(), 10);
  EXPECT_EQ(timer->MaxFPS(), 120);
  EXPECT_EQ(timer->FPSWarningFrames(), 10);
  EXPECT_FALSE(timer->LossyMode());
  EXPECT_FALSE(Application::Instance().OnIdle);
}

TEST_F(SarvoTimerTest, OverlongFramesAreCutToOneMinimumFrame) {
  struct CutCase {
    int minFPS;
    std::int64_t stall;
    float delta;
  };
  const CutCase cases[] = {
      {10, 50, 0.05f},  {10, 100, 0.1f}, {10, 101, 0.1f},  {10, 2000, 0.1f},
      {4, 2000, 0.25f}, {0, 2000, 2.0f}, {-3, 2000, 2.0f},  // 0 or less: no cut
  };
  for (const CutCase& c : cases) {
    frames.clear();
    Start(10, 0);
    timer->SetMinFPS(c.minFPS);
    TickEvery(c.stall, 1);
    TickEvery(5, 1);  // the time cut off is lost, not carried into the next frame
    ASSERT_EQ(frames.size(), 2u) << c.minFPS << " " << c.stall;
    EXPECT_FLOAT_EQ(frames[0].delta, c.delta) << c.minFPS << " " << c.stall;
    EXPECT_FLOAT_EQ(frames[0].frameTime, c.delta);
    EXPECT_FLOAT_EQ(frames[1].delta, 0.005f);
    timer->SetEnabled(false);
  }
}

TEST_F(SarvoTimerTest, FPSCountsTheFramesOfTheLastClosedOneSecondWindow) {
  Start(10, 0);
  TickEvery(10, 99);  // t = 10 .. 990: the first window is still open
  EXPECT_EQ(frames.size(), 99u);
  EXPECT_EQ(timer->FPS(), 0);
  TickEvery(10, 1);  // t = 1000 closes it; this frame counts towards the next window
  EXPECT_EQ(timer->FPS(), 99);
  TickEvery(10, 99);
  EXPECT_EQ(timer->FPS(), 99);
  TickEvery(10, 1);  // t = 2000
  EXPECT_EQ(timer->FPS(), 100);
  TickEvery(40, 25);  // t = 3000: a slower second
  EXPECT_EQ(timer->FPS(), 25);
}

TEST_F(SarvoTimerTest, EnablingStartsTheFrameAndTheWindowAnew) {
  Start(10, 0);
  TickEvery(10, 100);
  EXPECT_EQ(timer->FPS(), 99);
  timer->SetEnabled(false);
  clock.now += 5000;
  timer->SetEnabled(true);
  EXPECT_EQ(timer->FPS(), 0);
  TickEvery(20, 1);
  EXPECT_FLOAT_EQ(frames.back().delta, 0.02f);
  EXPECT_EQ(timer->FPS(), 0);
}

TEST_F(SarvoTimerTest, MaxFPSCapsHowOftenFramesFire) {
  struct CapCase {
    int maxFPS;
    std::int64_t step;
    std::vector<std::int64_t> firedAt;  // within the first 10 ticks
  };
  const std::vector<CapCase> cases = {
      {0, 3, {3, 6, 9, 12, 15, 18, 21, 24, 27, 30}},  // no cap: every tick fires
      {100, 3, {12, 24}},                             // at least 10 ms apart
      {100, 5, {10, 20, 30, 40, 50}},
      {999, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},  // 1000 div 999 = one tick
  };
  for (const CapCase& c : cases) {
    frames.clear();
    clock.now = 0;
    Start(10, c.maxFPS);
    TickEvery(c.step, 10);
    std::vector<std::int64_t> firedAt;
    for (const Frame& frame : frames) firedAt.push_back(frame.at);
    EXPECT_EQ(firedAt, c.firedAt) << c.maxFPS;
    if (!frames.empty()) {
      EXPECT_FLOAT_EQ(frames.back().delta, firedAt[0] / 1000.0f);
    }
    timer->SetEnabled(false);
  }
}

TEST_F(SarvoTimerTest, ANegativeMaxFPSKeepsTheLastCap) {
  Start(10, 100);
  timer->SetMaxFPS(-1);
  TickEvery(4, 5);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].at, 12);
}

TEST_F(SarvoTimerTest, TargetFPSPacesFramesAndGivesDeltaInTargetFrames) {
  Start(10, 999, 50);  // one target frame: 20 ms
  TickEvery(7, 6);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].at, 21);
  EXPECT_FLOAT_EQ(frames[0].delta, 21.0f / 20.0f);
  EXPECT_FLOAT_EQ(frames[0].frameTime, 0.021f);
  EXPECT_EQ(frames[1].at, 42);
}

// A cap or target below MinFPS: every frame is overlong, yet frames must keep coming, at the rate
// asked for, each cut to one MinFPS frame.
TEST_F(SarvoTimerTest, RatesBelowMinFPSStillFireFrames) {
  struct SlowCase {
    int maxFPS;
    int targetFPS;
    std::vector<std::int64_t> firedAt;
    float delta;
  };
  const std::vector<SlowCase> cases = {
      {5, 0, {200, 400, 600}, 0.1f},  // cap 200 ms, cut 100 ms
      {999, 4, {250, 500}, 0.4f},     // 100 ms of a 250 ms target frame
      {2, 4, {500}, 0.4f},            // the slower of cap and target decides
  };
  for (const SlowCase& c : cases) {
    frames.clear();
    clock.now = 0;
    Start(10, c.maxFPS, c.targetFPS);
    TickEvery(50, 12);
    std::vector<std::int64_t> firedAt;
    for (const Frame& frame : frames) firedAt.push_back(frame.at);
    EXPECT_EQ(firedAt, c.firedAt) << c.maxFPS << " " << c.targetFPS;
    for (const Frame& frame : frames) {
      EXPECT_FLOAT_EQ(frame.delta, c.delta);
      EXPECT_FLOAT_EQ(frame.frameTime, 0.1f);
    }
    timer->SetEnabled(false);
    timer->SetTargetFPS(0);
  }
}

TEST_F(SarvoTimerTest, FPSWarningFollowsConsecutiveSlowChecks) {
  struct WarningCase {
    int warningFrames;
    int minFPS;
    std::vector<std::int64_t> steps;
    std::vector<bool> warning;
  };
  const std::vector<WarningCase> cases = {
      {3, 10, {150, 150, 150, 150, 5, 150}, {false, false, true, true, false, false}},
      {1, 10, {150, 5, 150}, {true, false, true}},
      {0, 10, {150}, {true}},
      {1, 0, {150, 5000}, {false, false}},  // no MinFPS: nothing is slow
  };
  for (const WarningCase& c : cases) {
    Start(c.minFPS, 0);
    timer->SetFPSWarningFrames(c.warningFrames);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      TickEvery(c.steps[i], 1);
      EXPECT_EQ(timer->FPSWarning(), c.warning[i]) << c.warningFrames << " check " << i;
    }
    timer->SetEnabled(false);
    timer->SetFPSWarningFrames(99);  // lowers the warning and its count for the next case
    EXPECT_FALSE(timer->FPSWarning());
  }
}

TEST_F(SarvoTimerTest, ADisabledTimerFiresNothingAndReadsNoClock) {
  Start(10, 0);
  timer->SetEnabled(false);
  const int readings = clock.readings;
  clock.now += 500;
  EXPECT_TRUE(timer->Tick());
  EXPECT_TRUE(frames.empty());
  EXPECT_EQ(clock.readings, readings);
  EXPECT_FALSE(Application::Instance().OnIdle);
}

TEST_F(SarvoTimerTest, TicksFromTheApplicationsIdleHandlerOnlyWhileRunningWithAHandler) {
  timer->SetEnabled(true);  // before OnTimer is assigned: nothing is installed
  EXPECT_FALSE(Application::Instance().OnIdle);
  Start(10, 0);  // assigning OnTimer and setting rates installs nothing either
  EXPECT_FALSE(Application::Instance().OnIdle);
  timer->SetTargetFPS(1);
  timer->SetTargetFPS(0);  // a change of the target rate installs the tick
  ASSERT_TRUE(Application::Instance().OnIdle);
  clock.now += 10;
  EXPECT_FALSE(Application::Instance().OnIdle());  // idling is never done while it runs
  EXPECT_EQ(frames.size(), 1u);
  timer->SetEnabled(false);
  EXPECT_FALSE(Application::Instance().OnIdle);
}

TEST_F(SarvoTimerTest, ChainsTheIdleHandlerItFoundAndDropsItWhenFreed) {
  RemakeAfterAnIdleHandler();
  Start(10, 100);
  TickEvery(1, 3);  // no frame is due, the chained handler runs all the same
  EXPECT_EQ(chainedCalls, 3);
  EXPECT_TRUE(frames.empty());
  EXPECT_FALSE(timer->Tick());
  chainedAnswer = true;  // the chained handler has the last word on "done"
  EXPECT_TRUE(timer->Tick());
  timer.reset();
  EXPECT_FALSE(Application::Instance().OnIdle);
}

TEST_F(SarvoTimerTest, AFailingFrameLeavesTheTickAndTheNextTickTriesAgain) {
  RemakeAfterAnIdleHandler();
  Start(10, 0);
  timer->OnTimer = [](TSarvoTimer&) { throw std::runtime_error("frame failed"); };
  clock.now += 30;
  EXPECT_THROW(timer->Tick(), std::runtime_error);
  EXPECT_EQ(chainedCalls, 0);
  timer->OnTimer = [this](TSarvoTimer& sender) {
    frames.push_back({clock.now, sender.Delta(), sender.FrameTime()});
  };
  TickEvery(20, 1);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_FLOAT_EQ(frames[0].delta, 0.05f);  // the failed frame's time is still counted
}

TEST_F(SarvoTimerTest, AFixedStepClockFiresOneFramePerTickWithThatStep) {
  for (int framesPerSecond : {60, 50, 30, 1000}) {
    frames.clear();
    Start(10, 999);
    timer->SetClock(TSarvoClock::FixedStep(framesPerSecond));
    for (int i = 0; i < 200; ++i) timer->Tick();
    ASSERT_EQ(frames.size(), 200u) << framesPerSecond;
    for (const Frame& frame : frames) {
      ASSERT_EQ(frame.delta, 1.0f / framesPerSecond) << framesPerSecond;
    }
    timer->SetEnabled(false);
  }
}

TEST_F(SarvoTimerTest, LossyModeWithoutATargetRateTicksNothing) {
  Start(10, 0);
  timer->SetLossyMode(true);
  EXPECT_FALSE(Application::Instance().OnIdle);
  for (int i = 0; i < 30; ++i) {
    clock.now += 10;
    Application::Instance().ProcessMessages();
    SDL_Delay(1);
  }
  EXPECT_TRUE(frames.empty());
}

// Lossy frames come from a real window timer, so this waits (briefly) for them to arrive.
TEST_F(SarvoTimerTest, LossyModeFiresFromAWindowTimerWithoutRateTests) {
  Start(10, 999, 100);  // a 10 ms window timer; a target frame is 10 ticks
  timer->SetLossyMode(true);
  EXPECT_FALSE(Application::Instance().OnIdle);
  const std::int64_t steps[] = {3, 250};  // too short for the cap, too long for the cut
  for (std::int64_t step : steps) {
    clock.now += step;
    const size_t before = frames.size();
    for (int wait = 0; wait < 2000 && frames.size() == before; ++wait) {
      Application::Instance().ProcessMessages();
      SDL_Delay(1);
    }
    ASSERT_EQ(frames.size(), before + 1);
    EXPECT_FLOAT_EQ(frames.back().delta, step / 10.0f);
    EXPECT_FLOAT_EQ(frames.back().frameTime, step / 1000.0f);
  }
  timer->SetLossyMode(false);  // back to idle ticking
  EXPECT_TRUE(Application::Instance().OnIdle);
}

TEST_F(SarvoTimerTest, ALossyFrameThatFailsIsShownAndTickingGoesOn) {
  if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "real box";
  Application::Instance().SetTitle("Zindar");
  int calls = 0;
  Start(10, 0, 100);
  timer->OnTimer = [&](TSarvoTimer&) {
    if (++calls == 1) throw std::runtime_error("lossy frame failed");
  };
  timer->SetLossyMode(true);
  testing::internal::CaptureStderr();
  for (int wait = 0; wait < 2000 && calls < 2; ++wait) {
    Application::Instance().ProcessMessages();
    SDL_Delay(1);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Zindar: lossy frame failed\n");
  EXPECT_EQ(calls, 2);
}

}  // namespace
