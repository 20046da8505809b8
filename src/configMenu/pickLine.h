#pragma once

namespace configMenu {

// The answers of pickLine besides a lineIndex.
constexpr int pickAllLines = 255;      // kind 1: TEXT 22; kind 2: TEXT 23
constexpr int pickSecondChoice = 254;  // kind 2: TEXT 24
constexpr int pickCancelled = -1;

// The list from which the user chooses a line of the image (title TEXT 25):
// kind 0 lists the lines in use, kind 1 puts TEXT 22 ("all") before them,
// kind 2 puts TEXT 23 and TEXT 24 before them. `preselect` is a lineNumber,
// or 254 or 255; a value no row has preselects the second row for 254, else
// the first. Gives the chosen row's lineIndex, 255, 254, or -1 when
// cancelled.
int pickLine(int preselect, int kind);

}  // namespace configMenu
