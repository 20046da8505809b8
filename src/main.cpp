#include "app/program.h"
#include "host/hostMachine.h"

int main(int argc, char** argv) { return host::runOnHost(argc, argv, app::runProgram); }
