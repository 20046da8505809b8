#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace host {

// What one host key press types on the PC keyboard: nothing, a character of
// code page 437, or an extended key (0 followed by its scan code).
struct PcKey {
  enum class Kind { none, character, extended };
  Kind kind = Kind::none;
  std::uint8_t code = 0;
  friend bool operator==(const PcKey&, const PcKey&) = default;
};

// The PC key for a host key press with the modifiers held at that moment.
// Printable keys give nothing here unless Ctrl or Alt is held: their
// characters arrive as text (see textToCp437), which knows the layout.
PcKey keyTranslate(SDL_Keycode key, std::uint16_t modifiers);

// Whether text typed under `modifiers` is typed as characters. With Alt held
// the key press has already typed Alt+letter, so its text must not be typed
// a second time. AltGr is not Alt: it composes characters.
bool textIsTyped(std::uint16_t modifiers);

// UTF-8 text as characters of code page 437; characters the code page lacks
// and control characters are left out.
std::vector<std::uint8_t> textToCp437(std::string_view utf8);

// One Unicode character in code page 437, or 0 when the code page lacks it.
std::uint8_t unicodeToCp437(char32_t ch);

}  // namespace host
