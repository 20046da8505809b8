#include "app/program.h"

#include "pc/bgi.h"
#include "pc/dos.h"

namespace app {

void runProgram(int, char**) {
  // Until the start-up sequence exists: a graphics screen that ends on Alt+F10.
  pc::exitProcess(0);
}

}  // namespace app
