/*
 * Hands cli::runCli to host::runHeadless and returns its result as the exit status.
 */
#include "cli/cliProgram.h"
#include "host/hostMachine.h"

int main(int argc, char** argv) { return host::runHeadless(argc, argv, cli::runCli); }
