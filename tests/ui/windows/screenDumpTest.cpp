#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "pc/bgi.h"
#include "sim/testMachine.h"
#include "ui/input/input.h"
#include "ui/toolkitRig.h"
#include "ui/windows/saveUnder.h"
#include "ui/windows/screenDump.h"

namespace ui {
namespace {

constexpr std::size_t recordBytes = 330;
constexpr int rows = 350;

// The record a 640-pixel row of a 16-colour screen must give, worked out from
// its pixels apart from the graphics library: 639 and 0 as 16-bit words, the
// four planes of 80 bytes (leftmost pixel in the high bit), six zero bytes.
std::string expectedRecord(const sim::TestMachine& tm, int y) {
  std::string record(recordBytes, '\0');
  record[0] = static_cast<char>(639 & 0xFF);
  record[1] = static_cast<char>(639 >> 8);
  for (int plane = 0; plane < 4; ++plane) {
    for (int x = 0; x < 640; ++x) {
      if ((tm.pixel(x, y) >> plane) & 1) record[4 + plane * 80 + x / 8] |= static_cast<char>(0x80 >> (x % 8));
    }
  }
  return record;
}

// The record of every row that differs from what the screen shows; empty
// when the dump is right.
std::string firstWrongRecord(const sim::TestMachine& tm, const std::string& dump) {
  for (int y = 0; y < rows; ++y) {
    if (dump.compare(y * recordBytes, recordBytes, expectedRecord(tm, y)) != 0)
      return "record " + std::to_string(y);
  }
  return "";
}

const char* nameA() { return "A"; }
const char* cancelled() { return nullptr; }

// A screen in a 640-pixel mode with every row different, a save-under store
// whose name prompt answers as the test says, and the mouse cross shown.
class ScreenDumpTest : public testing::Test {
 protected:
  void start(int mode) {
    int driver = pc::DETECT, detected = 0;
    pc::initgraph(&driver, &detected);
    pc::setgraphmode(mode);
    for (int y = 0; y <= pc::getmaxy(); ++y)
      for (int x = 0; x <= pc::getmaxx(); ++x) pc::putpixel(x, y, (x / 3 + y * 5 + x * y) % 16);
  }
  bool anyDump() const {
    for (const auto& entry : std::filesystem::directory_iterator(tm.root()))
      if (entry.path().extension() == ".IMG") return true;
    return false;
  }

  sim::TestMachine tm;
  uiTest::ToolkitRig kit;
  SaveUnder& store = kit.store;
};

TEST_F(ScreenDumpTest, WritesTheUpper350RowsAsRecordsOf330Bytes) {
  for (const int mode : {pc::VGAMED, pc::VGAHI}) {
    SCOPED_TRACE(mode == pc::VGAMED ? "640 x 350" : "640 x 480");
    start(mode);
    // A longer file of the same name is replaced.
    tm.writeFile("A.IMG", std::string(200000, 'x'));
    // The cross is hidden while the rows are read, and back afterwards.
    initMouse();
    const std::string withoutCross = expectedRecord(tm, pc::getmaxy() / 2);
    showMouseCursor();
    const std::string withCross = expectedRecord(tm, pc::getmaxy() / 2);
    ASSERT_NE(withCross, withoutCross);
    const std::size_t bells = tm.stdoutText().size();

    store.dumpNameHook = nameA;
    screenDump();

    const std::string dump = tm.readFile("A.IMG");
    ASSERT_EQ(dump.size(), rows * recordBytes);
    EXPECT_EQ(dump.substr(0, 4), std::string("\x7F\x02\x00\x00", 4)) << "header 639, 0";
    EXPECT_EQ(dump.substr(recordBytes - 6, 6), std::string(6, '\0')) << "filler bytes";
    EXPECT_EQ(dump.substr(pc::getmaxy() / 2 * recordBytes, recordBytes), withoutCross);
    hideMouseCursor();
    EXPECT_EQ(firstWrongRecord(tm, dump), "");
    EXPECT_EQ(tm.stdoutText().substr(bells), "\a") << "the bell rings once";
    showMouseCursor();
    EXPECT_EQ(expectedRecord(tm, pc::getmaxy() / 2), withCross) << "the cross is shown again";
  }
}

TEST_F(ScreenDumpTest, NoNameOrNoFileWritesNothing) {
  start(pc::VGAMED);
  struct Case {
    const char* what;
    const char* (*hook)();
    bool blockFile;
  };
  const Case cases[] = {
      {"cancelled name", cancelled, false},
      {"no prompt yet", nullptr, false},
      {"file cannot be created", nameA, true},
  };
  for (const Case& c : cases) {
    if (c.blockFile) tm.makeDirectory("A.IMG");
    store.dumpNameHook = c.hook;
    screenDump();
    EXPECT_EQ(anyDump(), c.blockFile) << c.what;
    if (c.blockFile) {
      EXPECT_TRUE(std::filesystem::is_directory(tm.hostPath("A.IMG"))) << c.what;
    }
    EXPECT_EQ(tm.stdoutText(), "") << c.what << ": no bell";
  }
}

}  // namespace
}  // namespace ui
