#pragma once

#include <memory>
#include <string>

#include "pc/backend.h"

namespace host {

// LPT n on a host device file (for example /dev/usb/lp0); its status comes
// from the device. Null when the path is empty.
std::unique_ptr<pc::ParallelPrinter> openParallelPrinter(const std::string& path);

// The standard printer stream feeding a shell command (by default "lp"),
// started at the first byte.
std::unique_ptr<pc::PrinterStream> commandPrinterStream(const std::string& command);

}  // namespace host
