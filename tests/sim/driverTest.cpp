/*
 * Tests the driver that runs a program on a simulated machine and hands control back when the
 * program polls with nothing left to do. A test starts a program, acts on it with keys, the mouse
 * or the passing of time, and then compares the log, tick count, clock or exit code. Tests that go
 * through a table of programs or inputs build a new machine, program and driver for each case, so
 * nothing carries over. The later tests cover how a run ends: by exit code, return, exception,
 * destruction of the driver or the run limit.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/keyboard.h"
#include "pc/time.h"
#include "sim/driver.h"
#include "support/fakeProgram.h"
#include "support/programFixture.h"

namespace sim {
namespace {

using Log = std::vector<std::string>;

class DriverTest : public support::ProgramFixture {
 protected:
  Driver& start() { return startProgram(program.entry()); }
  // What the program logged after "started".
  Log logged() const { return Log(program.log.begin() + 1, program.log.end()); }

  // Its log must hold at least one line before logged() is called, since that steps past the
  // first.
  fake::FakeProgram program;
};

TEST_F(DriverTest, StartRunsUntilTheFirstIdlePoll) {
  Driver& d = start();
  EXPECT_EQ(program.log, Log{"started"});
  EXPECT_TRUE(d.started());
  EXPECT_FALSE(d.ended());
  EXPECT_GT(d.polls(), 0u);
  // No exit code yet. A program that simply returns leaves -1 too, so ended() is needed to tell
  // the two apart.
  EXPECT_EQ(d.exitCode(), -1);
}

// Keys and clicks reach whichever loop is polling, the main loop or the
// dialog nested in it.
TEST_F(DriverTest, InputReachesTheLoopThatPolls) {
  struct Case {
    const char* name;
    std::function<void(Driver&)> act;
    Log expected;
  };
  // In "dx\r" the d opens the dialog, the x is logged by the dialog's own loop and the carriage
  // return closes it. Extended keys are logged by scan code: 72 for Up, 45 for Alt+X.
  const Case cases[] = {
      {"key", [](Driver& d) { d.key('a'); }, {"main key a"}},
      {"text", [](Driver& d) { d.typeText("xy"); }, {"main key x", "main key y"}},
      {"extended key", [](Driver& d) { d.extendedKey(pc::Keyboard::UP); }, {"main extended 72"}},
      {"alt key", [](Driver& d) { d.altKey('x'); }, {"main extended 45"}},
      {"dialog", [](Driver& d) { d.typeText("dx\r"); }, {"dialog open", "dialog key x", "dialog closed"}},
      {"click", [](Driver& d) { d.click(100, 50); }, {"main press 100,50", "main release 100,50"}},
      {"click in dialog",
       [](Driver& d) {
         d.key('d');
         d.click(10, 20);
       },
       {"dialog open", "dialog press 10,20", "dialog release 10,20"}},
      {"drag",
       [](Driver& d) {
         // The press is reported where this move left the pointer, 5,5, and the release where the
         // second move left it. The moves themselves log nothing.
         d.mouseMove(5, 5);
         d.mouseDown();
         d.mouseMove(50, 60);
         d.mouseUp();
       },
       {"main press 5,5", "main release 50,60"}},
      {"double click",
       [](Driver& d) { d.doubleClick(7, 8); },
       {"main press 7,8", "main release 7,8", "main press 7,8", "main release 7,8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::TestMachine tm;
    fake::FakeProgram fake;
    Driver d(tm, fake.entry());
    d.start();
    c.act(d);
    EXPECT_EQ(Log(fake.log.begin() + 1, fake.log.end()), c.expected);
  }
}

TEST_F(DriverTest, StopsInsideTheNestedLoop) {
  Driver& d = start();
  d.key('d');
  EXPECT_TRUE(program.inDialog);
  // With no new input this returns at the dialog's next idle poll; it does not wait for the dialog
  // to close.
  d.runUntilIdle();
  EXPECT_TRUE(program.inDialog);
  d.key(27);
  EXPECT_FALSE(program.inDialog);
  EXPECT_EQ(logged(), (Log{"dialog open", "dialog closed"}));
}

// The tick handler runs from the polls once per BIOS tick, in the main loop
// and in the dialog alike; advanceTicks lets exactly that many pass.
TEST_F(DriverTest, AdvanceTicksCountsTicksExactly) {
  Driver& d = start();
  // The single tick after the run of 100 would show one that the long run had left over or taken
  // early.
  for (std::uint32_t n : {1u, 2u, 18u, 100u, 1u}) {
    const std::uint32_t before = program.ticksSeen;
    d.advanceTicks(n);
    EXPECT_EQ(program.ticksSeen - before, n) << n << " ticks in the main loop";
  }
  d.key('d');
  const std::uint32_t before = program.ticksSeen;
  d.advanceTicks(5);
  EXPECT_EQ(program.ticksSeen - before, 5u) << "in the dialog";
}

TEST_F(DriverTest, AdvanceMovesTheClockThatFarThenStopsAtAPoll) {
  Driver& d = start();
  for (std::uint64_t ms : {1u, 40u, 2500u}) {
    const Micros before = machine().now();
    const std::uint64_t polls = d.polls();
    d.advanceMs(ms);
    // The clock may overshoot but not fall short: for 40 ms it moves by at least 40000 us and by
    // at most the cost of two input polls more.
    EXPECT_GE(machine().now() - before, ms * 1000);
    EXPECT_LE(machine().now() - before, ms * 1000 + 2 * pc::Machine::inputPollCost) << ms << " ms";
    EXPECT_GT(d.polls(), polls);
  }
}

TEST_F(DriverTest, RunUntilStopsWhenTheConditionHolds) {
  Driver& d = start();
  d.runUntil([&] { return program.ticksSeen >= 3; }, "three ticks");
  // Equality, not "at least": the run has to stop before a fourth tick is handled.
  EXPECT_EQ(program.ticksSeen, 3u);
}

TEST_F(DriverTest, TheProgramHearsTheBeep) {
  Driver& d = start();
  const Micros before = machine().now();
  d.key('b');
  const auto& speaker = machine().backend().speakerLog();
  // One entry for the tone going on and one for it going off, which is a change to 0 Hz 100000 us
  // (100 ms) later.
  ASSERT_EQ(speaker.size(), 2u);
  EXPECT_EQ(speaker[0].hz, 800u);
  EXPECT_GE(speaker[0].at, before);
  EXPECT_EQ(speaker[1], (SimBackend::SpeakerChange{speaker[0].at + 100000, 0}));
}

TEST_F(DriverTest, CatchesTheExitCode) {
  struct Case {
    const char* keys;
    int code;
  };
  // "q" ends the program from the main loop with 7; in "de" the d opens the dialog first, and the
  // exit with 3 comes from inside it.
  for (const Case& c : {Case{"q", 7}, Case{"de", 3}}) {
    SCOPED_TRACE(c.keys);
    sim::TestMachine tm;
    fake::FakeProgram fake;
    Driver d(tm, fake.entry());
    d.start();
    d.typeText(c.keys);
    EXPECT_TRUE(d.ended());
    EXPECT_EQ(d.exitCode(), c.code);
    d.key('a');  // nobody is listening any more
    d.advanceMs(100);
    EXPECT_EQ(d.exitCode(), c.code);
  }
}

TEST_F(DriverTest, AProgramThatReturnsOrThrowsEnds) {
  sim::TestMachine tm;
  {
    // The block destroys this driver before the next one is set up on the same machine.
    Driver d(tm, [] {});
    d.start();
    EXPECT_TRUE(d.ended());
    EXPECT_EQ(d.exitCode(), -1);
  }
  {
    Driver d(tm, [] { throw std::runtime_error("boom"); });
    try {
      d.start();
      // Reached only if start() came back without throwing. EXPECT_THROW would not give access to
      // the message, which must carry the program's own text.
      ADD_FAILURE() << "no DriverError";
    } catch (const DriverError& e) {
      EXPECT_NE(std::string(e.what()).find("boom"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(d.ended());
  }
}

// Destroying the driver while the program waits in a nested loop unwinds the
// program's stack: its destructors run and its thread ends.
TEST_F(DriverTest, DestroyingTheDriverUnwindsTheProgram) {
  struct Guard {
    bool* unwound;
    ~Guard() { *unwound = true; }
  };
  // Declared outside the block because it is read after the driver, and with it the program's
  // stack, is gone.
  bool unwound = false;
  {
    Driver d(machine(), [&] {
      Guard guard{&unwound};
      std::vector<std::string> onTheHeap(100, "keeps ASan watching");
      program.run();
    });
    d.start();
    d.key('d');
    // Makes sure the program really is waiting in the nested loop when the block ends and the
    // driver is destroyed.
    ASSERT_TRUE(program.inDialog);
  }
  EXPECT_TRUE(unwound);
  // The machine is still usable afterwards.
  machine().machine().delay(1);
}

TEST_F(DriverTest, RunsNeedAStartedProgram) {
  Driver d(machine(), program.entry());
  EXPECT_THROW(d.runUntilIdle(), DriverError);
}

// A program that never gets where the run asks it to trips the run limit
// and fails the test with a message instead of hanging it.
TEST_F(DriverTest, RunawayProgramTripsTheRunLimit) {
  struct Case {
    const char* name;
    char key;
  };
  for (const Case& c : {Case{"polls but is never idle", 'r'}, Case{"never polls", 's'}}) {
    SCOPED_TRACE(c.name);
    sim::TestMachine tm;
    fake::FakeProgram fake;
    Driver d(tm, fake.entry());
    // In microseconds of the simulated clock, so the test need not take two real seconds. The
    // message gives the same limit as 2.000 s.
    d.setRunLimit(2'000'000);
    d.start();
    const Micros before = tm.now();
    try {
      d.key(static_cast<std::uint8_t>(c.key));
      ADD_FAILURE() << "no DriverError";
    } catch (const DriverError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("waiting for an idle poll"), std::string::npos) << message;
      EXPECT_NE(message.find("run limit 2.000 s"), std::string::npos) << message;
    }
    EXPECT_TRUE(d.ended());
    // The clock was read after start(), so this measures the failing run alone: it must use up the
    // whole limit and stop less than 100 ms past it.
    EXPECT_GT(tm.now() - before, 2'000'000u);
    EXPECT_LT(tm.now() - before, 2'100'000u);
  }
}

// The virtual clock makes a run the same every time.
TEST_F(DriverTest, RunsAreIdentical) {
  const auto session = [] {
    sim::TestMachine tm;
    fake::FakeProgram fake;
    Driver d(tm, fake.entry());
    d.start();
    d.typeText("dx");
    d.click(3, 4);
    d.advanceMs(333);
    // The tuple holds its own copy of the log, since the program and machine end with this call.
    return std::make_tuple(tm.now(), d.polls(), fake.ticksSeen, fake.log);
  };
  EXPECT_EQ(session(), session());
}

}  // namespace
}  // namespace sim
