#pragma once

namespace ui {

// A screen dump file holds one record per screen row from the top, no
// header. Each record is as long as imagesize says for a row 641 pixels wide
// (330 bytes on a 16-colour screen): the block of the screen's row, then zero
// filler bytes up to the record's length.
inline constexpr int dumpRows = 350;
// The buffer a row's block is taken into.
inline constexpr int dumpRowBufferSize = 640;

// Asks for a name through the current store's dumpNameHook and writes the
// upper 350 rows of the screen to "<name>.IMG" in the current directory
// (replacing a file of that name), then rings the bell on standard output.
// The pointer is hidden while the rows are read. A cancelled prompt, a
// missing hook or a file that cannot be created write nothing, silently.
void screenDump();

}  // namespace ui
