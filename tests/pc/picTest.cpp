#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "pc/pic8259.h"

namespace {

using pc::Pic8259Pair;

constexpr std::uint8_t openAll = 0x00;

// A pair with every line open, so that a case only states what it masks.
Pic8259Pair openPair() {
  Pic8259Pair pic;
  pic.writePort(Pic8259Pair::masterData, openAll);
  pic.writePort(Pic8259Pair::slaveData, openAll);
  return pic;
}

std::string vectorText(std::optional<std::uint8_t> vector) {
  return vector ? std::to_string(*vector) : std::string("none");
}

// Takes every interrupt the pair offers, without ending any, and lists the
// vectors in the order they came.
std::vector<int> takeAll(Pic8259Pair& pic) {
  std::vector<int> taken;
  while (auto vector = pic.pendingVector()) {
    pic.acknowledge(*vector);
    taken.push_back(*vector);
  }
  return taken;
}

TEST(Pic8259, MasksDecideWhichRequestsAreDelivered) {
  struct Case {
    std::vector<int> irqs;
    std::uint8_t masterMask, slaveMask;
    std::optional<std::uint8_t> expected;
  };
  const Case cases[] = {
      {{4}, 0x00, 0x00, 0x0C},
      {{4}, 0x10, 0x00, std::nullopt},
      {{4, 3}, 0x08, 0x00, 0x0C},  // the masked higher line does not hold back the lower
      {{9}, 0x00, 0x00, 0x71},
      {{9}, 0x00, 0x02, std::nullopt},
      {{9}, 0x04, 0x00, std::nullopt},  // the cascade line masked at the master
      {{9, 5}, 0x04, 0x00, 0x0D},
      {{14}, 0x00, 0x00, 0x76},
      {{4}, Pic8259Pair::bootMasterMask, Pic8259Pair::bootSlaveMask, std::nullopt},
      {{0}, Pic8259Pair::bootMasterMask, Pic8259Pair::bootSlaveMask, 0x08},
  };
  for (const Case& c : cases) {
    Pic8259Pair pic = openPair();
    pic.writePort(Pic8259Pair::masterData, c.masterMask);
    pic.writePort(Pic8259Pair::slaveData, c.slaveMask);
    std::string irqs;
    for (int irq : c.irqs) {
      pic.raise(irq);
      irqs += std::to_string(irq) + " ";
    }
    EXPECT_EQ(vectorText(pic.pendingVector()), vectorText(c.expected))
        << "irqs " << irqs << "masks " << int(c.masterMask) << "/" << int(c.slaveMask);
    EXPECT_EQ(pic.readPort(Pic8259Pair::masterData), c.masterMask);
    EXPECT_EQ(pic.readPort(Pic8259Pair::slaveData), c.slaveMask);
  }
}

TEST(Pic8259, FixedPriorityWithTheSlaveAtTheCascadeLine) {
  struct Case {
    std::vector<int> irqs;
    std::vector<int> order;  // vectors as taken while none is ended
  };
  const Case cases[] = {
      {{4, 3}, {0x0B}},  // 3 in service holds back 4
      {{3, 0}, {0x08}},  // 0 first; then 0 in service holds back 3
      {{3, 9}, {0x71}},  // the slave ranks at line 2, above 3
      {{1, 9}, {0x09}}, {{12, 9, 15}, {0x71}}, {{7, 6, 5}, {0x0D}},
  };
  for (const Case& c : cases) {
    Pic8259Pair pic = openPair();
    std::string irqs;
    for (int irq : c.irqs) {
      pic.raise(irq);
      irqs += std::to_string(irq) + " ";
    }
    EXPECT_EQ(takeAll(pic), c.order) << "irqs " << irqs;
  }
}

TEST(Pic8259, EndOfInterruptReleasesLinesInPriorityOrder) {
  Pic8259Pair pic = openPair();
  for (int irq : {7, 4, 3, 9}) pic.raise(irq);
  std::vector<int> order;
  while (auto vector = pic.pendingVector()) {
    pic.acknowledge(*vector);
    order.push_back(*vector);
    // A higher line raised while a lower one is in service interrupts it.
    if (*vector == 0x0C) {
      pic.raise(1);
      ASSERT_EQ(vectorText(pic.pendingVector()), "9");
      pic.acknowledge(0x09);
      order.push_back(0x09);
      pic.writePort(Pic8259Pair::masterCommand, Pic8259Pair::nonSpecificEoi);
      EXPECT_EQ(pic.inService(0), 0x10) << "the end-of-interrupt ends the highest line in service";
    }
    if (*vector >= 0x70) pic.writePort(Pic8259Pair::slaveCommand, Pic8259Pair::nonSpecificEoi);
    pic.writePort(Pic8259Pair::masterCommand, Pic8259Pair::nonSpecificEoi);
  }
  EXPECT_EQ(order, (std::vector<int>{0x71, 0x0B, 0x0C, 0x09, 0x0F}));
  EXPECT_EQ(pic.inService(0), 0);
  EXPECT_EQ(pic.inService(1), 0);
}

TEST(Pic8259, SameLineWaitsForItsEndOfInterrupt) {
  Pic8259Pair pic = openPair();
  pic.raise(4);
  pic.acknowledge(0x0C);
  pic.raise(4);  // a new edge while the first is in service is remembered
  EXPECT_FALSE(pic.pendingVector());
  EXPECT_EQ(pic.requests(0), 0x10);
  pic.writePort(Pic8259Pair::masterCommand, Pic8259Pair::nonSpecificEoi);
  EXPECT_EQ(vectorText(pic.pendingVector()), "12");
  pic.acknowledge(0x0C);
  pic.writePort(Pic8259Pair::masterCommand, Pic8259Pair::nonSpecificEoi);
  EXPECT_FALSE(pic.pendingVector()) << "edges are not counted: two before the first was taken are one";
}

TEST(Pic8259, RequestsAreEdgesThatTheDeviceMayWithdraw) {
  Pic8259Pair pic = openPair();
  pic.raise(3);
  pic.raise(3);
  pic.lower(3);
  EXPECT_FALSE(pic.pendingVector());
  pic.raise(11);
  pic.lower(11);
  EXPECT_FALSE(pic.pendingVector());
  EXPECT_EQ(pic.requests(0), 0);
}

TEST(Pic8259, SlaveInterruptIsInServiceOnBothChips) {
  Pic8259Pair pic = openPair();
  pic.raise(9);
  pic.acknowledge(0x71);
  EXPECT_EQ(pic.inService(1), 0x02);
  EXPECT_EQ(pic.inService(0), 0x04);

  // Ending it on the master only: the slave still holds back its line 9 and
  // lower, but a higher slave line gets through.
  pic.writePort(Pic8259Pair::masterCommand, Pic8259Pair::nonSpecificEoi);
  pic.raise(9);
  pic.raise(10);
  EXPECT_FALSE(pic.pendingVector());
  pic.raise(8);
  EXPECT_EQ(vectorText(pic.pendingVector()), "112");
  pic.lower(8);

  // The master's line 2 in service holds back the whole slave and line 3.
  Pic8259Pair both = openPair();
  both.raise(12);
  both.acknowledge(0x74);
  both.writePort(Pic8259Pair::slaveCommand, Pic8259Pair::nonSpecificEoi);
  both.raise(8);
  both.raise(3);
  EXPECT_FALSE(both.pendingVector());
  both.raise(1);
  EXPECT_EQ(vectorText(both.pendingVector()), "9");
}

TEST(Pic8259, SpecificEndOfInterruptEndsTheNamedLine) {
  Pic8259Pair pic = openPair();
  pic.raise(3);
  pic.acknowledge(0x0B);
  pic.raise(0);
  pic.acknowledge(0x08);
  EXPECT_EQ(pic.inService(0), 0x09);
  pic.writePort(Pic8259Pair::masterCommand, Pic8259Pair::specificEoi + 3);
  EXPECT_EQ(pic.inService(0), 0x01);
  pic.writePort(Pic8259Pair::masterCommand, Pic8259Pair::specificEoi + 5);  // nothing there
  EXPECT_EQ(pic.inService(0), 0x01);

  pic.raise(13);
  pic.writePort(Pic8259Pair::masterCommand, Pic8259Pair::specificEoi + 0);
  pic.acknowledge(*pic.pendingVector());
  pic.writePort(Pic8259Pair::slaveCommand, Pic8259Pair::specificEoi + 5);
  EXPECT_EQ(pic.inService(1), 0);
  EXPECT_EQ(pic.inService(0), 0x04);
}

TEST(Pic8259, CommandPortReadsRequestsOrInServiceAsSelected) {
  Pic8259Pair pic = openPair();
  pic.writePort(Pic8259Pair::masterData, 0x20);
  pic.raise(5);  // masked lines are still requested
  pic.raise(1);
  pic.raise(10);
  pic.acknowledge(0x09);
  constexpr std::uint8_t readIrr = 0x0A, readIsr = 0x0B;
  EXPECT_EQ(pic.readPort(Pic8259Pair::masterCommand), 0x24) << "after reset the request register is read";
  pic.writePort(Pic8259Pair::masterCommand, readIsr);
  EXPECT_EQ(pic.readPort(Pic8259Pair::masterCommand), 0x02);
  pic.writePort(Pic8259Pair::masterCommand, readIrr);
  EXPECT_EQ(pic.readPort(Pic8259Pair::masterCommand), 0x24);
  pic.writePort(Pic8259Pair::slaveCommand, readIrr);
  EXPECT_EQ(pic.readPort(Pic8259Pair::slaveCommand), 0x04);
}

TEST(Pic8259, InitialisationSequenceKeepsThePcVectors) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> master, slave;  // ICW1 on the command port, the rest on the data port
  };
  const Case cases[] = {
      {"cascaded with ICW4", {0x11, 0x20, 0x04, 0x01}, {0x11, 0x28, 0x02, 0x01}},
      {"cascaded without ICW4", {0x10, 0x20, 0x04}, {0x10, 0x28, 0x02}},
      {"single with ICW4", {0x13, 0x20, 0x01}, {0x13, 0x28, 0x01}},
  };
  for (const Case& c : cases) {
    Pic8259Pair pic;
    pic.writePort(Pic8259Pair::masterCommand, c.master[0]);
    for (std::size_t i = 1; i < c.master.size(); ++i) pic.writePort(Pic8259Pair::masterData, c.master[i]);
    pic.writePort(Pic8259Pair::slaveCommand, c.slave[0]);
    for (std::size_t i = 1; i < c.slave.size(); ++i) pic.writePort(Pic8259Pair::slaveData, c.slave[i]);
    EXPECT_EQ(pic.masterMask(), 0) << c.name << ": initialisation clears the mask";
    pic.writePort(Pic8259Pair::masterData, 0xEF);  // the next data write is a mask again
    pic.writePort(Pic8259Pair::slaveData, 0xFD);
    EXPECT_EQ(pic.masterMask(), 0xEF) << c.name;
    pic.raise(4);
    EXPECT_EQ(vectorText(pic.pendingVector()), "12") << c.name;
    pic.raise(3);
    pic.raise(9);
    pic.writePort(Pic8259Pair::masterData, 0xE3);
    EXPECT_EQ(vectorText(pic.pendingVector()), "113") << c.name;
  }
}

}  // namespace
