/*
 * Assembles a virtual PC over the simulated backend and hands tests the ends they drive or
 * inspect. The constructor builds the machine first, then gives it the console, printer stream and
 * drive, keeping raw pointers to what it gave away. Serial peers and printers join later in the
 * same way. The file helpers work directly on the host directory behind drive C:, so faults set on
 * the emulated drive do not touch them.
 */
#include "sim/testMachine.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "host/drive/posixDrive.h"
#include "sim/png.h"

namespace sim {

TestMachine::TestMachine(const TestMachineConfig& config) {
  pc::MachineConfig machineConfig;
  machineConfig.adapter = config.adapter;
  machineConfig.mouseInstalled = config.mouseInstalled;
  machineConfig.freeMemory = config.freeMemory;
  machineConfig.serialPorts = config.serialPorts;
  machine_ = std::make_unique<pc::Machine>(backend_, machineConfig);

  auto console = std::make_unique<CapturedConsole>();
  // The pointer is taken before the move empties the unique_ptr; it is valid only while the
  // machine keeps the object.
  console_ = console.get();
  machine_->setConsole(std::move(console));
  auto stream = std::make_unique<RecordingPrinterStream>();
  printerStream_ = stream.get();
  machine_->setPrinterStream(std::move(stream));

  pc::Dos& dos = machine_->dos();
  auto drive = std::make_unique<FaultDrive>(std::make_unique<host::PosixDrive>());
  drive_ = drive.get();
  dos.attachDrive(std::move(drive));
  dos.mapDrive('C', root());
  dos.setCurrentFromHost(root());
  dos.setFreeMemory(config.freeMemory);
  dos.setFixedTime(config.localTime);
  dos.setProgramPath(config.programPath);
}

// The machine goes before the backend (its devices hold the backend) and
// before the directory that is its drive C:.
TestMachine::~TestMachine() { machine_.reset(); }

SerialPeer& TestMachine::attachSerial(int n) {
  auto peer = std::make_unique<SerialPeer>(backend_, *machine_, n);
  SerialPeer& result = *peer;
  machine_->attachSerial(n, std::move(peer));
  // at() throws std::out_of_range unless n is 1 to 4; COM 1 goes to slot 0.
  peers_.at(n - 1) = &result;
  return result;
}

RecordingPrinter& TestMachine::attachPrinter(int n) {
  auto printer = std::make_unique<RecordingPrinter>();
  RecordingPrinter& result = *printer;
  machine_->attachPrinter(n, std::move(printer));
  printers_.at(n - 1) = &result;
  return result;
}

int TestMachine::pixel(int x, int y) const {
  const pc::Graphics& g = machine_->graphics();
  // Coordinates are checked before the lookup; 0 may also be the value of a real pixel.
  if (!g.active() || x < 0 || y < 0 || x >= g.width() || y >= g.height()) return 0;
  return g.pixelAt(g.visualPage(), x, y);
}

bool TestMachine::savePng(const std::string& path) const {
  const pc::Graphics& g = machine_->graphics();
  return g.active() && writePng(path, g, g.visualPage());
}

// Splits the DOS path into names and appends them one by one: "C:\WORK\A.IC" loses "C:" and the
// backslash, then gives root/WORK/A.IC. Letter case is kept, and an empty path or "C:\" gives the
// root itself.
std::filesystem::path TestMachine::hostPath(std::string_view path) const {
  if (path.size() >= 2 && (path[0] == 'C' || path[0] == 'c') && path[1] == ':') path.remove_prefix(2);
  while (!path.empty() && (path.front() == '\\' || path.front() == '/')) path.remove_prefix(1);
  std::filesystem::path result = root();
  std::string name;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      // Doubled separators leave an empty name, which is skipped.
      if (!name.empty()) result /= name;
      name.clear();
    } else {
      name.push_back(c);
    }
  }
  if (!name.empty()) result /= name;
  return result;
}

void TestMachine::writeFile(std::string_view path, std::string_view content) const {
  const std::filesystem::path host = hostPath(path);
  std::filesystem::create_directories(host.parent_path());
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  // A failed open sets the same stream state, so this one check covers it too.
  if (!out) throw std::runtime_error("cannot write " + host.string());
}

std::string TestMachine::readFile(std::string_view path) const {
  const std::filesystem::path host = hostPath(path);
  std::ifstream in(host, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + host.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TestMachine::fileExists(std::string_view path) const { return std::filesystem::exists(hostPath(path)); }

void TestMachine::makeDirectory(std::string_view path) const {
  std::filesystem::create_directories(hostPath(path));
}

}  // namespace sim
