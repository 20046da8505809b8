#include <gtest/gtest.h>

#include "inputScreen.h"
#include "support/programFixture.h"

namespace ui {
namespace {
// Apart from the names of the test files this one may be compiled with.
namespace terminationTest {

using inputTest::InputScreen;

int terminations = 0;
int ticks = 0;
sim::TestMachine* testMachine = nullptr;
void countTermination() { ++terminations; }
void countTick() { ++ticks; }

// A handler whose own polls meet a second request, as an exit routine that
// shows something while it closes down would.
void pollingTermination() {
  ++terminations;
  testMachine->requestTermination();
  keyAvailable();
  pollMouse();
}

TEST(TerminationHandler, RunsOncePerRequestFromAnyPoll) {
  InputScreen s;
  testMachine = &s.machine;
  initMouse();
  terminations = 0;
  ticks = 0;
  setTickHandler(countTick);
  setTickSuppressed(true);

  s.machine.requestTermination();
  keyAvailable();
  EXPECT_EQ(terminations, 0) << "no handler yet: the request waits for one";
  setTerminationHandler(countTermination);
  pollMouse();
  EXPECT_EQ(terminations, 1) << "the waiting request, taken by a mouse poll while ticks are suppressed";
  keyAvailable();
  pollMouse();
  EXPECT_EQ(terminations, 1) << "one request, one call";

  s.machine.requestTermination();
  keyAvailable();
  EXPECT_EQ(terminations, 2) << "a key poll takes the next request";
  EXPECT_EQ(ticks, 0);

  setTerminationHandler(pollingTermination);
  terminations = 0;
  s.machine.requestTermination();
  keyAvailable();
  EXPECT_EQ(terminations, 1) << "not re-entered from the handler's own polls";
  keyAvailable();
  EXPECT_EQ(terminations, 1) << "the request that came while it ran was dropped";
}

void endInOrder() { pc::exitProcess(0); }

// A program that only polls the keyboard, as a dialog waiting for a key does.
void pollingProgram() {
  for (;;) keyAvailable();
}

class TerminationRunTest : public support::ProgramFixture {};

TEST_F(TerminationRunTest, ARequestEndsAProgramThatPollsThroughItsHandler) {
  machine();
  Input input;
  setTerminationHandler(endInOrder);
  sim::Driver& d = startProgram(pollingProgram);
  d.advanceTicks(5);
  EXPECT_FALSE(d.ended());
  machine().requestTermination();
  d.runUntilIdle();
  EXPECT_TRUE(d.ended());
  EXPECT_EQ(d.exitCode(), 0);
}

}  // namespace terminationTest
}  // namespace
}  // namespace ui
