// One save of the program, made by its own writer on a test machine whose
// drive C: is the host directory given, so that a test may kill it part way
// and look at what the disk kept.
//
//   crashSafetyWriter KIND DIRECTORY GENERATION [KILL_AT_STEP]
//
// KIND: configuration (saves A.IC), oldConfiguration (writes an old-form A.IC
// plainly, for a conversion to start from), conversion (loads the old-form
// A.IC, which converts and rewrites it), settings (PBXCON.CFG, which must exist,
// and PBXCON.WIN), defaults (DEFAULT.DAT), report (the charge report into
// REPORT.TXT), fetch (pbxcon-cli's fetch from a simulated exchange into A.IC
// and A.CNT, the output paths given as host paths into DIRECTORY). GENERATION (0 to 9) varies the content, so
// that two generations write different files. KILL_AT_STEP, when given, is the step of the whole-file writes
// at which the test machine's drive kills the process (sim::FaultDrive::killAtStep).
//
// Exit status: 0 when the writer wrote, 1 when it did not, 2 on a usage
// error.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "charges/chargeReport.h"
#include "charges/charges.h"
#include "charges/defaultsFile.h"
#include "chargesMenu/reportOutput.h"
#include "cli/cliProgram.h"
#include "config/exchangeImage.h"
#include "config/imageLayout.h"
#include "link/link.h"
#include "pc/bgi.h"
#include "pc/dos.h"
#include "session/configurationFile.h"
#include "session/session.h"
#include "settings/settings.h"
#include "settings/settingsFile.h"
#include "settingsMenu/consoleSettings.h"
#include "sim/testMachine.h"
#include "support/exchangeLine.h"
#include "support/quietScreen.h"
#include "support/testPaths.h"
#include "text/textTable.h"
#include "ui/display/display.h"
#include "ui/toolkitRig.h"
#include "ui/windows/saveUnder.h"
#include "ui/windows/windowManager.h"

namespace {

// What the program has up when it saves: graphics, the toolkit with window
// tables of its own, the texts, the image, the session and the charges.
struct Program : uiTest::ToolkitRig {
  explicit Program(const std::filesystem::path& directory) {
    tm.machine().dos().mapDrive('C', directory);
    int driver = pc::VGA, mode = pc::VGAMED;
    pc::initgraph(&driver, &mode);
    ui::setGraphDriver(driver, mode);
    windows.windowTable = windowTable.data();
    windows.storedLayout = storedLayout.data();
    ui::initSaveUnder();
    session.programDirectory = "C:\\";
    // The file is A.IC wherever the session asks for one.
    screen.typedText = "A";
    screen.chosenFile = "C:\\A.IC";
    session.screen = &screen;
    settings.screen = &settingsScreen;
    // Cheap hashing and a fixed salt: every run writes the same settings.
    settings.passwordCost = 4;
    settings.saltSource = [](std::span<std::uint8_t> salt) {
      for (std::size_t i = 0; i < salt.size(); ++i) salt[i] = static_cast<std::uint8_t>(i);
    };
  }

