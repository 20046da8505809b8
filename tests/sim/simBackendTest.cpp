#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/time.h"
#include "sim/simBackend.h"
#include "sim/testMachine.h"

namespace sim {
namespace {

// Events fire in time order, then in the order they were scheduled, each
// seeing the clock at its own time; charge and waitUntil both fire them.
TEST(SimBackend, FiresEventsInOrderAsTheClockPasses) {
  TestMachine tm;
  SimBackend& backend = tm.backend();
  std::vector<std::string> fired;
  const auto record = [&](const char* name) {
    return [&fired, &backend, name] {
      fired.push_back(name + std::string("@") + std::to_string(backend.now()));
    };
  };
  backend.schedule(30, record("a"));
  backend.schedule(10, record("b"));
  backend.schedule(10, record("c"));
  backend.schedule(20, [&] {
    fired.push_back("d@" + std::to_string(backend.now()));
    backend.schedule(20, record("e"));  // same moment: fires in the same pass
  });
  const SimBackend::EventId cancelled = backend.schedule(15, record("x"));
  EXPECT_TRUE(backend.cancel(cancelled));
  EXPECT_FALSE(backend.cancel(cancelled));

  backend.charge(25);
  EXPECT_EQ(fired, (std::vector<std::string>{"b@10", "c@10", "d@20", "e@20"}));
  EXPECT_EQ(backend.now(), 25u);

  // A wait stops at the next event.
  backend.waitUntil(tm.machine(), 100);
  EXPECT_EQ(fired.back(), "a@30");
  EXPECT_EQ(backend.now(), 30u);
  backend.waitUntil(tm.machine(), 100);
  EXPECT_EQ(backend.now(), 100u);
  EXPECT_EQ(backend.pendingEvents(), 0u);
}

TEST(SimBackend, EventInThePastFiresAtTheNextCallIntoTheMachine) {
  TestMachine tm;
  tm.backend().advanceTo(500);
  bool fired = false;
  tm.backend().schedule(100, [&] { fired = true; });
  EXPECT_FALSE(fired);
  tm.machine().enter(0);
  EXPECT_TRUE(fired);
  EXPECT_EQ(tm.now(), 500u);
}

TEST(SimBackend, DelayTakesExactlyItsTimeAndEventsFireOnTheWay) {
  TestMachine tm;
  tm.backend().advanceTo(1234);
  pc::Micros firedAt = 0;
  tm.backend().schedule(1234 + 15000, [&] { firedAt = tm.now(); });
  tm.machine().delay(40);
  EXPECT_EQ(tm.now(), 1234u + 40000u);
  EXPECT_EQ(firedAt, 1234u + 15000u);
  tm.machine().delay(0);
  EXPECT_EQ(tm.now(), 1234u + 40000u);
}

// The tick count runs at 1193182 / 65536 ticks a second. Reading it charges
// one microsecond, so the clock stands one before the moment examined.
TEST(SimBackend, TicksRunAt18Point2065PerSecond) {
  struct Case {
    pc::Micros at;
    std::uint32_t ticks;
  };
  const Case cases[] = {
      {0, 0},
      {pc::tickStart(1) - 1, 0},
      {pc::tickStart(1), 1},
      {1'000'000, 18},
      {10'000'000, 182},
      {60'000'000, 1092},
      {3'600'000'000, 65543},
  };
  for (const Case& c : cases) {
    TestMachine tm;
    if (c.at) tm.backend().advanceTo(c.at - pc::Machine::clockReadCost);
    EXPECT_EQ(tm.machine().ticks(), c.ticks) << "at " << c.at << " us";
  }
}

TEST(SimBackend, KeepsALogOfTheSpeaker) {
  TestMachine tm;
  tm.backend().advanceTo(1000);
  tm.machine().sound(800);
  tm.machine().delay(100);
  tm.machine().nosound();
  EXPECT_EQ(tm.backend().speakerLog(), (std::vector<SimBackend::SpeakerChange>{{1000, 800}, {101000, 0}}));
  EXPECT_EQ(tm.backend().speakerHz(), 0u);
}

}  // namespace
}  // namespace sim
