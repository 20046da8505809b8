/*
 * Turns a host key press into the PC key it types, in a fixed order of steps. With Num Lock off, a
 * keypad key is first swapped for its cursor key; then come the table of special keys, F1 to F10,
 * the letters and, with Alt, the top row. The first step that knows the key decides, and an
 * unknown key types nothing. No state is kept between calls.
 */
#include "hostWindow/keyTranslate.h"

#include <array>
#include <iterator>

#include "pc/keyboard.h"

namespace host {

namespace {

// A table entry: -1 types nothing, 0 to 255 a character, extended(scan) an
// extended key.
constexpr int nothing = -1;
// Bit 0x100 lies above the byte-sized codes, so character 28 and extended(28), which is 0x11C,
// stay distinct entries.
constexpr int extended(int scan) { return 0x100 | scan; }

// The negative test has to come first: -1 has bit 0x100 set too and would otherwise become
// extended key 0xFF.
PcKey fromEntry(int entry) {
  if (entry < 0) return {};
  if (entry & 0x100) return {PcKey::Kind::extended, static_cast<std::uint8_t>(entry & 0xFF)};
  return {PcKey::Kind::character, static_cast<std::uint8_t>(entry)};
}

// What a key types alone, with Shift, with Ctrl and with Alt, as the PC's
// keyboard BIOS reports it.
struct KeyRow {
  SDL_Keycode key;
  int plain, shift, ctrl, alt;
};

using K = pc::Keyboard;

constexpr KeyRow keyRows[] = {
    {SDLK_RETURN, K::ENTER, K::ENTER, 10, extended(28)},
    {SDLK_KP_ENTER, K::ENTER, K::ENTER, 10, extended(K::ALT_KEYPAD_ENTER)},
    {SDLK_ESCAPE, K::ESC, K::ESC, K::ESC, extended(1)},
    {SDLK_BACKSPACE, K::BACKSPACE, K::BACKSPACE, 127, extended(14)},
    {SDLK_TAB, 9, extended(15), extended(148), extended(165)},
    {SDLK_UP, extended(K::UP), extended(K::UP), extended(K::CTRL_UP), extended(152)},
    {SDLK_DOWN, extended(K::DOWN), extended(K::DOWN), extended(K::CTRL_DOWN), extended(160)},
    {SDLK_LEFT, extended(K::LEFT), extended(K::LEFT), extended(K::CTRL_LEFT), extended(155)},
    {SDLK_RIGHT, extended(K::RIGHT), extended(K::RIGHT), extended(K::CTRL_RIGHT), extended(157)},
    {SDLK_HOME, extended(K::HOME), extended(K::HOME), extended(119), extended(151)},
    {SDLK_END, extended(K::END), extended(K::END), extended(117), extended(159)},
    {SDLK_PAGEUP, extended(K::PGUP), extended(K::PGUP), extended(132), extended(153)},
    {SDLK_PAGEDOWN, extended(K::PGDN), extended(K::PGDN), extended(118), extended(161)},
    {SDLK_INSERT, extended(K::INS), extended(K::INS), extended(146), extended(162)},
    {SDLK_DELETE, extended(K::DEL), extended(K::DEL), extended(147), extended(163)},
    // F11 alone is the window's full-screen key (see WindowBackend).
    {SDLK_F11, nothing, extended(135), extended(137), extended(139)},
    {SDLK_F12, extended(134), extended(136), extended(138), extended(140)},
};

// The keypad's cursor keys while Num Lock is off; with it on they type digits
// as text.
struct KeypadRow {
  SDL_Keycode keypad;
  SDL_Keycode cursor;
};
constexpr KeypadRow keypadRows[] = {
    {SDLK_KP_8, SDLK_UP},          {SDLK_KP_2, SDLK_DOWN},     {SDLK_KP_4, SDLK_LEFT},
    {SDLK_KP_6, SDLK_RIGHT},       {SDLK_KP_7, SDLK_HOME},     {SDLK_KP_1, SDLK_END},
    {SDLK_KP_9, SDLK_PAGEUP},      {SDLK_KP_3, SDLK_PAGEDOWN}, {SDLK_KP_0, SDLK_INSERT},
    {SDLK_KP_PERIOD, SDLK_DELETE},
};

// One modifier decides when several are held: Alt before Ctrl before Shift, so Ctrl+Shift+Left
// takes the Ctrl column.
int pick(const KeyRow& row, bool shift, bool ctrl, bool alt) {
  if (alt) return row.alt;
  if (ctrl) return row.ctrl;
  if (shift) return row.shift;
  return row.plain;
}

// Alt with the top row gives scan codes 120 to 131: 1 to 9, 0, minus, equals.
int altTopRow(SDL_Keycode key) {
  // The digit keycodes 1 to 9 are consecutive, so Alt+5 gives 120 + 4 = 124. The keycode of 0 lies
  // below that of 1, hence its own test.
  if (key >= SDLK_1 && key <= SDLK_9) return extended(120 + (key - SDLK_1));
  if (key == SDLK_0) return extended(129);
  if (key == SDLK_MINUS) return extended(130);
  if (key == SDLK_EQUALS) return extended(131);
  return nothing;
}

}  // namespace

PcKey keyTranslate(SDL_Keycode key, std::uint16_t modifiers) {
  const bool shift = modifiers & KMOD_SHIFT;
  const bool ctrl = modifiers & KMOD_CTRL;
  const bool alt = modifiers & KMOD_ALT;

  // Must run before the table search, so that the swapped key gets the cursor key's modifier
  // columns: Ctrl with keypad 4 becomes Ctrl+Left.
  if (!(modifiers & KMOD_NUM)) {
    for (const auto& row : keypadRows) {
      if (row.keypad == key) {
        key = row.cursor;
        break;
      }
    }
  }
  // A matching row ends the search even when its entry is `nothing`, as for F11 alone.
  for (const auto& row : keyRows) {
    if (row.key == key) return fromEntry(pick(row, shift, ctrl, alt));
  }
  if (key >= SDLK_F1 && key <= SDLK_F10) {
    const int i = key - SDLK_F1;
    // Builds a row on the fly, since the codes run in step with the key: F3 has i = 2 and gives 86
    // with Shift, 96 with Ctrl and 106 with Alt.
    const KeyRow row{key, extended(K::F1 + i), extended(84 + i), extended(94 + i), extended(104 + i)};
    return fromEntry(pick(row, shift, ctrl, alt));
  }
  if (key >= SDLK_a && key <= SDLK_z) {
    if (alt) return fromEntry(extended(K::altLetterScan(static_cast<char>('a' + (key - SDLK_a)))));
    // Ctrl with a letter types control characters 1 to 26: Ctrl+C gives 1 + 2 = 3.
    if (ctrl) return fromEntry(1 + (key - SDLK_a));
    return {};
  }
  if (alt) return fromEntry(altTopRow(key));
  return {};
}

bool textIsTyped(std::uint16_t modifiers) { return !(modifiers & KMOD_ALT); }

}  // namespace host
