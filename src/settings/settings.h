#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/portTable.h"
#include "settings/passwordHash.h"
#include "settings/settingsFile.h"
#include "settings/textField.h"
#include "support/currentObject.h"

// The program's own settings: the serial port choice and table, the access
// password and two spare texts, kept in the settings file beside the program
// file. The file also keeps the screen's size and modes, which it takes from
// and gives to a SettingsScreen; the console keeps its window layout in a
// file of its own beside it (settingsMenu/consoleSettings.h).
//
// The program owns one Settings; constructing it (or makeCurrent) makes it
// the current one, which the free functions below work on, and its
// destructor clears that again. Pre for all of them: a Settings exists.
// Every program makes one, the command line's included, so reaching for it
// before then is a wiring fault and ends the process.

namespace settings {

// The screen as the settings file keeps it.
struct ScreenModes {
  std::int16_t screenMaxX = 0;
  std::int16_t screenMaxY = 0;
  std::int16_t colourMode = 0;
  std::int16_t graphicsMode = 0;
};

// How the settings files reach the screen. A program without a screen has
// none: its settings file keeps the screen's fields as they are.
class SettingsScreen {
 public:
  virtual ~SettingsScreen() = default;
  // The screen now, to be written.
  virtual ScreenModes screenModes() = 0;
  // Takes the colour mode and, on the VGA driver `driver`, the graphics mode
  // of a settings file that was read.
  virtual void takeScreenModes(const ScreenModes& saved, int driver) = 0;
};

// The access password, never held in the clear. `none` means editing is not
// guarded. `factory` stands for the built-in factory password, which the
// program holds anyway, until it is first written to the file. `field` holds
// the 32 bytes to write back as they are: a hashed field, which verifies
// entries, or (only when a stored password could not be hashed) the field as
// it was read, which matches nothing but is kept for the next run.
struct AccessPassword {
  enum class Form { none, factory, field };
  Form form = Form::none;
  TextField field{};
};

class Settings : public support::CurrentObject<Settings> {
 public:
  static constexpr const char* currentName = "the settings object";

  Settings();
  ~Settings();

  // The serial port in use, 1 to 4, and the addresses and interrupt lines of
  // ports 1 to 4.
  int selectedPort = 1;
  serial::PortTable ports;
  // Read, kept and written back unchanged.
  TextBuffer spareText1{};
  TextBuffer spareText2{};
  // Starts as the factory password (or none when that is empty).
  AccessPassword accessPassword;
  // Where the screen's fields come from and go to; null for none.
  SettingsScreen* screen = nullptr;

  // The file beside the program with the given extension (".CFG", ".WIN"),
  // as a DOS path; start-up fills it with its programFileName. Null:
  // "PBXCON" with the extension in the current directory.
  std::string (*programFileNameHook)(std::string_view extension) = nullptr;
  // Leaves graphics mode as the shutdown does, but without writing the
  // settings files; run before the settings file's failure message.
  void (*shutdownScreenHook)() = nullptr;
  // Re-opens the serial link on a port (1 to 4): the settings menu's port
  // choice takes effect through it. Null: the choice is only stored.
  void (*portReopenHandler)(int port) = nullptr;
  // Where new salts come from; tests give a fixed one.
  SaltSource saltSource = systemSalt;
  // log2 of the iterations for passwords hashed from now on.
  int passwordCost = defaultPasswordCost;
};

// The file beside the program with `extension` (".CFG", ".WIN"), through
// programFileNameHook.
std::string programFileName(const Settings& settings, std::string_view extension);

// Reads the settings file into the current Settings and gives the screen its
// modes; returns the file as read, or nothing when it was not (a file not
// exactly 122 bytes long, which leaves every setting as it is). `driver` is
// the graphics driver in use. Ends the process (settingsFileMissing) when the
// file cannot be opened for reading (a read-only one is read). A selected
// port is limited to the ports the BIOS reports (and to 1 to 4).
std::optional<SettingsFile> readSettingsFile(int driver);

// What a program without a screen takes from a settings file: the selected
// port, the port table and the access password.
void takePortsAndPassword(Settings& settings, const SettingsFile& file);

// Puts the settings now in force into the first 122 bytes of the existing
// settings file, keeping a longer file's tail, and writes the file whole.
// The screen's fields come from the screen; without one they stay as the
// file has them. A
// missing file is not created; a read-only one is left as the user made it;
// a write that fails (a full disk) leaves the old file whole. None of these
// is reported.
void writeSettingsFile();

// The start-up failure when the settings file cannot be opened: the screen is
// shut down (shutdownScreenHook), TEXT 243 to 246 go to standard error with
// nothing between them, and the process ends with exit code 255.
[[noreturn]] void settingsFileMissing();

// Whether `entered` is the access password: every character, case
// included, and the same length. With no password only the empty entry
// matches.
bool passwordMatches(const char* entered);

// Makes `newPassword` (its first 30 characters; empty removes the password)
// the access password, hashed with a fresh salt, and writes the settings
// file. Returns 0 with nothing changed when it could not be hashed, else 1.
int setAccessPassword(const char* newPassword);

// Whether editing is guarded by a password.
bool passwordRequired();

}  // namespace settings
