#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "pc/dosServices.h"
#include "pc/machine.h"
#include "sim/capturedConsole.h"
#include "sim/faultDrive.h"
#include "sim/recordingPrinter.h"
#include "sim/recordingPrinterStream.h"
#include "sim/serialPeer.h"
#include "sim/simBackend.h"
#include "sim/tempDirectory.h"

namespace sim {

struct TestMachineConfig {
  pc::Adapter adapter = pc::Adapter::vga;
  bool mouseInstalled = true;
  std::uint32_t freeMemory = 400000;
  // The local date and time stand still, so that what the program stamps
  // with them comes out the same in every run.
  pc::DosDateTime localTime{1995, 6, 12, 10, 30, 0};
  // Where the program file lies on drive C:; the program keeps its settings
  // files beside it.
  std::string programPath = "C:\\PBXCON.EXE";
  // COM ports the machine has from the start, with no cable attached. A test
  // that attaches a line to a port beyond them adds that port and the ports
  // before it, so a machine has the ports up to the highest one a test uses.
  int serialPorts = 0;
};

// One test machine: a virtual PC on the simulated backend, made current, with
// a fresh temporary directory as drive C: (its root current), the console and
// the standard printer stream captured, and serial lines and printers that a
// test attaches and controls.
class TestMachine {
 public:
  explicit TestMachine(const TestMachineConfig& config = {});
  ~TestMachine();
  TestMachine(const TestMachine&) = delete;
  TestMachine& operator=(const TestMachine&) = delete;

  SimBackend& backend() { return backend_; }
  pc::Machine& machine() { return *machine_; }
  Micros now() { return backend_.now(); }

  // Console and printer stream.
  const std::string& stdoutText() const { return console_->out(); }
  const std::string& stderrText() const { return console_->err(); }
  const std::string& printerStreamText() const { return printerStream_->text(); }
  RecordingPrinterStream& printerStream() { return *printerStream_; }
  CapturedConsole& console() { return *console_; }

  // COM port n (1 to 4) gets a line whose far end the test controls.
  SerialPeer& attachSerial(int n);

  // The world asks the program to end, as the host's shutdown does.
  void requestTermination() { backend_.requestTermination(); }
  // Ctrl+C in a program that takes it: a request to stop, no termination.
  void requestStop() { backend_.requestStop(); }
  // The line attached to COM n; null when none is.
  SerialPeer* serial(int n) const { return peers_.at(n - 1); }
  // LPT port n (1 to 4) gets a printer that records.
  RecordingPrinter& attachPrinter(int n);
  RecordingPrinter* printer(int n) const { return printers_.at(n - 1); }

  // The visible page: a pixel's value (0 outside the screen or without
  // graphics), and its export as a PNG file.
  int pixel(int x, int y) const;
  bool savePng(const std::string& path) const;

  // Drive C:. Paths given to the helpers are relative to its root, with '\'
  // or '/' between names ("WORK\\A.IC"); a leading "C:" or "\" is allowed.
  const std::filesystem::path& root() const { return root_.path(); }
  std::filesystem::path hostPath(std::string_view path) const;
  void writeFile(std::string_view path, std::string_view content) const;
  std::string readFile(std::string_view path) const;
  bool fileExists(std::string_view path) const;
  void makeDirectory(std::string_view path) const;
  // The drive beneath every drive letter: the host's file system, with the
  // faults a test sets (a full disk, a write-protected one).
  FaultDrive& drive() { return *drive_; }

 private:
  TempDirectory root_;
  SimBackend backend_;
  std::unique_ptr<pc::Machine> machine_;
  CapturedConsole* console_ = nullptr;
  FaultDrive* drive_ = nullptr;  // owned by the machine's DOS
  RecordingPrinterStream* printerStream_ = nullptr;
  // Owned by the machine's UARTs and printer ports.
  std::array<SerialPeer*, 4> peers_{};
  std::array<RecordingPrinter*, 4> printers_{};
};

}  // namespace sim
