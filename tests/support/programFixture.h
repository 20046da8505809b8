#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "sim/driver.h"
#include "sim/testMachine.h"
#include "support/pageReader.h"

namespace support {

// A test that runs a program on a fresh test machine and acts as its user.
// The machine is built on first use, from the configuration given by
// configure() before that; the program starts with startProgram(). The
// driver goes before the machine, unwinding a program that still runs.
class ProgramFixture : public ::testing::Test {
 protected:
  ~ProgramFixture() override;

  // Pre: the machine has not been built yet.
  void configure(const sim::TestMachineConfig& config);
  sim::TestMachine& machine();
  // Starts `entry` and runs it until it first polls idle.
  sim::Driver& startProgram(std::function<void()> entry);
  // Pre: the program was started.
  sim::Driver& driver();

  // The visible page.
  PageReader screen();
  // Writes the visible page as <build>/screens/<suite>.<test><suffix>.png,
  // for a look at a failing test; returns the path.
  std::string saveScreen(const std::string& suffix = "");

 private:
  sim::TestMachineConfig config_;
  std::unique_ptr<sim::TestMachine> machine_;
  std::unique_ptr<sim::Driver> driver_;
};

}  // namespace support
