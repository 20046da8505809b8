#pragma once

#include <memory>
#include <string>

#include "pc/backend.h"

namespace host {

// LPT n on a host device file (for example /dev/usb/lp0); its status comes
// from the device: selected and not busy while it can be written, a time-out
// when there is no such device, an I/O error when it cannot be opened for
// another reason. Out of paper cannot be seen through a device file. Null
// when the path is empty.
std::unique_ptr<pc::ParallelPrinter> openParallelPrinter(const std::string& path);

// The standard printer stream feeding a shell command (by default "lp"),
// started at the first byte; a flush ends the command, so each flushed
// report is one job. Null when the command is empty.
std::unique_ptr<pc::PrinterStream> commandPrinterStream(const std::string& command);

}  // namespace host
