#pragma once

#include <string>

namespace pc {
class Machine;
}

namespace host {

using ProgramEntry = void (*)(int argc, char** argv);

// Runs `program` without a screen, keyboard, mouse or speaker: a program that
// runs from a terminal or from cron. Serial lines come from PBXCON_COM1 to
// PBXCON_COM4, and the program may open more
// (pc::Machine::attachSerialDevice); standard error and the controlling
// terminal are the process's own. Returns the program's exit code.
int runHeadless(int argc, char** argv, ProgramEntry program);

// What every real machine shares, whatever it shows the program on.

// An environment variable, or empty when it is unset.
std::string environment(const std::string& name);

// The parallel ports PBXCON_LPT1 to PBXCON_LPT4 name, and the standard
// printer stream into the command PBXCON_PRN names (lp by default).
void attachPrinters(pc::Machine& machine);

// Puts the drives on the host's file system, maps them, finds the program's
// own path and runs `program` on `machine`; its exit code.
int runOn(pc::Machine& machine, int argc, char** argv, ProgramEntry program);

}  // namespace host
