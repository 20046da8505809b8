#include <gtest/gtest.h>

#include "inputScreen.h"
#include "support/programFixture.h"

namespace ui {
namespace {

using inputTest::InputScreen;

int calls = 0;
void countCall() { ++calls; }

int ticksNow() { return static_cast<int>(pc::biosTicks()); }

TEST(BackgroundHook, RunsTheHandlerAtMostOncePerTick) {
  InputScreen s;
  calls = 0;
  runBackgroundHook();
  EXPECT_EQ(calls, 0) << "no handler registered";
  setTickHandler(countCall);
  InputScreen::waitForTick(ticksNow() + 1);
  // Both polls run the hook, with or without a mouse.
  keyAvailable();
  pollMouse();
  keyAvailable();
  EXPECT_EQ(calls, 1);
  InputScreen::waitForTick(ticksNow() + 1);
  pollMouse();
  EXPECT_EQ(calls, 2);
  // Ten ticks without a poll give one call, not ten.
  InputScreen::waitForTick(ticksNow() + 10);
  keyAvailable();
  keyAvailable();
  EXPECT_EQ(calls, 3);
}

TEST(BackgroundHook, SuppressedTicksAreDropped) {
  InputScreen s;
  calls = 0;
  setTickHandler(countCall);
  setTickSuppressed(true);
  EXPECT_TRUE(tickSuppressed());
  for (int i = 0; i < 5; ++i) {
    InputScreen::waitForTick(ticksNow() + 1);
    keyAvailable();
  }
  EXPECT_EQ(calls, 0);
  setTickSuppressed(false);
  keyAvailable();
  EXPECT_EQ(calls, 0) << "the ticks seen while suppressed are not made up";
  InputScreen::waitForTick(ticksNow() + 1);
  keyAvailable();
  EXPECT_EQ(calls, 1);
}

// A handler that takes three ticks itself.
void slowHandler() {
  ++calls;
  InputScreen::waitForTick(ticksNow() + 3);
}

TEST(BackgroundHook, TicksPassingInsideTheHandlerAreNotMadeUp) {
  InputScreen s;
  calls = 0;
  setTickHandler(slowHandler);
  InputScreen::waitForTick(ticksNow() + 1);
  keyAvailable();
  keyAvailable();
  EXPECT_EQ(calls, 1);
}

// A program that only polls the keyboard, as a dialog waiting for a key does.
void pollingProgram() {
  for (;;) keyAvailable();
}

class TickRunnerTest : public support::ProgramFixture {};

TEST_F(TickRunnerTest, PollingLoopRunsTheHandlerOncePerTick) {
  machine();
  Input input;
  calls = 0;
  setTickHandler(countCall);
  sim::Driver& d = startProgram(pollingProgram);
  int before = calls;
  d.advanceTicks(20);
  EXPECT_EQ(calls - before, 20);

  setTickSuppressed(true);
  before = calls;
  d.advanceTicks(20);
  EXPECT_EQ(calls, before);

  setTickSuppressed(false);
  before = calls;
  d.advanceTicks(5);
  EXPECT_EQ(calls - before, 5);
}

}  // namespace
}  // namespace ui
