/*
 * Turns the two build-time texts into the constants declared in the header, checking them during
 * compilation, so that an unsuitable key or factory password stops the build instead of reaching a
 * settings file.
 */
#include "settings/buildOptions.h"

#include <string_view>

#ifndef PBXCON_SCRAMBLE_KEY
#error "PBXCON_SCRAMBLE_KEY comes from the build"
#endif
#ifndef PBXCON_FACTORY_PASSWORD
#error "PBXCON_FACTORY_PASSWORD comes from the build"
#endif

namespace settings {
namespace {

constexpr std::string_view keyText = PBXCON_SCRAMBLE_KEY;
constexpr std::string_view factoryText = PBXCON_FACTORY_PASSWORD;

constexpr bool printable(std::string_view text) {
  for (char c : text) {
    if (c < 0x21 || c > 0x7E) return false;
  }
  return true;
}

// The range 0x21 to 0x7E leaves out the space, so a text containing one is refused too.
static_assert(keyText.size() == 26 && printable(keyText), "the scramble key is 26 printable characters");
static_assert(factoryText.size() <= 30 && printable(factoryText), "the factory password fits a text field");

constexpr std::array<std::uint8_t, 30> makeKey() {
  std::array<std::uint8_t, 30> key{};
  // Stops after index 25.
  for (std::size_t i = 0; i < keyText.size(); ++i) key[i] = static_cast<std::uint8_t>(keyText[i]);
  return key;
}

}  // namespace

const std::array<std::uint8_t, 30> scrambleKey = makeKey();
const char* const factoryPassword = PBXCON_FACTORY_PASSWORD;

}  // namespace settings
