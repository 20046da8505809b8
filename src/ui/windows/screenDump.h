#pragma once

namespace ui {

// A screen dump's file: one record per screen row from the top, no header.
inline constexpr int dumpRows = 350;
// The buffer a row's block is taken into; what getimage leaves unwritten of
// a record's length is zero (the filler bytes).
inline constexpr int dumpRowBufferSize = 640;

// Asks for a name through the current store's dumpNameHook and writes the
// upper 350 rows of the screen to "<name>.IMG" in the current directory, then
// rings the bell on standard output. A cancelled prompt, a missing hook or a
// file that cannot be created write nothing.
void screenDump();

}  // namespace ui
