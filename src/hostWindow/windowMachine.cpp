#include "hostWindow/windowMachine.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "host/hostLine.h"
#include "hostWindow/windowBackend.h"
#include "pc/machine.h"
#include "support/exitCodes.h"

namespace host {

namespace {

pc::Adapter adapterFromEnvironment() {
  const std::string name = environment("PBXCON_ADAPTER");
  if (name.empty() || name == "vga" || name == "VGA") return pc::Adapter::vga;
  if (name == "ega" || name == "EGA") return pc::Adapter::ega;
  if (name == "hercules" || name == "HERCULES") return pc::Adapter::hercules;
  std::fprintf(stderr, "pbxcon: PBXCON_ADAPTER=%s is not vga, ega or hercules; using vga\n", name.c_str());
  return pc::Adapter::vga;
}

void attachSerialLines(pc::Machine& machine, WindowBackend& backend, const char* programName) {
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

}  // namespace host
