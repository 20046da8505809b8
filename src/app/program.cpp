#include "app/program.h"

#include <memory>
#include <vector>

#include "app/commandLine.h"
#include "app/desktop.h"
#include "app/graphicsStart.h"
#include "app/mainLoop.h"
#include "app/programFiles.h"
#include "app/programMenus.h"
#include "app/shutdown.h"
#include "chargesMenu/chargesMenu.h"
#include "pc/dos.h"
#include "text/languageFile.h"

namespace app {

namespace {

PortTables portTablesOf(const serial::PortTable& ports) {
  PortTables tables;
  for (std::size_t i = 0; i < tables.address.size(); ++i) {
    tables.address[i] = ports.portAddress[i];
    tables.irq[i] = static_cast<std::uint16_t>(ports.portIrq[i]);
  }
  return tables;
}

void takePortTables(const PortTables& tables, serial::PortTable& ports) {
  for (std::size_t i = 0; i < tables.address.size(); ++i) {
    ports.portAddress[i] = tables.address[i];
    ports.portIrq[i] = tables.irq[i];
  }
}

// The program file's path: where the machine found it, or else the first
// command-line word.
std::string ownPath(int argc, char** argv) {
  const std::string& fromMachine = pc::machine().dos().programPath();
  if (!fromMachine.empty() || argc < 1) return fromMachine;
  return argv[0];
}

int askToLeaveModified() { return ui::confirmBox(text::text(234)); }

}  // namespace

// Every other subsystem is current from its construction; the text table is
// made so here, empty until run loads the language file.
Program::Program() {
  texts.makeCurrent();
  settings.programFileNameHook = [](std::string_view extension) {
    return std::string(programFileName(std::string(extension).c_str()));
  };
  settings.shutdownScreenHook = releaseScreen;
  settings.screen = &settingsScreen;
  settings.portReopenHandler = session::openLink;
  confirmExit = askToLeaveModified;
  session.screen = &screen;
  session.recorder = &countersLedger;
  // A stop during a transfer is told where the console was started from.
  link.notice = [](const std::string& line) { pc::writeStderr("pbxcon: " + line + "\n"); };
}

void Program::drawDesktop() { app::drawDesktop(); }
void Program::drawStatusLine() { app::drawStatusLine(); }
void Program::backgroundTick() { session::tickHandler(); }

void Program::run(int argc, char** argv) {
  text::loadLanguageFile(texts);
  programPath = ownPath(argc, argv);
  ui::setDesktopTitle(text::text(236));
  ui::setStatusText(text::text(238));
  session.programDirectory = programDirectory(programPath);
  ui::setTerminationHandler(leaveWithoutQuestion);
  exitHandler = exitRoutine;
  startGraphics();

  charges::readDefaultsFile();
  image.applyStartupDefaults();
  image.resetConfiguration();

  const std::vector<std::string_view> arguments = argumentsAfterProgram(argc, argv);
  const CommandLine line = parseCommandLine(arguments, {text::text(48), text::text(47), text::text(53)},
                                            portTablesOf(settings.ports));
  if (line.usageError) usageExit();
  takePortTables(line.ports, settings.ports);
  // A port address or interrupt line given here is kept for later runs.
  if (line.accepted) settings::writeSettingsFile();

  buildFileMenuEntries();
  configMenu::buildConfigurationMenu();
  charges::buildChargesMenu();
  createMainWindows();
  if (line.selectedPort != 0) settings.selectedPort = line.selectedPort;
  session::freeAllSlots();
  runMainLoop();
}

void runProgram(int argc, char** argv) {
  // Big enough (the text table alone is some 60 KB) to keep off the stack.
  const auto program = std::make_unique<Program>();
  program->run(argc, argv);
}

}  // namespace app
