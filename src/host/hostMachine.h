#pragma once

namespace host {

using ProgramEntry = void (*)(int argc, char** argv);

// Builds the real machine from the environment (adapter, serial lines,
// printers, drives), runs `program` on it and returns its exit code.
int runOnHost(int argc, char** argv, ProgramEntry program);

}  // namespace host