  sim::TestMachine tm;
  std::array<ui::WindowRecord, ui::maxWindows> windowTable{};
  std::array<ui::WindowRecord, ui::maxWindows> storedLayout{};
  settings::Settings settings;
  settingsMenu::ConsoleSettingsScreen settingsScreen;
  config::ExchangeImage image;
  serial::Link link;
  session::Session session{image, link};
  charges::Charges charges;
  support::QuietScreen screen;
};

bool saveConfiguration(Program& p, int generation) {
  auto bytes = p.image.bytes();
  for (std::size_t i = 0; i < session::configurationFileSize; ++i) {
    bytes[i] = static_cast<std::uint8_t>(i * 7 + generation * 31);
  }
  return session::saveConfiguration(p.session) == session::SaveResult::saved;
}

// An old-form file of the image's model, written plainly: the state a
// conversion starts from.
bool writeOldForm(Program& p) {
  std::array<std::uint8_t, session::oldConfigurationFileSize> old{};
  const auto image = p.image.bytes();
  std::copy_n(image.begin(), config::shortHeaderSize, old.begin());
  for (std::size_t i = config::shortHeaderSize; i < old.size(); ++i)
    old[i] = static_cast<std::uint8_t>(i * 13);
  std::FILE* file = pc::dosOpen("C:\\A.IC", "wb");
  if (!file) return false;
  const bool written = std::fwrite(old.data(), 1, old.size(), file) == old.size();
  return (std::fclose(file) == 0) && written;
}

bool convert(Program& p) { return session::loadConfiguration(p.session) == session::LoadResult::converted; }

bool saveSettings(Program& p, int generation) {
  p.settings.selectedPort = 1 + generation % 4;
  const int count = 1 + generation % 3;
  for (int i = 0; i < count; ++i) {
    p.windowTable[i].index = static_cast<std::int16_t>(i);
    p.windowTable[i].open = 1;
    p.windowTable[i].x = static_cast<std::int16_t>(10 * (i + 1) + generation);
  }
  p.windows.windowCount = count;
  settingsMenu::writeSettingsFiles();
  return true;
}

bool saveDefaults(Program& p, int generation) {
  p.charges.settings.costPerUnit = 0.5f + static_cast<float>(generation);
  std::snprintf(p.charges.settings.currencyText.data(), p.charges.settings.currencyText.size(), "cur%d",
                generation);
  std::snprintf(p.charges.settings.reportHeading.data(), p.charges.settings.reportHeading.size(),
                "Heading of generation %d", generation);
  charges::writeDefaultsFile();
  return true;
}

bool sendReport(Program& p, int generation) {
  std::string report;
  // Long enough to be written in several parts.
  for (int row = 0; row < 40; ++row)
    report +=
        "Generation " + std::to_string(generation) + " row " + std::to_string(row) + " of the call charges\n";
  // The name, then Enter once more for the message box of a report that
  // could not be written.
  for (char c : std::string_view("REPORT.TXT\r\r"))
    p.tm.machine().keyboard().pushChar(static_cast<std::uint8_t>(c));
  return charges::sendChargeReport(report, charges::destination::file) == charges::SendResult::sent;
}

// The command-line program's fetch, on a test machine of its own whose drive
// C: holds the language file, against a simulated exchange on COM1 whose
// configuration and counters differ by generation.
bool fetch(const std::filesystem::path& directory, int generation, long killAt) {
  sim::TestMachine tm;
  std::ifstream language(sourceDir() + "/lang/english.lgn", std::ios::binary);
  tm.writeFile("DEFAULT.LGN", std::string(std::istreambuf_iterator<char>(language), {}));
  support::ExchangeLine line(tm, 1);
  config::ExchangeImage& held = line.exchange().image();
  held.bytes()[config::recordsOffset + config::record::lineKind] = static_cast<std::uint8_t>(generation % 2);
  held.setChargeCounter(0, static_cast<std::uint16_t>(generation));
  if (killAt) tm.drive().killAtStep(killAt);
  std::string arguments[] = {"pbxcon-cli", "fetch",
                             "-o",         (directory / "A.IC").string(),
                             "--counters", (directory / "A.CNT").string()};
  char* argv[std::size(arguments)];
  for (std::size_t i = 0; i < std::size(arguments); ++i) argv[i] = arguments[i].data();
  try {
    cli::runCli(static_cast<int>(std::size(arguments)), argv);
  } catch (const pc::ProcessExit& exit) {
    return exit.code == 0;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: %s KIND DIRECTORY GENERATION [KILL_AT_STEP]\n", argv[0]);
    return 2;
  }
  // A save that waits for the user it will never get fails the test
  // instead of holding it up.
  ::alarm(60);
  const std::string_view kind = argv[1];
  const int generation = std::atoi(argv[3]);
  if (kind == "fetch") return fetch(argv[2], generation, argc == 5 ? std::atol(argv[4]) : 0) ? 0 : 1;
  Program p(argv[2]);
  if (argc == 5) p.tm.drive().killAtStep(std::atol(argv[4]));
  bool written = false;
  if (kind == "configuration") {
    written = saveConfiguration(p, generation);
  } else if (kind == "oldConfiguration") {
    written = writeOldForm(p);
  } else if (kind == "conversion") {
    written = convert(p);
  } else if (kind == "settings") {
    written = saveSettings(p, generation);
  } else if (kind == "defaults") {
    written = saveDefaults(p, generation);
  } else if (kind == "report") {
    written = sendReport(p, generation);
  } else {
    std::fprintf(stderr, "unknown kind %s\n", argv[1]);
    return 2;
  }
  return written ? 0 : 1;
}
