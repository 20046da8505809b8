/*
 * Checks printing to a device path, where calls return BIOS status bits, and printing through a
 * shell command that gets each job as its input. Output is read back from files in a temporary
 * directory, for commands only after flush or reset has ended the job.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/hostPrinters.h"
#include "pc/bios.h"
#include "sim/tempDirectory.h"

namespace host {
namespace {
// Apart from the names of the test files this one may be compiled with.
namespace hostPrintersTest {

namespace fs = std::filesystem;
using pc::Bios;

constexpr int ready = Bios::PRN_SELECTED | Bios::PRN_NOT_BUSY;

// A fresh directory for one test, removed with everything in it afterwards.
struct TempDir {
  sim::TempDirectory directory;
  fs::path path = directory.path();
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(HostPrintersTest, ParallelPrinterWritesToItsDevice) {
  TempDir temp;
  const fs::path device = temp.path / "lp0";
  // The file must exist first: opening a missing path gives a time-out status and creates nothing.
  std::ofstream(device).close();
  auto printer = openParallelPrinter(device.string());
  ASSERT_TRUE(printer);
  EXPECT_EQ(printer->status(), ready);
  EXPECT_EQ(printer->print('A'), ready);
  EXPECT_EQ(printer->print('B'), ready);
  EXPECT_EQ(printer->initialise(), ready);
  EXPECT_EQ(printer->print('\f'), ready);
  // Read while the printer is still open, so bytes must not wait for its destruction.
  EXPECT_EQ(readFile(device), "AB\f");
}

TEST(HostPrintersTest, StatusTellsWhyADeviceCannotBeUsed) {
  TempDir temp;
  struct Case {
    fs::path device;
    int status;
  };
  const Case cases[] = {
      {temp.path / "missing", Bios::PRN_TIMEOUT},
      {temp.path, Bios::PRN_IO_ERROR},  // a directory cannot be written
  };
  for (const auto& c : cases) {
    auto printer = openParallelPrinter(c.device.string());
    // An unusable device still gives a printer, which reports the reason; an empty name gives
    // null.
    ASSERT_TRUE(printer) << c.device;
    EXPECT_EQ(printer->status(), c.status) << c.device;
    EXPECT_EQ(printer->initialise(), c.status) << c.device;
    EXPECT_EQ(printer->print('A'), c.status) << c.device;
  }
  EXPECT_FALSE(fs::exists(temp.path / "missing"));
  EXPECT_EQ(openParallelPrinter(""), nullptr);
}

TEST(HostPrintersTest, PrinterStreamFeedsOneCommandPerJob) {
  TempDir temp;
  const fs::path output = temp.path / "prn.txt";
  auto stream = commandPrinterStream("cat > '" + output.string() + "'");
  ASSERT_TRUE(stream);
  EXPECT_FALSE(fs::exists(output));  // nothing starts before the first byte
  EXPECT_TRUE(stream->write("report\r\n", 8));
  EXPECT_TRUE(stream->write("\f", 1));
  stream->flush();
  EXPECT_EQ(readFile(output), "report\r\n\f");

  EXPECT_TRUE(stream->write("next", 4));
  stream.reset();
  // flush ended the first job, so the last write started a new cat, whose redirection emptied the
  // file; reset ends that job too.
  EXPECT_EQ(readFile(output), "next");
  EXPECT_EQ(commandPrinterStream(""), nullptr);
}

TEST(HostPrintersTest, ACommandThatStopsReadingDoesNotEndTheConsole) {
  auto stream = commandPrinterStream("true");
  const std::string page(256 * 1024, 'x');
  // The command exits without reading, and 4 x 256 KiB outgrows a usual pipe buffer, so writes
  // meet a closed pipe, where SIGPIPE would by default end the process. Results are ignored
  // because writes may fail.
  for (int i = 0; i < 4; ++i) stream->write(page.data(), page.size());
  stream->flush();
  SUCCEED();
}

}  // namespace hostPrintersTest
}  // namespace
}  // namespace host
