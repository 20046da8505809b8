/*
 * The final step of a failing run; any stream value but standardOutput goes to standard error.
 */
#include "pc/fatalExit.h"

#include "pc/bgi.h"
#include "pc/dos.h"

namespace pc {

void fatalExit(std::string_view message, int code, MessageStream stream) {
  closegraph();
  if (stream == MessageStream::standardOutput) {
    writeStdout(message);
  } else {
    writeStderr(message);
  }
  exitProcess(code);
}

}  // namespace pc
