#include "ui/windows/screenDump.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "pc/bgi.h"
#include "pc/dos.h"
#include "ui/input/input.h"
#include "ui/windows/saveUnder.h"

namespace ui {

namespace {

// Every record is as long as the block of a row 641 pixels wide, one pixel
// wider than the 640-pixel screens, so it ends in filler bytes.
constexpr int recordRight = 640;
constexpr const char* dumpExtension = ".IMG";
// Rings the bell of the console the program was started from.
constexpr const char* bell = "\a";

}  // namespace

void screenDump() {
  const SaveUnder& store = SaveUnder::current();
  if (!store.dumpNameHook) return;
  const char* name = store.dumpNameHook();
  if (!name) return;
  std::FILE* file = pc::dosOpen(std::string(name) + dumpExtension, "wb");
  if (!file) return;

  hideMouseCursor();
  std::array<std::uint8_t, dumpRowBufferSize> row;
  for (int y = 0; y < dumpRows; ++y) {
    const unsigned length = std::min<unsigned>(pc::imagesize(0, y, recordRight, y), row.size());
    // The row's block is shorter than its record; the rest stays zero.
    row.fill(0);
    pc::getimage(0, y, pc::getmaxx(), y, row.data());
    std::fwrite(row.data(), 1, length, file);
  }
  std::fclose(file);
  pc::writeStdout(bell);
  showMouseCursor();
}

}  // namespace ui
