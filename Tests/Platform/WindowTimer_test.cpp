/*
 * Checks timers driven by the application's message loop against the real SDL clock. A timer's
 * handler runs inside ProcessMessages on the calling thread, so the tick counters need no locking,
 * and a tick appears only after the loop has been pumped. Delays without pumping let periods pass
 * unserved.
 */
#include "Platform/App/WindowTimer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "Platform/App/Application.h"

namespace {

using Platform::Application;
using Platform::WindowTimer;

// Runs the loop's pending work until `done` holds, for at most about two seconds.
template <class Condition>
void ProcessUntil(Condition done) {
  // Running out of turns is not reported here; the caller's expectation on its counter fails
  // instead.
  for (int wait = 0; wait < 2000 && !done(); ++wait) {
    Application::Instance().ProcessMessages();
    SDL_Delay(1);
  }
}

TEST(WindowTimerTest, IntervalsBelowTheMinimumAreRaisedToIt) {
  const struct {
    std::uint32_t asked, interval;
  } cases[] = {{0, 10}, {1, 10}, {10, 10}, {11, 11}, {1000, 1000}};
  for (const auto& c : cases) {
    // The null handler is never due to be called: the temporary timer is gone before any loop
    // turn.
    EXPECT_EQ(WindowTimer(c.asked, nullptr).Interval(), c.interval) << c.asked;
  }
}

TEST(WindowTimerTest, RunsFromTheLoopOnceDue) {
  int ticks = 0;
  WindowTimer timer(10, [&] { ++ticks; });
  EXPECT_FALSE(timer.RunIfDue(timer.DueAt() - 1));
  ProcessUntil([&] { return ticks == 3; });
  EXPECT_EQ(ticks, 3);
}

TEST(WindowTimerTest, MissedPeriodsAreNotMadeUp) {
  int ticks = 0;
  WindowTimer timer(10, [&] { ++ticks; });
  // Sixty milliseconds cover several 10 ms periods, yet the one loop turn below must give one
  // tick.
  SDL_Delay(60);
  Application::Instance().ProcessMessages();
  EXPECT_EQ(ticks, 1);
  // The next run is one interval after this one, not at the next period missed meanwhile.
  EXPECT_GT(timer.DueAt() + timer.Interval(), SDL_GetTicks64());
}

TEST(WindowTimerTest, AHandlerMayFreeItsOwnTimerAndStartOthers) {
  int firstTicks = 0;
  int secondTicks = 0;
  std::unique_ptr<WindowTimer> first;
  std::unique_ptr<WindowTimer> second;
  first = std::make_unique<WindowTimer>(10, [&] {
    ++firstTicks;
    second = std::make_unique<WindowTimer>(10, [&] { ++secondTicks; });
    // Comes last because it frees the timer whose handler is still running; no capture may be used
    // afterwards.
    first.reset();
  });
  ProcessUntil([&] { return secondTicks == 2; });
  EXPECT_EQ(firstTicks, 1);
  EXPECT_EQ(secondTicks, 2);
  EXPECT_FALSE(first);
}

TEST(WindowTimerTest, AFreedTimerNeverRuns) {
  int ticks = 0;
  auto timer = std::make_unique<WindowTimer>(10, [&] { ++ticks; });
  timer.reset();
  SDL_Delay(20);
  Application::Instance().ProcessMessages();
  EXPECT_EQ(ticks, 0);
}

TEST(WindowTimerTest, ADisabledTimerWaitsUntilEnabledAgain) {
  int ticks = 0;
  WindowTimer timer(
      10, [&] { ++ticks; }, false);
  EXPECT_FALSE(timer.Enabled());
  SDL_Delay(20);
  Application::Instance().ProcessMessages();
  // Even a time a full second past due is refused while disabled.
  EXPECT_FALSE(timer.RunIfDue(timer.DueAt() + 1000));
  EXPECT_EQ(ticks, 0);
  timer.SetEnabled(true);
  // Nine, not ten, allows the clock to advance a millisecond between the two calls.
  EXPECT_GE(timer.DueAt(), SDL_GetTicks64() + 9) << "a new interval from now";
  ProcessUntil([&] { return ticks == 2; });
  EXPECT_EQ(ticks, 2);
  timer.SetEnabled(false);
  SDL_Delay(20);
  Application::Instance().ProcessMessages();
  EXPECT_EQ(ticks, 2);
}

}  // namespace
