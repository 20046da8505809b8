#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cliProgram.h"
#include "config/imageLayout.h"
#include "console/consoleFixture.h"
#include "pc/machine.h"
#include "settings/passwordHash.h"
#include "settings/textField.h"
#include "support/exchangeLine.h"

// The command-line program run on a test machine as cron or a user runs it,
// against the simulated exchange on COM1.

namespace clitest {

using Bytes = std::vector<std::uint8_t>;

constexpr const char* password = "SECRET";

inline Bytes bytesOf(const std::string& content) { return Bytes(content.begin(), content.end()); }

// The header and the 64 records of an image: a configuration file's bytes.
inline Bytes configurationOf(const config::ExchangeImage& image) {
  const auto bytes = image.bytes();
  return Bytes(bytes.begin(), bytes.begin() + config::countersOffset);
}

// The bytes the program put on the line, in order.
inline Bytes wire(const sim::SerialPeer& peer) {
  Bytes out;
  for (const auto& b : peer.sent()) out.push_back(b.byte);
  return out;
}

// The settings of a console that was used: the password stored hashed, at a
// cost a test can afford on every run (a password in the older scrambled
// form would be hashed at the full cost each time the program starts).
inline settings::SettingsFile storedSettings() {
  settings::SettingsFile stored = apptest::vgaSettings();
  constexpr std::array<std::uint8_t, settings::hashedField::saltSize> salt{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  settings::TextField field;
  if (!settings::hashPassword(password, 4, salt, field)) throw std::runtime_error("the password could not be hashed");
  stored.accessPassword = field;
  return stored;
}

// A test machine with the console's files (the English texts, settings with
// the password SECRET) and the simulated exchange on COM1.
class CliMachine {
 public:
  explicit CliMachine(const exchange::ExchangeOptions& options = {}) : line(machine, 1, options) {
    machine.writeFile(apptest::languageName, apptest::englishTexts());
    machine.writeFile(apptest::settingsName, apptest::settingsFileBytes(storedSettings()));
  }

  // Runs pbxcon-cli with `arguments`; its exit code.
  int run(std::vector<std::string> arguments) {
    machine.machine().makeCurrent();
    arguments.insert(arguments.begin(), "pbxcon-cli");
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    int code = -1;
    try {
      cli::runCli(static_cast<int>(arguments.size()), argv.data());
    } catch (const pc::ProcessExit& exit) {
      code = exit.code;
    }
    machine.backend().forgetStopRequests();
    return code;
  }

  // A host path on drive C:, for the command line.
  std::string path(const std::string& name) { return machine.hostPath(name).string(); }
  // A password file that only its owner may read.
  std::string passwordFile(const std::string& content = std::string(password) + "\n") {
    machine.writeFile("PW", content);
    std::filesystem::permissions(path("PW"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    return path("PW");
  }
  std::string err() const { return machine.stderrText(); }

  sim::TestMachine machine;
  support::ExchangeLine line;
};

}  // namespace clitest
