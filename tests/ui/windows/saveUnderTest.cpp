#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/bgi.h"
#include "pc/dos.h"
#include "sim/testMachine.h"
#include "text/textTable.h"
#include "ui/windows/saveUnder.h"

namespace ui {
namespace {

struct Rect {
  int left, top, right, bottom;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

// The pull-down and the dialog opened from it; neither starts on a byte
// boundary and the dialog reaches past the pull-down.
constexpr Rect pullDown{101, 40, 261, 200};
constexpr Rect dialog{203, 120, 423, 260};

constexpr std::uint32_t plentyOfMemory = 400000;
// One 64000-byte buffer fits, the second does not.
constexpr std::uint32_t memoryForOneBuffer = 100000;

// The block size of a rectangle on a 16-colour screen, worked out apart from
// the graphics library: four planes of whole bytes per row, a 4-byte header
// and 2 spare bytes.
std::size_t blockBytes(int width, int height) {
  return static_cast<std::size_t>((width + 7) / 8 * 4 * height + 6);
}

void fill(const Rect& r, int colour) {
  pc::setfillstyle(pc::SOLID_FILL, colour);
  pc::bar(r.left, r.top, r.right, r.bottom);
}

sim::TestMachineConfig config(std::uint32_t freeMemory) {
  sim::TestMachineConfig c;
  c.freeMemory = freeMemory;
  return c;
}

void save(const Rect& r) { saveUnder(r.left, r.top, r.right, r.bottom); }
void restore(const Rect& r) { restoreUnder(r.left, r.top, r.bottom); }

// A test machine in the 640 x 350 mode with a busy screen, so that any pixel
// put back in the wrong place or colour shows, and a save-under store set up
// with the machine's free memory.
class SaveUnderTest : public testing::Test {
 protected:
  explicit SaveUnderTest(std::uint32_t freeMemory) : tm(config(freeMemory)) {
    int driver = pc::DETECT, mode = 0;
    pc::initgraph(&driver, &mode);
    pc::setgraphmode(pc::VGAMED);
    for (int y = 0; y <= pc::getmaxy(); ++y)
      for (int x = 0; x <= pc::getmaxx(); ++x) pc::putpixel(x, y, (x * 7 + y * 3 + x / 5) % 16);
    initSaveUnder();
  }
  ~SaveUnderTest() override { freeSaveUnder(); }

  std::vector<std::uint8_t> page() {
    const pc::Graphics& g = tm.machine().graphics();
    return {g.page(0), g.page(0) + g.width() * g.height()};
  }

