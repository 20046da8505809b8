/*
 * Checks the simulated PC from its two sides: the pc:: calls a program makes and the TestMachine
 * methods a test uses to set up and look in from outside. The pc:: functions take no machine
 * argument and act on the one the test has just built. Each test, and each row of a table,
 * therefore builds its own machine, so that files, ports, pages and counts start afresh.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "pc/bgi.h"
#include "pc/comPorts.h"
#include "pc/dos.h"
#include "sim/png.h"
#include "sim/testMachine.h"

namespace sim {
namespace {

TEST(TestMachine, DriveCIsAFreshDirectoryThatGoesWithTheMachine) {
  // Declared outside the block so that the path outlives the machine and can be checked after its
  // destructor has run.
  std::filesystem::path root;
  {
    TestMachine tm;
    root = tm.root();
    EXPECT_TRUE(std::filesystem::is_directory(root));
    EXPECT_TRUE(std::filesystem::is_empty(root));
    EXPECT_EQ(tm.machine().dos().currentDirectory(), "C:\\");

    // The drive is still empty here, so writeFile has to make WORK as well as the file in it.
    tm.writeFile("WORK\\CONFIG.IC", "abc");
    EXPECT_TRUE(tm.fileExists("C:\\WORK\\CONFIG.IC"));
    EXPECT_EQ(tm.hostPath("/WORK/CONFIG.IC"), root / "WORK" / "CONFIG.IC");
    // The name is in lower case on purpose: DOS names ignore case, so this must find the file
    // written in capitals.
    std::FILE* file = pc::dosOpen("C:\\work\\config.ic", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(pc::filelength(file), 3);
    std::fclose(file);

    file = pc::dosOpen("OUT.TXT", "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("written", file);
    std::fclose(file);
    EXPECT_EQ(tm.readFile("OUT.TXT"), "written");
  }
  EXPECT_FALSE(std::filesystem::exists(root));
}

TEST(TestMachine, TakesItsConfiguration) {
  TestMachineConfig config;
  config.mouseInstalled = false;
  config.freeMemory = 12345;
  config.localTime = {2001, 2, 3, 4, 5, 6};
  TestMachine tm(config);
  EXPECT_EQ(pc::farcoreleft(), 12345u);
  const pc::DosDateTime t = pc::localDateTime();
  EXPECT_EQ((std::array{t.year, t.month, t.day, t.hour, t.minute, t.second}),
            (std::array{2001, 2, 3, 4, 5, 6}));
  pc::MouseRegs regs;
  pc::mouseInt(regs);
  EXPECT_EQ(regs.ax, 0) << "no mouse driver answers";
}

// A test machine has the ports up to the highest one a test uses; those
// without a peer have no cable.
TEST(TestMachine, HasTheSerialPortsUpToTheHighestAttached) {
  // The port count is the larger of the two numbers. With 3 configured, attaching COM1 leaves 3;
  // with 1 configured, attaching COM4 gives 4, and COM2 and COM3 are then present without a peer.
  const struct {
    int configured;
    int attached;
    int ports;
  } cases[] = {{0, 0, 0}, {0, 2, 2}, {3, 0, 3}, {3, 1, 3}, {1, 4, 4}};
  for (const auto& c : cases) {
    TestMachineConfig config;
    config.serialPorts = c.configured;
    TestMachine tm(config);
    if (c.attached) tm.attachSerial(c.attached);
    EXPECT_EQ(tm.machine().serialPorts(), c.ports) << c.configured << " configured, COM" << c.attached;
    for (int n = 1; n <= 4; ++n) {
      // The BIOS data area at segment 0x40 starts with one 16-bit port address for each of COM1 to
      // COM4, so COM3 stands at offset 4. A port the machine lacks reads as 0.
      EXPECT_EQ(pc::peek(0x40, static_cast<std::uint16_t>(2 * (n - 1))),
                n <= c.ports ? pc::comAddress[n - 1] : 0)
          << "COM" << n << " with " << c.configured << " configured, COM" << c.attached;
      EXPECT_EQ(tm.serial(n) != nullptr, n == c.attached) << "COM" << n;
    }
  }
}

TEST(TestMachine, ATerminationRequestIsTakenOnce) {
  TestMachine tm;
  EXPECT_FALSE(tm.machine().takeTerminationRequest());
  tm.requestTermination();
  // A second request before the first is taken adds nothing: requests are a flag, not a count.
  tm.requestTermination();
  EXPECT_TRUE(tm.machine().takeTerminationRequest());
  EXPECT_FALSE(tm.machine().takeTerminationRequest());
}

TEST(TestMachine, CapturesConsoleAndPrinterStream) {
  TestMachine tm;
  pc::writeStdout("out ");
  pc::writeStderr("error");
  pc::writeStdout("line\n");
  EXPECT_EQ(tm.stdoutText(), "out line\n");
  EXPECT_EQ(tm.stderrText(), "error");

  EXPECT_TRUE(pc::prnWrite("report", 6));
  tm.printerStream().setFailing(true);
  // A failed write must leave no trace in the captured text.
  EXPECT_FALSE(pc::prnWrite("lost", 4));
  EXPECT_EQ(tm.printerStreamText(), "report");
}

// The printer takes bytes only while it is ready; otherwise the BIOS hears a
// time-out along with the status.
TEST(TestMachine, PrinterRecordsWhileReady) {
  using pc::Bios;
  struct Case {
    const char* name;
    std::uint8_t status;
    bool takes;
  };
  // Bytes are taken only with both the selected and the not-busy bit set and neither the paper nor
  // the error bit; each later row breaks one of these conditions.
  const Case cases[] = {
      {"ready", Bios::PRN_SELECTED | Bios::PRN_NOT_BUSY, true},
      {"busy", Bios::PRN_SELECTED, false},
      {"off line", Bios::PRN_NOT_BUSY, false},
      {"out of paper", Bios::PRN_SELECTED | Bios::PRN_NOT_BUSY | Bios::PRN_OUT_OF_PAPER, false},
      {"error", Bios::PRN_SELECTED | Bios::PRN_NOT_BUSY | Bios::PRN_IO_ERROR, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine tm;
    RecordingPrinter& printer = tm.attachPrinter(2);
    EXPECT_EQ(tm.printer(2), &printer);
    printer.setStatus(c.status);
    // biosprint counts printers from 0, so port 1 here is the printer attached as number 2.
    EXPECT_EQ(pc::biosprint(Bios::PRN_INIT, 0, 1), c.status);
    EXPECT_EQ(pc::biosprint(Bios::PRN_STATUS, 0, 1), c.status);
    const int result = pc::biosprint(Bios::PRN_PRINT, 'A', 1);
    EXPECT_EQ(printer.printed(), c.takes ? "A" : "");
    EXPECT_EQ((result & Bios::PRN_TIMEOUT) != 0, !c.takes);
    EXPECT_EQ(printer.initialisations(), 1);
  }
}

TEST(TestMachine, ReadsAndExportsTheVisiblePage) {
  TestMachine tm;
  EXPECT_EQ(tm.pixel(0, 0), 0) << "no graphics yet";
  EXPECT_FALSE(tm.savePng((tm.root() / "none.png").string()));

  // This mode has 640 by 350 pixels and two pages, so page 1 can be drawn on while page 0 is
  // shown.
  int driver = pc::VGA, mode = pc::VGAMED;
  pc::initgraph(&driver, &mode);
  pc::putpixel(10, 20, pc::YELLOW);
  pc::setactivepage(1);
  pc::putpixel(11, 20, pc::RED);
  EXPECT_EQ(tm.pixel(10, 20), pc::YELLOW);
  EXPECT_EQ(tm.pixel(11, 20), pc::BLACK) << "drawn on the hidden page";
  // Columns run from 0 to 639; one step outside on either side reads as 0, the same as black.
  EXPECT_EQ(tm.pixel(-1, 20), 0);
  EXPECT_EQ(tm.pixel(640, 20), 0);
  pc::setvisualpage(1);
  EXPECT_EQ(tm.pixel(11, 20), pc::RED);

  const std::filesystem::path png = tm.root() / "page.png";
  ASSERT_TRUE(tm.savePng(png.string()));
  const auto image = readPng(png.string());
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 640);
  EXPECT_EQ(image->height, 350);
  // The image is stored row by row: pixel (11, 20) is element 20 * 640 + 11 = 12811. It is red
  // only on page 1, so this also shows that the visible page was exported.
  EXPECT_EQ(image->rgb[20 * 640 + 11], tm.machine().graphics().rgb(pc::RED));
}

}  // namespace
}  // namespace sim
