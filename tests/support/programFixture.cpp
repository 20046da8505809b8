/*
 * Builds a test's machine and driver on demand and rejects calls made in the wrong order with
 * std::logic_error. startProgram() builds the machine if nothing has yet, ties the driver to it
 * and starts the program; screen() and saveScreen() look at that same machine.
 */
#include "support/programFixture.h"

#include <filesystem>
#include <stdexcept>

#include "support/testPaths.h"

namespace support {

ProgramFixture::~ProgramFixture() {
  driver_.reset();
  machine_.reset();
}

void ProgramFixture::configure(const sim::TestMachineConfig& config) {
  // The configuration is read only when the machine is built, so a later change would silently
  // have no effect.
  if (machine_) throw std::logic_error("configure() after the machine was built");
  config_ = config;
}

sim::TestMachine& ProgramFixture::machine() {
  if (!machine_) machine_ = std::make_unique<sim::TestMachine>(config_);
  return *machine_;
}

sim::Driver& ProgramFixture::startProgram(std::function<void()> entry) {
  if (driver_) throw std::logic_error("the program was started already");
  driver_ = std::make_unique<sim::Driver>(machine(), std::move(entry));
  driver_->start();
  return *driver_;
}

sim::Driver& ProgramFixture::driver() {
  if (!driver_) throw std::logic_error("the program has not been started");
  return *driver_;
}

PageReader ProgramFixture::screen() {
  const pc::Graphics& g = machine().machine().graphics();
  // The page number is fixed in the reader; after the program shows another page, call screen()
  // again.
  return PageReader(g, g.visualPage());
}

std::string ProgramFixture::saveScreen(const std::string& suffix) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path directory = std::filesystem::path(binaryDir()) / "screens";
  std::filesystem::create_directories(directory);
  std::string name = std::string(info->test_suite_name()) + "." + info->name() + suffix + ".png";
  for (char& c : name) {
    // Names of parameterised tests contain slashes, which would otherwise point into directories
    // that do not exist.
    if (c == '/') c = '_';
  }
  const std::string path = (directory / name).string();
  // This marks the test as failed but lets it run on, and the path is returned all the same.
  if (!machine().savePng(path)) ADD_FAILURE() << "could not write " << path;
  return path;
}

}  // namespace support
