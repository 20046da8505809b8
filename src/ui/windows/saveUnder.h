#pragma once

#include <array>
#include <cstdint>

#include "support/currentObject.h"

namespace ui {

// The save-under store keeps the screen under a pull-down or a dialog while it
// is drawn, so that closing it brings back exactly what was there. Two saves
// may be outstanding (a pull-down and one dialog opened from it); a restore
// always undoes the most recent one.
//
// With enough memory the blocks live in two far-memory buffers; otherwise
// they go row by row to the swap files SWAP#001.SWP (level 1) and
// SWAP#002.SWP (level 2) in the current directory.
//
// The program owns one SaveUnder for the whole run; its constructor makes it
// current and the free operations below work on the current one. It also
// carries the pop-up bookkeeping (popupArea.h) and the screen dump's name
// prompt (screenDump.h), which belong to the same store of screen state.
class SaveUnder : public support::CurrentObject<SaveUnder> {
 public:
  static constexpr const char* currentName = "the save-under store";
  // Bytes of one memory buffer; a block of this size or more cannot be saved.
  static constexpr std::uint32_t sizeLimit = 64000;
  // Bytes of the buffer one swap-file strip passes through.
  static constexpr int stripBufferSize = 2000;
  static constexpr int levels = 2;

  // Memory mode: the two buffers and, per level, whether it holds a block
  // and where the block goes back.
  bool swapFileMode = false;
  std::array<std::uint8_t*, levels> buffer{};
  std::array<bool, levels> levelInUse{};
  std::array<std::int16_t, levels> savedX{};
  std::array<std::int16_t, levels> savedY{};

  // Swap-file mode: per file, whether it holds a save and the strip length
  // it was written with.
  std::array<bool, levels> fileInUse{};
  std::array<std::uint16_t, levels> stripLength{};
  std::array<std::uint8_t, stripBufferSize> strip{};

  // Pop-up bookkeeping. Invariant: popupOpen == (popupDepth > 0).
  bool popupOpen = false;
  std::uint16_t popupDepth = 0;

  // Asks the user for a screen dump's name (at most 8 characters); returns
  // the name, or null when the user cancelled. Null hook = no dump.
  const char* (*dumpNameHook)() = nullptr;
};

// The swap files, level 1 and level 2.
inline constexpr const char* swapFileNames[SaveUnder::levels] = {"SWAP#001.SWP", "SWAP#002.SWP"};

// Chooses the mode: memory mode when two 64000-byte buffers could be taken
// from far memory, swap-file mode otherwise (a buffer that was taken stays
// allocated and unused). Always returns 1.
int initSaveUnder();
// Gives the buffers back. Pre for the operations below: initSaveUnder ran on
// the current store, and freeSaveUnder has not.
void freeSaveUnder();
// Saves the rectangle at the first free level. In memory mode a rectangle
// whose block needs sizeLimit bytes or more ends the program: graphics close,
// TEXT 117 goes to standard error and the exit code is 1. In swap-file mode a
// file that cannot be created loses the save; the level still counts as used
// so that the matching restore releases it.
void saveUnder(int left, int top, int right, int bottom);
// Puts back the most recent save. Memory mode uses the remembered corner;
// swap-file mode puts one strip per row from top to bottom at `left`, and
// skips strips the file no longer holds. With no save outstanding nothing
// changes.
void restoreUnder(int left, int top, int bottom);

}  // namespace ui
