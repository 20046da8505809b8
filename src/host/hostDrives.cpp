/*
 * Builds the drive table of a pc::Dos from environment variables, then sets its current drive and
 * directory. The letters are mapped first, since the host's directory is placed by the drives that
 * hold it.
 */
#include "host/hostDrives.h"

#include <cstdio>
#include <system_error>

namespace host {

namespace {

constexpr const char* driveVariablePrefix = "PBXCON_DRIVE_";
constexpr const char* defaultDriveC = "/";

}  // namespace

void configureDrives(pc::Dos& dos, const std::function<const char*(const char*)>& getenv,
                     const std::filesystem::path& hostCurrent) {
  // Mapped before the loop, so a C variable that is unset, empty or refused leaves this root,
  // while a good one maps C again over it.
  dos.mapDrive('C', defaultDriveC);
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string variable = driveVariablePrefix + std::string(1, letter);
    const char* value = getenv(variable.c_str());
    if (!value || !*value) continue;
    std::error_code ec;
    if (!std::filesystem::is_directory(value, ec)) {
      std::fprintf(stderr, "pbxcon: %s=%s is not a directory; drive %c: %s\n", variable.c_str(), value,
                   letter, letter == 'C' ? "stays the root directory" : "is not mapped");
      continue;
    }
    dos.mapDrive(letter, value);
  }
  dos.setCurrentDrive('C' - 'A');
  dos.setCurrentFromHost(hostCurrent);
}

void configureDrives(pc::Dos& dos, const std::function<const char*(const char*)>& getenv) {
  // With the error code a failing current_path does not throw; it returns an empty path.
  std::error_code ec;
  configureDrives(dos, getenv, std::filesystem::current_path(ec));
}

}  // namespace host