  sim::TestMachine tm;
  SaveUnder store;
};

class SaveUnderModeTest : public SaveUnderTest, public testing::WithParamInterface<std::uint32_t> {
 protected:
  SaveUnderModeTest() : SaveUnderTest(GetParam()) {}
};

class MemoryModeTest : public SaveUnderTest {
 protected:
  MemoryModeTest() : SaveUnderTest(plentyOfMemory) {}
};

class SwapFileModeTest : public SaveUnderTest {
 protected:
  SwapFileModeTest() : SaveUnderTest(memoryForOneBuffer) {}
  void SetUp() override { ASSERT_TRUE(store.swapFileMode); }
};

TEST(SaveUnderInitTest, ModeFollowsFreeMemory) {
  struct Case {
    std::uint32_t freeMemory;
    bool swapFileMode;
    std::uint32_t buffersTaken;
  };
  const Case cases[] = {
      {plentyOfMemory, false, 2},
      {128001, false, 2},
      {128000, true, 1},  // the second buffer needs more than 64000 left
      {64001, true, 1},
      {64000, true, 0},
      {0, true, 0},
  };
  for (const Case& c : cases) {
    sim::TestMachine tm(config(c.freeMemory));
    SaveUnder store;
    EXPECT_EQ(initSaveUnder(), 1);
    EXPECT_EQ(store.swapFileMode, c.swapFileMode) << "free memory " << c.freeMemory;
    EXPECT_EQ(pc::farcoreleft(), c.freeMemory - c.buffersTaken * SaveUnder::sizeLimit)
        << "free memory " << c.freeMemory << ": a buffer once taken stays taken";
    freeSaveUnder();
    EXPECT_EQ(pc::farcoreleft(), c.freeMemory) << "free memory " << c.freeMemory;
  }
}

TEST_P(SaveUnderModeTest, DialogOverPullDownRestoresEachLevelExactly) {
  const auto original = page();
  save(pullDown);
  fill(pullDown, 4);
  const auto withPullDown = page();
  save(dialog);
  fill(dialog, 2);
  restore(dialog);
  EXPECT_TRUE(page() == withPullDown) << "closing the dialog brings back the pull-down";
  restore(pullDown);
  EXPECT_TRUE(page() == original) << "closing the pull-down brings back the screen";

  // Both levels are free again: the same sequence works a second time.
  save(pullDown);
  fill(pullDown, 5);
  save(dialog);
  fill(dialog, 6);
  restore(dialog);
  restore(pullDown);
  EXPECT_TRUE(page() == original);
}

INSTANTIATE_TEST_SUITE_P(BothModes, SaveUnderModeTest, testing::Values(plentyOfMemory, memoryForOneBuffer),
                         [](const testing::TestParamInfo<std::uint32_t>& info) {
                           return info.param == plentyOfMemory ? "memory" : "swapFiles";
                         });

TEST_F(SwapFileModeTest, OuterAndInnerGoToTheirFilesAsRowsOfEqualLength) {
  save(pullDown);
  save(dialog);
  EXPECT_EQ(tm.readFile("SWAP#001.SWP").size(), pullDown.height() * blockBytes(pullDown.width(), 1));
  EXPECT_EQ(tm.readFile("SWAP#002.SWP").size(), dialog.height() * blockBytes(dialog.width(), 1));
  // The first strip of the inner file is the block of the dialog's top row.
  const std::string inner = tm.readFile("SWAP#002.SWP");
  std::vector<std::uint8_t> topRow(blockBytes(dialog.width(), 1));
  pc::getimage(dialog.left, dialog.top, dialog.right, dialog.top, topRow.data());
  EXPECT_EQ(inner.substr(0, topRow.size()), std::string(topRow.begin(), topRow.end()));
  restore(dialog);
  restore(pullDown);
  EXPECT_TRUE(tm.fileExists("SWAP#001.SWP") && tm.fileExists("SWAP#002.SWP")) << "swap files are kept";
}

TEST_F(SwapFileModeTest, ShortFileSkipsTheMissingStrips) {
  const Rect r{50, 100, 149, 109};
  const auto original = page();
  save(r);
  fill(r, 15);
  // Four whole strips and half of the fifth are left.
  const std::size_t strip = blockBytes(r.width(), 1);
  std::filesystem::resize_file(tm.hostPath("SWAP#001.SWP"), 4 * strip + strip / 2);
  restore(r);
  const auto now = page();
  const int w = tm.machine().graphics().width();
  for (int y = r.top; y <= r.bottom; ++y) {
    for (int x = r.left; x <= r.right; ++x) {
      const int expected = y < r.top + 4 ? original[y * w + x] : 15;
      ASSERT_EQ(now[y * w + x], expected) << "pixel " << x << "," << y;
    }
  }
}

TEST_F(SwapFileModeTest, SaveWhoseFileCannotBeCreatedIsLostAlone) {
  // A directory in the way of the outer file.
  tm.makeDirectory("SWAP#001.SWP");
  save(pullDown);
  fill(pullDown, 4);
  const auto withPullDown = page();
  save(dialog);
  fill(dialog, 2);
  restore(dialog);
  EXPECT_TRUE(page() == withPullDown) << "the inner level still works";
  restore(pullDown);
  EXPECT_TRUE(page() == withPullDown) << "the lost save puts nothing back";
  EXPECT_FALSE(store.fileInUse[0] || store.fileInUse[1]);
}

TEST_F(MemoryModeTest, RectangleTooLargeForABufferEndsTheProgram) {
  text::TextTable table;
  table.set(text::Category::text, 117, "Save area too large.");
  table.makeCurrent();
  struct Case {
    Rect rect;
    bool fatal;
  };
  const Case cases[] = {
      {{0, 0, 639, 198}, false},  // 63686 bytes
      {{0, 0, 639, 199}, true},   // 64006 bytes
      {{0, 0, 639, 349}, true},   // more than 65535: imagesize gives 0xFFFF
  };
  for (const Case& c : cases) {
    const std::string where = "rectangle to row " + std::to_string(c.rect.bottom);
    const std::size_t written = tm.stderrText().size();
    int code = -1;
    try {
      save(c.rect);
      restore(c.rect);
    } catch (const pc::ProcessExit& exit) {
      code = exit.code;
    }
    if (!c.fatal) {
      EXPECT_EQ(code, -1) << where;
      continue;
    }
    EXPECT_EQ(code, 1) << where;
    EXPECT_FALSE(tm.machine().graphics().active()) << where << ": graphics closed";
    EXPECT_EQ(tm.stderrText().substr(written), "Save area too large.") << where;
    int driver = pc::VGA, mode = pc::VGAMED;
    pc::initgraph(&driver, &mode);
  }
}

}  // namespace
}  // namespace ui
