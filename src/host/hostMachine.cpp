#include "host/hostMachine.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "host/drive/posixDrive.h"
#include "host/hostDrives.h"
#include "host/hostLine.h"
#include "host/hostPrinters.h"
#include "host/terminalBackend.h"
#include "host/windowBackend.h"
#include "pc/machine.h"
#include "support/exitCodes.h"

namespace host {

namespace {

// An environment variable, or empty when it is unset.
std::string environment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? value : "";
}

pc::Adapter adapterFromEnvironment() {
  const std::string name = environment("PBXCON_ADAPTER");
  if (name.empty() || name == "vga" || name == "VGA") return pc::Adapter::vga;
  if (name == "ega" || name == "EGA") return pc::Adapter::ega;
  if (name == "hercules" || name == "HERCULES") return pc::Adapter::hercules;
  std::fprintf(stderr, "pbxcon: PBXCON_ADAPTER=%s is not vga, ega or hercules; using vga\n", name.c_str());
  return pc::Adapter::vga;
}

template <typename Backend>
void attachSerialLines(pc::Machine& machine, Backend& backend, const char* programName) {
  for (int n = 1; n <= 4; ++n) {
    const std::string path = environment("PBXCON_COM" + std::to_string(n));
    if (path.empty()) continue;
    backend.setConfiguredSerialDevice(n, path);
    pc::OpenedLine<HostLine> opened = openHostLineOrWait(path);
    const std::string& message = opened.result.message;
    if (!opened.line) {
      // The port stays without a line, as on a PC without that card.
      std::fprintf(stderr, "%s: COM%d: %s\n", programName, n, message.c_str());
      continue;
    }
    // A terminal server that is down now is tried again at every link opening.
    if (!message.empty())
      std::fprintf(stderr, "%s: COM%d: %s; trying again when the link opens\n", programName, n,
                   message.c_str());
    backend.addSerialLine(n, *opened.line);
    machine.attachSerial(n, std::move(opened.line));
  }
}

void attachPrinters(pc::Machine& machine) {
  for (int n = 1; n <= 4; ++n) {
    const std::string path = environment("PBXCON_LPT" + std::to_string(n));
    if (auto printer = openParallelPrinter(path)) machine.attachPrinter(n, std::move(printer));
  }
  std::string command = environment("PBXCON_PRN");
  if (command.empty()) command = "lp";
  machine.setPrinterStream(commandPrinterStream(command));
}

// The program file as the running process sees it, in DOS form. A program
// outside every drive gets no path; the program then falls back to its first
// command-line word.
void setProgramPath(pc::Dos& dos) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return;
  if (auto path = dos.dosPathOf(self)) dos.setProgramPath(*path);
}

// Puts the drives on the host's file system, maps them, finds the program's own path and runs the program on
// `machine`; its exit code.
int runOn(pc::Machine& machine, int argc, char** argv, ProgramEntry program) {
  machine.dos().attachDrive(std::make_unique<PosixDrive>());
  configureDrives(machine.dos(), [](const char* name) { return std::getenv(name); });
  setProgramPath(machine.dos());
  try {
    program(argc, argv);
  } catch (const pc::ProcessExit& exit) {
    return exit.code;
  }
  return 0;
}

}  // namespace

int runOnHost(int argc, char** argv, ProgramEntry program) {
  std::string error;
  auto backend = WindowBackend::create(error);
  if (!backend) {
    std::fprintf(stderr, "pbxcon: %s\n", error.c_str());
    return exitCode::console::failure;
  }
  pc::MachineConfig config;
  config.adapter = adapterFromEnvironment();
  int code = 0;
  {
    // The machine owns the serial lines, whose reader threads wake the
    // backend: it ends before the backend does.
    pc::Machine machine(*backend, config);
    attachSerialLines(machine, *backend, "pbxcon");
    attachPrinters(machine);
    code = runOn(machine, argc, argv, program);
    if (auto* stream = machine.printerStream()) stream->flush();
  }
  std::fflush(stdout);
  std::fflush(stderr);
  return code;
}

int runHeadless(int argc, char** argv, ProgramEntry program) {
  TerminalBackend backend;
  pc::MachineConfig config;
  config.adapter = pc::Adapter::none;
  config.mouseInstalled = false;
  int code = 0;
  {
    pc::Machine machine(backend, config);
    machine.setConsole(std::make_unique<HostConsole>());
    // A device is opened, and its faults told, only when the program uses
    // its port: a broken PBXCON_COM2 is no concern of a run on COM1.
    for (int n = 1; n <= 4; ++n)
      backend.setConfiguredSerialDevice(n, environment("PBXCON_COM" + std::to_string(n)));
    code = runOn(machine, argc, argv, program);
  }
  std::fflush(stdout);
  std::fflush(stderr);
  return code;
}

}  // namespace host
