#include "ui/windows/saveUnder.h"

#include <cstdio>

#include "pc/bgi.h"
#include "pc/dos.h"
#include "pc/fatalExit.h"
#include "support/exitCodes.h"
#include "support/ownedFile.h"
#include "text/textTable.h"

namespace ui {

namespace {

// What imagesize answers for a block larger than 64 KB.
constexpr unsigned blockTooLarge = 0xFFFF;
// The message shown when a rectangle does not fit a memory buffer.
constexpr int tooLargeText = 117;

// Ends the program because a rectangle cannot be saved in memory.
[[noreturn]] void saveAreaTooLarge() { pc::fatalExit(text::text(tooLargeText), exitCode::console::failure); }

// The level the next save takes: level 1 when it is free, else level 2.
int freeLevel(const std::array<bool, SaveUnder::levels>& inUse) { return inUse[0] ? 1 : 0; }

// The level the next restore gives back: level 2 when it is in use, else 1.
int lastLevel(const std::array<bool, SaveUnder::levels>& inUse) { return inUse[1] ? 1 : 0; }

void saveToMemory(SaveUnder& store, int left, int top, int right, int bottom) {
  const unsigned size = pc::imagesize(left, top, right, bottom);
  if (size >= SaveUnder::sizeLimit || size == blockTooLarge) saveAreaTooLarge();
  const int level = freeLevel(store.levelInUse);
  pc::getimage(left, top, right, bottom, store.buffer[level]);
  store.savedX[level] = static_cast<std::int16_t>(left);
  store.savedY[level] = static_cast<std::int16_t>(top);
  store.levelInUse[level] = true;
}

// A restore with no save outstanding has no block to put back and does
// nothing.
void restoreFromMemory(SaveUnder& store) {
  const int level = lastLevel(store.levelInUse);
  if (!store.levelInUse[level]) return;
  pc::putimage(store.savedX[level], store.savedY[level], store.buffer[level], pc::COPY_PUT);
  store.levelInUse[level] = false;
}

// Writes one strip per row. The file counts as in use even when it cannot be
// created, so that the matching restore releases this level and not the one
// beneath; that restore then finds no file and the save is lost. A row wider
// than the strip buffer is lost in the same way.
void saveToFile(SaveUnder& store, int left, int top, int right, int bottom) {
  const unsigned length = pc::imagesize(left, top, right, top);
  const int level = freeLevel(store.fileInUse);
  store.stripLength[level] = static_cast<std::uint16_t>(length);
  support::OwnedFile file(pc::dosOpen(swapFileNames[level], "wb"));
  store.fileInUse[level] = true;
  if (!file || length > store.strip.size()) return;
  for (int y = top; y <= bottom; ++y) {
    pc::getimage(left, y, right, y, store.strip.data());
    std::fwrite(store.strip.data(), 1, length, file.get());
  }
}

// Puts back one strip per row at `left`; a strip the file does not hold in
// full is skipped, and the rows after it are still tried. As in memory mode,
// a restore with no save outstanding does nothing.
void restoreFromFile(SaveUnder& store, int left, int top, int bottom) {
  const int level = lastLevel(store.fileInUse);
  if (!store.fileInUse[level]) return;
  support::OwnedFile file(pc::dosOpen(swapFileNames[level], "rb"));
  store.fileInUse[level] = false;
  const std::size_t length = store.stripLength[level];
  if (!file || length > store.strip.size()) return;
  for (int y = top; y <= bottom; ++y) {
    if (std::fread(store.strip.data(), 1, length, file.get()) == length)
      pc::putimage(left, y, store.strip.data(), pc::COPY_PUT);
  }
}

}  // namespace

int initSaveUnder() {
  SaveUnder& store = SaveUnder::current();
  // Each buffer is taken only while more than its size is free.
  for (std::uint8_t*& buffer : store.buffer) {
    if (pc::farcoreleft() > SaveUnder::sizeLimit)
      buffer = static_cast<std::uint8_t*>(pc::farmalloc(SaveUnder::sizeLimit));
  }
  store.swapFileMode = !store.buffer[0] || !store.buffer[1];
  store.levelInUse = {};
  store.fileInUse = {};
  return 1;
}

void freeSaveUnder() {
  SaveUnder& store = SaveUnder::current();
  for (std::uint8_t*& buffer : store.buffer) {
    pc::farfree(buffer);
    buffer = nullptr;
  }
  store.levelInUse = {};
}

void saveUnder(int left, int top, int right, int bottom) {
  SaveUnder& store = SaveUnder::current();
  if (store.swapFileMode)
    saveToFile(store, left, top, right, bottom);
  else
    saveToMemory(store, left, top, right, bottom);
}

void restoreUnder(int left, int top, int bottom) {
  SaveUnder& store = SaveUnder::current();
  if (store.swapFileMode)
    restoreFromFile(store, left, top, bottom);
  else
    restoreFromMemory(store);
}

}  // namespace ui
