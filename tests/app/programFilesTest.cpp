#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/programFiles.h"
#include "settings/settings.h"
#include "settingsMenu/consoleSettings.h"
#include "sim/testMachine.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

// The names in a host directory, sorted, as the host spells them.
std::vector<std::string> hostNames(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

sim::TestMachineConfig inBuild() {
  sim::TestMachineConfig config;
  config.programPath = "C:\\BUILD\\PBXCON";
  return config;
}

TEST(ProgramFiles, FilesBesideTheProgramTakeTheProgramFilesOwnCase) {
  struct Case {
    const char* programFile;  // on the host, in BUILD; null: not on the disk
    const char* programPath;  // in DOS form, as the machine found it
    const char* settingsFile;
  };
  const Case cases[] = {
      {"pbxcon", "C:\\BUILD\\PBXCON", "C:\\BUILD\\pbxcon.CFG"},
      {"PbxCon.exe", "C:\\BUILD\\PBXCON.EXE", "C:\\BUILD\\PbxCon.CFG"},
      {"PBXCON.EXE", "C:\\BUILD\\PBXCON.EXE", "C:\\BUILD\\PBXCON.CFG"},
      {nullptr, "C:\\BUILD\\PBXCON.EXE", "C:\\BUILD\\PBXCON.CFG"},
  };
  for (const Case& c : cases) {
    sim::TestMachine tm(inBuild());
    tm.makeDirectory("build");
    if (c.programFile) tm.writeFile(std::string("build/") + c.programFile, "program");
    app::Program program;
    program.programPath = c.programPath;
    EXPECT_EQ(std::string(app::programFileName(".CFG")), c.settingsFile) << c.programPath;
    // Names given by the program or typed by the user stay as they are.
    EXPECT_EQ(std::string(app::dataFilePath("DEFAULT", ".DAT")), "C:\\BUILD\\DEFAULT.DAT") << c.programPath;
    EXPECT_EQ(std::string(app::dataFilePath("mine", ".IC")), "C:\\BUILD\\mine.IC") << c.programPath;
  }
}

TEST(ProgramFiles, SettingsFilesOnTheHostAreNamedAfterTheProgramFile) {
  sim::TestMachine tm(inBuild());
  tm.makeDirectory("build");
  tm.writeFile("build/pbxcon", "program");
  tm.writeFile("build/pbxcon.CFG", std::string(122, '\0'));
  app::Program program;
  program.programPath = "C:\\BUILD\\PBXCON";

  settingsMenu::writeSettingsFiles();
  EXPECT_EQ(hostNames(tm.root() / "build"), (std::vector<std::string>{"pbxcon", "pbxcon.CFG", "pbxcon.WIN"}));
}

}  // namespace
}  // namespace apptest
