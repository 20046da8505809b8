#pragma once

#include "host/hostMachine.h"

namespace host {

// Builds the real machine with a window from the environment (adapter,
// serial lines, printers, drives), runs `program` on it and returns its exit
// code.
int runOnHost(int argc, char** argv, ProgramEntry program);

}  // namespace host
