#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/program.h"
#include "console/consoleFixture.h"
#include "pc/backend.h"
#include "pc/bios.h"
#include "ui/menus/menus.h"

namespace chargestest {

inline constexpr std::uint8_t enter = 13, escape = 27, backspace = 8;
inline constexpr std::uint8_t up = 72, down = 80;

// A printer that takes every byte, answering ready for the first `goodBytes`
// and `fault` from then on, as a printer that runs out of paper or fails in
// the middle of a page.
class FailingPrinter : public pc::ParallelPrinter {
 public:
  FailingPrinter(int goodBytes, std::uint8_t fault) : goodBytes(goodBytes), fault_(fault) {}
  std::uint8_t status() override { return ready; }
  std::uint8_t initialise() override {
    ++initialisations;
    return ready;
  }
  std::uint8_t print(std::uint8_t byte) override {
    printed.push_back(static_cast<char>(byte));
    return static_cast<int>(printed.size()) <= goodBytes ? ready : fault_;
  }

  static constexpr std::uint8_t ready = pc::Bios::PRN_SELECTED | pc::Bios::PRN_NOT_BUSY;
  std::string printed;
  int initialisations = 0;
  int goodBytes;

 private:
  std::uint8_t fault_;
};

// The real console on a test machine with the English texts, both main
// windows open, no start-up fetch, and the pointer out of the way.
class ChargesConsole {
 public:
  // `printers` printer ports are attached (LPT1 up) before the start.
  void start(int printers = 0);

  sim::Driver& user() { return console.driver(); }
  app::Program& program() { return console.program(); }
  sim::TestMachine& machine() { return console.machine(); }
  charges::ChargeSettings& settings() { return program().charges.settings; }

  // Opens the charges menu and runs the entry with this hot letter (either
  // case).
  void runEntry(char hotLetter);
  // The entries a full fetch enables.
  void enableFetchedEntries();
  // Whether the screen shows `text` as dialogs write it.
  bool shows(const std::string& text);
  // A menu entry by its id, or null; its text.
  const ui::MenuItem* entry(int id);
  std::string entryText(int id);

  apptest::Console console;
};

}  // namespace chargestest
