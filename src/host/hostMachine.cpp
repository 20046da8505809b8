#include "host/hostMachine.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "host/drive/posixDrive.h"
#include "host/hostDrives.h"
#include "host/hostPrinters.h"
#include "host/terminalBackend.h"
#include "pc/machine.h"

namespace host {

namespace {

// The program file as the running process sees it, in DOS form. A program
// outside every drive gets no path; the program then falls back to its first
// command-line word.
void setProgramPath(pc::Dos& dos) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return;
  if (auto path = dos.dosPathOf(self)) dos.setProgramPath(*path);
}

}  // namespace

std::string environment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? value : "";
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
