#include "host/hostMachine.h"

#include "pc/machine.h"

namespace host {

int runOnHost(int, char**, ProgramEntry) { return 0; }

}  // namespace host
