#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "pc/dosServices.h"

namespace host {

// Maps the drive letters: C: is the host's root unless PBXCON_DRIVE_C names
// another directory; other letters exist when PBXCON_DRIVE_<letter> names a
// directory. A variable that names no directory is ignored with one line on
// standard error. The current drive and directory become those holding the
// host's current directory; when no drive holds it, C:\ is current.
// `getenv` reads the environment (tests pass their own).
void configureDrives(pc::Dos& dos, const std::function<const char*(const char*)>& getenv);
// The same with `hostCurrent` in place of the host's current directory.
void configureDrives(pc::Dos& dos, const std::function<const char*(const char*)>& getenv,
                     const std::filesystem::path& hostCurrent);

}  // namespace host
