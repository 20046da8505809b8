#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "pc/comPorts.h"

namespace app {

// UART base address and interrupt line of serial ports 1 to 4 (index n - 1).
struct PortTables {
  std::array<std::uint16_t, 4> address = pc::comAddress;
  std::array<std::uint16_t, 4> irq = {pc::comIrq[0], pc::comIrq[1], pc::comIrq[2], pc::comIrq[3]};
  friend bool operator==(const PortTables&, const PortTables&) = default;
};

// The words of the command line, from the text table: TEXT 48 starts a port
// argument; TEXT 47 and TEXT 53 are accepted and do nothing else.
struct CommandWords {
  std::string_view portPrefix;  // TEXT 48
  std::string_view acceptedA;   // TEXT 47
  std::string_view acceptedB;   // TEXT 53
};

struct CommandLine {
  // An argument was neither a valid port argument nor an accepted word;
  // the caller ends the program through its usage exit and nothing else in
  // the result counts.
  bool usageError = false;
  // Some argument was accepted, so the settings file is to be written.
  bool accepted = false;
  // The port named by the last port argument, 1 to 4, or 0 for none.
  int selectedPort = 0;
  // The tables as the port arguments left them.
  PortTables ports;
};

// Parses the arguments after the program name. Each argument is taken in
// upper case (a to z only). A port argument reads
//   <TEXT 48>n[,address[,irq]]
// with n decimal (leading digits, none counting 0) and 1 to 4, the address
// hexadecimal, the interrupt line decimal; a later port argument overrides an
// earlier one. The port tables start from `ports`. The entry calls it as
//   parseCommandLine(argumentsAfterProgram(argc, argv),
//                    {text::text(48), text::text(47), text::text(53)}, ports)
CommandLine parseCommandLine(std::span<const std::string_view> arguments, const CommandWords& words,
                             const PortTables& ports);

// The argument words after the program name.
std::vector<std::string_view> argumentsAfterProgram(int argc, char** argv);

}  // namespace app
