#pragma once

namespace app {

// The program's entry: runs on the current machine until it ends the process.
void runProgram(int argc, char** argv);

}  // namespace app
