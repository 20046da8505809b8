#pragma once

namespace host {

using ProgramEntry = void (*)(int argc, char** argv);

// Builds the real machine from the environment (adapter, serial lines,
// printers, drives), runs `program` on it and returns its exit code.
int runOnHost(int argc, char** argv, ProgramEntry program);

// The same without a screen, keyboard, mouse or speaker: a program that runs
// from a terminal or from cron. Serial lines come from PBXCON_COM1 to
// PBXCON_COM4 as for runOnHost, and the program may open more
// (pc::Machine::attachSerialDevice); standard error and the controlling
// terminal are the process's own.
int runHeadless(int argc, char** argv, ProgramEntry program);

}  // namespace host
