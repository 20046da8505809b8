#include "app/startupFailure.h"

#include <string>

#include "pc/bgi.h"
#include "pc/dos.h"
#include "pc/fatalExit.h"
#include "support/exitCodes.h"
#include "text/textTable.h"

namespace app {

void memoryFailure() {
  // The figure is taken now, after the failed allocation, as the user would
  // want to compare it with what the program needs.
  std::string message = text::text(300);
  message += text::text(0);
  message += text::text(301);
  message += std::to_string(pc::farcoreleft());
  message += text::text(302);
  pc::fatalExit(message, exitCode::console::startupFailure);
}

void graphicsFailure(int result) {
  std::string message = text::text(303);
  message += pc::grapherrormsg(result);
  message += text::text(304);
  pc::fatalExit(message, exitCode::console::startupFailure);
}

}  // namespace app
