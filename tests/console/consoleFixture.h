#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "settings/settingsFile.h"
#include "sim/driver.h"
#include "sim/testMachine.h"
#include "support/pageReader.h"

namespace apptest {

// Where the test machine keeps the program's files: the language file in the
// current directory, the settings files beside the program file.
inline constexpr const char* languageName = "DEFAULT.LGN";
inline constexpr const char* settingsName = "PBXCON.CFG";
inline constexpr const char* layoutName = "PBXCON.WIN";

// The shipped English language file.
std::string englishTexts();

// The settings of a VGA console in its 640 x 350 mode, colour scheme
// `colourMode`, on port 1 with the standard port table and no password.
settings::SettingsFile vgaSettings(int colourMode = 1);
std::string settingsFileBytes(const settings::SettingsFile& file);
settings::SettingsFile decodeSettings(const std::string& bytes);

// A window layout file as a previous run left it: one record per window in
// the order of creation (the help window, closed; the call-charge window;
// the configuration window), the main windows open as asked; windows opened
// later are stacked above.
std::string windowLayout(bool chargesOpen, bool configurationOpen);

// The English texts without any help page (HELP 100 to 199).
std::string englishWithoutHelpPages();

// The console on a fresh test machine, started as a user starts it: with a
// language file in the current directory, a settings file beside the
// program, and command-line arguments. Usable inside a table loop: each
// Console is a machine and a program run of its own.
class Console {
 public:
  explicit Console(const sim::TestMachineConfig& config = {});
  // The driver goes first, unwinding a program that still runs.
  ~Console();

  // The English texts as DEFAULT.LGN; the VGA settings as PBXCON.CFG.
  Console& withLanguage(const std::string& content = englishTexts());
  Console& withSettings(const settings::SettingsFile& file = vgaSettings());

  // Keeps the fetch that the first tick starts. Without it the console
  // starts with the fetch switched off: with no exchange on its line it would
  // spend its first seconds under the fetch's status box and then show the
  // time-out message, which tests of the desktop and the toolkit have no use
  // for. The link then stays closed until a test or a menu opens it.
  Console& keepStartupFetch() {
    startupFetch_ = true;
    return *this;
  }

  // Starts the console with `arguments` after the program name and runs it
  // until it first waits for input or ends. `prepare` sees the fresh Program
  // before it starts up (to fill hooks).
  sim::Driver& start(std::vector<std::string> arguments = {},
                     std::function<void(app::Program&)> prepare = {});

  sim::TestMachine& machine() { return machine_; }
  sim::Driver& driver() { return *driver_; }
  const std::string& standardOutput() const { return machine_.stdoutText(); }
  const std::string& standardError() const { return machine_.stderrText(); }
  bool graphicsOn() { return machine_.machine().graphics().active(); }
  const pc::Graphics& graphics() { return machine_.machine().graphics(); }
  support::PageReader screen();
  // The running program. Pre: started.
  app::Program& program() { return *program_; }
  // The pixels of the shown page, to compare a screen with a later one.
  std::vector<std::uint8_t> snapshot();

 private:
  sim::TestMachine machine_;
  std::unique_ptr<sim::Driver> driver_;
  app::Program* program_ = nullptr;
  bool startupFetch_ = false;
};

}  // namespace apptest
