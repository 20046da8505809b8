#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostWindow/keyTranslate.h"
#include "pc/keyboard.h"

namespace host {
namespace {

constexpr std::uint16_t NONE = KMOD_NONE, SHIFT = KMOD_LSHIFT, CTRL = KMOD_LCTRL, ALT = KMOD_LALT,
                        NUM = KMOD_NUM;

PcKey ch(int code) { return {PcKey::Kind::character, static_cast<std::uint8_t>(code)}; }
PcKey ext(int scan) { return {PcKey::Kind::extended, static_cast<std::uint8_t>(scan)}; }
const PcKey nothing{};

std::string describe(const PcKey& key) {
  switch (key.kind) {
    case PcKey::Kind::none:
      return "nothing";
    case PcKey::Kind::character:
      return "char " + std::to_string(key.code);
    case PcKey::Kind::extended:
      return "extended " + std::to_string(key.code);
  }
  return "?";
}

TEST(KeyTranslateTest, KeyPressesTypeThePcKeysTheProgramReads) {
  struct Case {
    SDL_Keycode key;
    std::uint16_t modifiers;
    PcKey expected;
  };
  const Case cases[] = {
      {SDLK_RETURN, NONE, ch(13)},
      {SDLK_KP_ENTER, NONE, ch(13)},
      {SDLK_KP_ENTER, NUM, ch(13)},
      {SDLK_ESCAPE, NONE, ch(27)},
      {SDLK_BACKSPACE, NONE, ch(8)},
      {SDLK_TAB, NONE, ch(9)},
      {SDLK_TAB, SHIFT, ext(15)},
      {SDLK_UP, NONE, ext(72)},
      {SDLK_DOWN, NONE, ext(80)},
      {SDLK_LEFT, NONE, ext(75)},
      {SDLK_RIGHT, NONE, ext(77)},
      {SDLK_LEFT, CTRL, ext(115)},
      {SDLK_RIGHT, KMOD_RCTRL, ext(116)},
      {SDLK_UP, CTRL, ext(141)},
      {SDLK_DOWN, CTRL, ext(145)},
      {SDLK_UP, SHIFT, ext(72)},
      {SDLK_HOME, NONE, ext(71)},
      {SDLK_END, NONE, ext(79)},
      {SDLK_PAGEUP, NONE, ext(73)},
      {SDLK_PAGEDOWN, NONE, ext(81)},
      {SDLK_INSERT, NONE, ext(82)},
      {SDLK_DELETE, NONE, ext(83)},
      {SDLK_F11, NONE, nothing},  // the window's full-screen key
      {SDLK_F12, NONE, ext(134)},
      {SDLK_F1, NONE, ext(59)},
      {SDLK_F10, NONE, ext(68)},
      {SDLK_F10, ALT, ext(113)},
      {SDLK_F10, KMOD_RALT, ext(113)},
      {SDLK_F1, SHIFT, ext(84)},
      {SDLK_F1, CTRL, ext(94)},
      {SDLK_KP_ENTER, ALT, ext(166)},
      {SDLK_RETURN, ALT, ext(28)},
      // Alt + letter gives the letter's scan code, whatever the case.
      {SDLK_a, ALT, ext(30)},
      {SDLK_q, ALT, ext(16)},
      {SDLK_m, ALT | SHIFT, ext(50)},
      {SDLK_x, ALT | CTRL, ext(45)},
      {SDLK_1, ALT, ext(120)},
      {SDLK_0, ALT, ext(129)},
      // Ctrl + letter is a control character.
      {SDLK_a, CTRL, ch(1)},
      {SDLK_z, KMOD_RCTRL, ch(26)},
      // Printable keys come as text; AltGr (mode) is not Alt.
      {SDLK_a, NONE, nothing},
      {SDLK_a, SHIFT, nothing},
      {SDLK_q, KMOD_MODE, nothing},
      {SDLK_5, NONE, nothing},
      {SDLK_SPACE, NONE, nothing},
      // The keypad moves the cursor with Num Lock off and types digits (as text) with it on.
      {SDLK_KP_8, NONE, ext(72)},
      {SDLK_KP_3, NONE, ext(81)},
      {SDLK_KP_PERIOD, NONE, ext(83)},
      {SDLK_KP_4, CTRL, ext(115)},
      {SDLK_KP_8, NUM, nothing},
      // Keys the host could not name, and keys the PC lacks.
      {SDLK_UNKNOWN, NONE, nothing},
      {SDLK_LSHIFT, SHIFT, nothing},
      {SDLK_PRINTSCREEN, NONE, nothing},
  };
  for (const auto& c : cases) {
    const PcKey got = keyTranslate(c.key, c.modifiers);
    EXPECT_EQ(got, c.expected) << "key " << SDL_GetKeyName(c.key) << " (" << c.key << ") modifiers 0x"
                               << std::hex << c.modifiers << std::dec << ": got " << describe(got)
                               << ", expected " << describe(c.expected);
  }
}

TEST(KeyTranslateTest, AltLetterScanCodesAreThoseOfTheKeyboard) {
  // The whole alphabet, so that a gap in the rows shows.
  const char* letters = "abcdefghijklmnopqrstuvwxyz";
  const int scans[] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                       49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  for (int i = 0; i < 26; ++i) {
    EXPECT_EQ(keyTranslate(SDLK_a + i, ALT), ext(scans[i])) << "Alt+" << letters[i];
  }
}

TEST(KeyTranslateTest, TextIsTypedUnlessAltHeld) {
  EXPECT_TRUE(textIsTyped(NONE));
  EXPECT_TRUE(textIsTyped(SHIFT | NUM | KMOD_CAPS));
  EXPECT_TRUE(textIsTyped(KMOD_MODE));  // AltGr composes characters
  EXPECT_FALSE(textIsTyped(ALT));
  EXPECT_FALSE(textIsTyped(KMOD_RALT | SHIFT));
}

TEST(KeyTranslateTest, TextBecomesCodePage437) {
  struct Case {
    const char* utf8;
    std::vector<std::uint8_t> expected;
  };
  const Case cases[] = {
      {"a", {'a'}},
      {"Hello, World ~!", {'H', 'e', 'l', 'l', 'o', ',', ' ', 'W', 'o', 'r', 'l', 'd', ' ', '~', '!'}},
      {"äöüÄÖÜß", {0x84, 0x94, 0x81, 0x8E, 0x99, 0x9A, 0xE1}},
      {"éèàçñÑåÅæÆ", {0x82, 0x8A, 0x85, 0x87, 0xA4, 0xA5, 0x86, 0x8F, 0x91, 0x92}},
      {"êâôûÉ£§½°", {0x88, 0x83, 0x93, 0x96, 0x90, 0x9C, 0xAB, 0xF8}},  // § is not in the code page
      {"█░─", {0xDB, 0xB0, 0xC4}},
      {"\u00A0", {0xFF}},
      // Characters the code page lacks, control characters and broken UTF-8 are left out.
      {"€øØ", {}},
      {"\t\n\x7f", {}},
      {"a\xC3", {'a'}},
      {"\x80z", {'z'}},
      {"\xC3(", {'('}},
      {"\xF0\x9F\x98\x80!", {'!'}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(textToCp437(c.utf8), c.expected) << "text \"" << c.utf8 << "\"";
  }
}

}  // namespace
}  // namespace host
