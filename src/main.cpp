/*
 * Hands the command-line arguments and the program's entry function to the host runner.
 */
#include "app/program.h"
#include "hostWindow/windowMachine.h"

int main(int argc, char** argv) { return host::runOnHost(argc, argv, app::runProgram); }
