#pragma once

#include <array>
#include <cstdint>

// Values chosen when the program is built (PBXCON_SCRAMBLE_KEY and
// PBXCON_FACTORY_PASSWORD).

namespace settings {

// The key of the scrambled text fields: 26 printable characters and 4 zero
// bytes, so that characters 26 to 29 of a text are stored as they are.
extern const std::array<std::uint8_t, 30> scrambleKey;

// The access password in force until the settings file gives another; empty
// when editing is not guarded.
extern const char* const factoryPassword;

}  // namespace settings
