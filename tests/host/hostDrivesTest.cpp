/*
 * Checks how configureDrives turns environment variables and a host directory into the drives and
 * current directory of a pc::Dos. The rows of a table share one temporary tree, and each gets a
 * new Dos and a lookup over its own map in place of the process environment. Results are read back
 * from the Dos, warnings from captured standard error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "host/hostDrives.h"
#include "sim/tempDirectory.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// A fresh directory for one test, removed with everything in it afterwards.
struct TempDir {
  sim::TempDirectory directory;
  // Initialised from directory, so it must stay declared after it.
  fs::path path = directory.path();
};

// The DOS form of a host directory on a C: that is the host's root.
std::string onRootDrive(const fs::path& host) {
  // relative_path leaves out the leading slash, so /tmp/x gives C:\TMP\X; the root itself would
  // give a bare C: with no backslash.
  std::string dos = "C:";
  for (const auto& name : host.relative_path()) {
    dos += '\\';
    dos += name.string();
  }
  for (char& c : dos) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return dos;
}

TEST(HostDrivesTest, DrivesAndTheCurrentDirectoryComeFromTheEnvironment) {
  TempDir temp;
  for (const char* dir : {"c/sub", "d/work/deeper", "elsewhere"}) fs::create_directories(temp.path / dir);
  const std::string c = (temp.path / "c").string(), d = (temp.path / "d").string();
  const std::string missing = (temp.path / "missing").string();

  struct Case {
    std::map<std::string, std::string> environment;
    const char* current;  // below the temporary root
    std::string letters;  // the mapped drives
    std::string currentDirectory;
    const char* complaint;  // expected on standard error, or null
  };
  // C is expected in every row, even when no variable names it. A directory below two drives takes
  // the deeper one: d/work/deeper lies in D (d) and E (d/work) and becomes E:\DEEPER. One outside
  // every mapped drive gives C:\.
  const Case cases[] = {
      {{}, "elsewhere", "C", onRootDrive(temp.path / "elsewhere"), nullptr},
      {{{"PBXCON_DRIVE_C", c}}, "c/sub", "C", "C:\\SUB", nullptr},
      {{{"PBXCON_DRIVE_C", c}}, "elsewhere", "C", "C:\\", nullptr},
      {{{"PBXCON_DRIVE_D", d}}, "d/work/deeper", "CD", "D:\\WORK\\DEEPER", nullptr},
      {{{"PBXCON_DRIVE_D", d}, {"PBXCON_DRIVE_E", d + "/work"}},
       "d/work/deeper",
       "CDE",
       "E:\\DEEPER",
       nullptr},
      {{{"PBXCON_DRIVE_A", c}, {"PBXCON_DRIVE_Z", d}}, "d", "ACZ", "Z:\\", nullptr},
      {{{"PBXCON_DRIVE_E", missing}},
       "elsewhere",
       "C",
       onRootDrive(temp.path / "elsewhere"),
       "PBXCON_DRIVE_E"},
      {{{"PBXCON_DRIVE_C", missing}}, "c", "C", onRootDrive(temp.path / "c"), "PBXCON_DRIVE_C"},
      {{{"PBXCON_DRIVE_D", ""}}, "elsewhere", "C", onRootDrive(temp.path / "elsewhere"), nullptr},
  };
  for (const auto& test : cases) {
    const std::string what = "in " + std::string(test.current) + " with " +
                             std::to_string(test.environment.size()) + " variables, expecting " +
                             test.currentDirectory;
    pc::Dos dos;
    testing::internal::CaptureStderr();
    configureDrives(
        dos,
        [&](const char* name) -> const char* {
          const auto it = test.environment.find(name);
          // Null stands for an unset variable, as with getenv. The pointer stays valid because the
          // map outlives the call.
          return it == test.environment.end() ? nullptr : it->second.c_str();
        },
        temp.path / test.current);
    const std::string complaints = testing::internal::GetCapturedStderr();

    std::string letters;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      if (dos.driveExists(letter)) letters += letter;
    }
    EXPECT_EQ(letters, test.letters) << what;
    EXPECT_EQ(dos.currentDirectory(), test.currentDirectory) << what;
    if (test.complaint) {
      EXPECT_NE(complaints.find(test.complaint), std::string::npos) << what << ": " << complaints;
      // One newline means one warning line; the search for the name alone would also accept
      // repeated warnings.
      EXPECT_EQ(std::count(complaints.begin(), complaints.end(), '\n'), 1) << what << ": " << complaints;
    } else {
      EXPECT_EQ(complaints, "") << what;
    }
  }
}

TEST(HostDrivesTest, DriveCIsTheHostRootByDefault) {
  pc::Dos dos;
  configureDrives(
      dos, [](const char*) -> const char* { return nullptr; }, "/");
  EXPECT_EQ(dos.currentDirectory(), "C:\\");
  // Upper-case DOS name, lower-case host path: the case is mapped as well as the slashes.
  EXPECT_EQ(dos.hostPath("C:\\TMP"), fs::path("/tmp"));
}

}  // namespace
}  // namespace host
