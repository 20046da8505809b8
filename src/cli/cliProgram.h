#pragma once

// pbxcon-cli: the exchange's configuration and call charges from the command
// line, without a display, spoken to the exchange by the console's own
// session code. Runs on the current machine and ends the process with one of
// the exit codes of cliOptions.h.

namespace cli {

[[noreturn]] void runCli(int argc, char** argv);

}  // namespace cli
