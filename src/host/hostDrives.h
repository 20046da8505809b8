#pragma once

#include <functional>
#include <string>

#include "pc/dosServices.h"

namespace host {

// Maps the drive letters: C: is the host's root unless PBXCON_DRIVE_C names
// another directory; other letters exist when PBXCON_DRIVE_<letter> names a
// directory. The current drive and directory become those holding the host's
// current directory. `getenv` reads the environment (tests pass their own).
void configureDrives(pc::Dos& dos, const std::function<const char*(const char*)>& getenv);

}  // namespace host
