/*
 * Checks when a raised interrupt line becomes a call of the program's handler. A case builds a
 * Fixture, whose machine the free pc:: functions then act on, installs a handler with setvect,
 * raises a line on the PIC and makes a call into the machine, which is where delivery happens. The
 * handlers take no arguments, so they report through the global `seen`, and the case then compares
 * it with the machine's flags and the PIC's in-service bits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "pc/dos.h"
#include "pc/machine.h"

namespace {

using pc::Pic8259Pair;

// Time moves only when the machine charges for a call or waits, and a wait jumps straight to its
// end, so the cases do not depend on the host's speed.
class ManualClock : public pc::Backend {
 public:
  pc::Micros now() override { return clock_; }
  void charge(pc::Micros cost) override { clock_ += cost; }
  void inputPoll(pc::Machine&, bool) override {}
  void waitUntil(pc::Machine&, pc::Micros until) override { clock_ = until; }

 private:
  pc::Micros clock_ = 0;
};

// What the handlers saw. Handlers are plain functions, as the program's are.
struct Seen {
  std::vector<std::string> events;
  int depth = 0;
  int maxDepth = 0;
  // This flag and the next start at the value a handler must not find, so a handler that never ran
  // fails those checks too.
  bool enabledInside = true;
  bool inInterruptInside = false;
} seen;

void countingHandler() {
  seen.events.push_back("irq4");
  seen.enabledInside = pc::machine().interruptsEnabled();
  seen.inInterruptInside = pc::machine().inInterrupt();
  pc::outportb(Pic8259Pair::masterCommand, Pic8259Pair::nonSpecificEoi);
}

// Ends its interrupt early, then raises a higher line and keeps calling into
// the machine in every way a handler could.
void busyHandler() {
  seen.maxDepth = std::max(seen.maxDepth, ++seen.depth);
  seen.events.push_back("busy" + std::to_string(seen.events.size()));
  // From here on the PIC no longer holds this line back, so it is up to the machine to keep
  // another handler waiting until this one returns.
  pc::outportb(Pic8259Pair::masterCommand, Pic8259Pair::nonSpecificEoi);
  if (seen.events.size() == 1) pc::machine().pic().raise(3);
  pc::inportb(Pic8259Pair::masterData);
  pc::delay(2);
  pc::biosTicks();
  pc::kbhit();
  pc::enable();
  --seen.depth;
}

struct Fixture {
  // Must stay above the machine, which is built from it: members are initialised in the order of
  // their declaration.
  ManualClock backend;
  pc::Machine machine{backend};
  Fixture() {
    // `seen` is global and outlives a case, and loops build a new Fixture in each pass, so the
    // record is cleared here.
    seen = Seen{};
    // Lines 3 and 4 open, as a serial driver leaves them.
    machine.outportb(Pic8259Pair::masterData, Pic8259Pair::bootMasterMask & ~0x18);
  }
};

// The calls into the machine that deliver a pending interrupt.
const std::pair<const char*, std::function<void()>> deliveringCalls[] = {
    {"inportb", [] { pc::inportb(0x21); }},
    {"outportb", [] { pc::outportb(0x80, 0); }},
    {"biosTicks", [] { pc::biosTicks(); }},
    {"delay", [] { pc::delay(1); }},
    {"kbhit", [] { pc::kbhit(); }},
    {"peek tick count", [] { pc::peek(0x40, 0x6C); }},
    {"printer status", [] { pc::biosprint(2, 0, 0); }},
};

TEST(InterruptDelivery, HandlerRunsAtTheNextCallIntoTheMachine) {
  for (const auto& [name, call] : deliveringCalls) {
    Fixture f;
    pc::setvect(0x0C, countingHandler);
    f.machine.pic().raise(4);
    EXPECT_TRUE(seen.events.empty()) << name << ": a raised line alone runs nothing";
    call();
    EXPECT_EQ(seen.events.size(), 1u) << name;
    EXPECT_FALSE(seen.enabledInside) << name << ": a handler runs with interrupts disabled";
    EXPECT_TRUE(seen.inInterruptInside) << name;
    EXPECT_TRUE(f.machine.interruptsEnabled()) << name << ": they are enabled again afterwards";
    EXPECT_FALSE(f.machine.inInterrupt()) << name;
  }
}

TEST(InterruptDelivery, NothingRunsWhileInterruptsAreDisabled) {
  for (const auto& [name, call] : deliveringCalls) {
    Fixture f;
    pc::setvect(0x0C, countingHandler);
    pc::disable();
    f.machine.pic().raise(4);
    call();
    call();
    EXPECT_TRUE(seen.events.empty()) << name;
    pc::enable();
    // The PIC remembers the request while interrupts are off. Two calls were made in the meantime,
    // yet the handler runs once, and inside enable itself.
    EXPECT_EQ(seen.events.size(), 1u) << name << ": enable delivers what waited";
  }
}

TEST(InterruptDelivery, HandlerIsNeverReentered) {
  Fixture f;
  pc::setvect(0x0C, busyHandler);
  pc::setvect(0x0B, busyHandler);
  f.machine.pic().raise(4);
  pc::inportb(0x21);
  EXPECT_EQ(seen.maxDepth, 1);
  EXPECT_EQ(seen.events, (std::vector<std::string>{"busy0", "busy1"}))
      << "the line raised inside the handler runs after it returned";
  EXPECT_EQ(f.machine.pic().inService(0), 0);
}

TEST(InterruptDelivery, DefaultVectorStillEndsTheInterrupt) {
  struct Case {
    int irq;
    std::uint8_t vector;
  };
  const Case cases[] = {{4, 0x0C}, {3, 0x0B}, {10, 0x72}};
  for (const Case& c : cases) {
    Fixture f;
    f.machine.outportb(Pic8259Pair::slaveData, 0x00);
    f.machine.outportb(Pic8259Pair::masterData, 0x00);
    f.machine.pic().raise(c.irq);
    pc::inportb(0x21);
    EXPECT_EQ(f.machine.pic().inService(0), 0) << "irq " << c.irq;
    EXPECT_EQ(f.machine.pic().inService(1), 0) << "irq " << c.irq;
    EXPECT_FALSE(f.machine.pic().pendingVector()) << "irq " << c.irq;

    // The line works again: a handler installed now gets the next request.
    pc::setvect(c.vector, countingHandler);
    f.machine.pic().raise(c.irq);
    pc::inportb(0x21);
    EXPECT_EQ(seen.events.size(), 1u) << "irq " << c.irq;
  }
}

TEST(InterruptDelivery, MaskedLineWaitsForItsUnmasking) {
  Fixture f;
  pc::setvect(0x0C, countingHandler);
  pc::outportb(Pic8259Pair::masterData, pc::inportb(Pic8259Pair::masterData) | 0x10);
  f.machine.pic().raise(4);
  pc::delay(10);
  EXPECT_TRUE(seen.events.empty());
  pc::outportb(Pic8259Pair::masterData, pc::inportb(Pic8259Pair::masterData) & ~0x10);
  EXPECT_EQ(seen.events.size(), 1u) << "the unmasking write itself delivers it";
}

TEST(InterruptDelivery, VectorsAreSavedAndRestored) {
  Fixture f;
  for (int vector : {0x08, 0x0B, 0x0C, 0x71, 0xFF}) {
    const pc::InterruptHandler saved = pc::getvect(vector);
    EXPECT_EQ(saved, nullptr) << "vector " << vector << " starts with the BIOS's default";
    pc::setvect(vector, countingHandler);
    EXPECT_EQ(pc::getvect(vector), countingHandler) << "vector " << vector;
    pc::setvect(vector, busyHandler);
    // A saved null goes back through setvect like any handler, so code that saves and restores a
    // vector needs no special case for the default.
    pc::setvect(vector, saved);
    EXPECT_EQ(pc::getvect(vector), saved) << "vector " << vector;
  }
}

}  // namespace

namespace {

// exitProcess leaves by throwing pc::ProcessExit, which passes through the machine's delivery code
// and out of the inportb that started it.
void exitingHandler() { pc::exitProcess(5); }

// A handler that ends the process unwinds through the machine; the machine
// is left with interrupts on and no handler running.
TEST(InterruptDelivery, AHandlerThatEndsTheProcessLeavesInterruptsOn) {
  Fixture f;
  f.machine.setvect(0x0C, exitingHandler);
  f.machine.pic().raise(4);
  EXPECT_THROW(pc::inportb(0x21), pc::ProcessExit);
  EXPECT_TRUE(f.machine.interruptsEnabled());
  EXPECT_FALSE(f.machine.inInterrupt());
}

}  // namespace
