/*
 * Checks two things: the graphics mode, colour scheme and page use that follow from the adapter
 * and the stored settings, and the names of the files kept beside the program. The graphics cases
 * each start a console on a simulated machine; the file names are computed from a program path
 * alone, without starting a console.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/programFiles.h"
#include "console/consoleFixture.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"

namespace apptest {
namespace {

// One start: the machine and its stored settings, then the expected outcome. savedColourMode and
// savedMode have no effect when ignoredSettings is set.
struct Start {
  const char* what;
  pc::Adapter adapter;
  // A settings file of 121 bytes is ignored as a whole: the detected
  // defaults stay.
  bool ignoredSettings;
  int savedColourMode;
  int savedMode;
  // What the console then runs in.
  int mode, maxX, maxY, colourMode;
  bool pageFlipping;
};

TEST(GraphicsSetup, ModeSchemeAndPagesFromTheAdapterAndTheSettings) {
  // A stored mode counts on the VGA; on the EGA a stored VGAHI still ends in EGAHI, although the
  // stored scheme 0 is taken. In these cases page flipping is off at 640 x 480 alone.
  const std::vector<Start> starts = {
      {"VGA, detected", pc::Adapter::vga, true, 0, 0, pc::VGAMED, 639, 349, 1, true},
      {"VGA, stored scheme", pc::Adapter::vga, false, 2, pc::VGAMED, pc::VGAMED, 639, 349, 2, true},
      {"VGA, stored 640 x 480", pc::Adapter::vga, false, 3, pc::VGAHI, pc::VGAHI, 639, 479, 3, false},
      {"VGA, stored 640 x 200", pc::Adapter::vga, false, 1, pc::VGALO, pc::VGALO, 639, 199, 1, true},
      {"EGA, detected", pc::Adapter::ega, true, 0, 0, pc::EGAHI, 639, 349, 1, true},
      {"EGA keeps its mode", pc::Adapter::ega, false, 0, pc::VGAHI, pc::EGAHI, 639, 349, 0, true},
      {"Hercules, detected", pc::Adapter::hercules, true, 0, 0, pc::HERCMONOHI, 719, 347, 0, true},
  };
  for (const Start& s : starts) {
    SCOPED_TRACE(s.what);
    sim::TestMachineConfig config;
    config.adapter = s.adapter;
    Console console(config);
    console.withLanguage();
    if (s.ignoredSettings) {
      // One byte short of the 122 that the console itself writes.
      console.machine().writeFile(settingsName, std::string(121, '\0'));
    } else {
      settings::SettingsFile file = vgaSettings(s.savedColourMode);
      file.graphicsMode = static_cast<std::int16_t>(s.savedMode);
      console.withSettings(file);
    }
    app::Program* program = nullptr;
    console.start({}, [&program](app::Program& p) { program = &p; });
    ASSERT_FALSE(console.driver().ended()) << console.standardError();

    const pc::Graphics& g = console.graphics();
    EXPECT_EQ(g.getgraphmode(), s.mode);
    EXPECT_EQ(g.getmaxx(), s.maxX);
    EXPECT_EQ(g.getmaxy(), s.maxY);
    EXPECT_EQ(program->toolkit.display.colourMode, s.colourMode);
    EXPECT_EQ(program->toolkit.display.pageFlipping, s.pageFlipping);
    // The first desktop was built on the hidden page and then shown.
    EXPECT_EQ(g.visualPage(), s.pageFlipping ? 1 : 0);
    // For maxY 349 this gives 337, for 479 it gives 467.
    EXPECT_EQ(program->toolkit.display.desktop.bottom, s.maxY - 8 - 4);
    EXPECT_TRUE(console.machine().machine().dos().breakIgnored());
  }
}

// A two-colour screen draws with the monochrome scheme, but the scheme the
// user chose for a colour screen is what the settings file keeps.
TEST(GraphicsSetup, AHerculesRunKeepsTheStoredColourScheme) {
  sim::TestMachineConfig config;
  config.adapter = pc::Adapter::hercules;
  Console console(config);
  console.withLanguage().withSettings(vgaSettings(2));
  console.start();
  ASSERT_FALSE(console.driver().ended()) << console.standardError();
  EXPECT_EQ(console.program().toolkit.display.colourMode, 0);
  console.driver().extendedKey(pc::Keyboard::ALT_F10);
  ASSERT_TRUE(console.driver().ended());
  // Saving the display's current scheme would put 0 here and lose the choice of 2.
  EXPECT_EQ(decodeSettings(console.machine().readFile(settingsName)).colourMode, 2);
}

struct FileName {
  std::string programPath;
  std::string settingsFile;  // programFileName(".CFG")
  std::string defaultsFile;  // dataFilePath("DEFAULT", ".DAT")
};

TEST(ProgramFiles, BesideTheProgramFile) {
  const std::string longDirectory =
      "C:\\HOME\\OPERATOR\\TELEPHONE EXCHANGE CONSOLES\\BRANCH OFFICE NORTH\\BUILD-RELWITHDEBINFO\\";
  // The extension is looked for after the last separator: WORK.D keeps its dot and PBXCON gains
  // .CFG. A drive's colon ends the directory part as well, so D:CONSOLE.EXE gives D:DEFAULT.DAT
  // without a backslash.
  const std::vector<FileName> names = {
      {"C:\\PBXCON.EXE", "C:\\PBXCON.CFG", "C:\\DEFAULT.DAT"},
      {"C:\\PBX\\BIN\\PBXCON.EXE", "C:\\PBX\\BIN\\PBXCON.CFG", "C:\\PBX\\BIN\\DEFAULT.DAT"},
      {"D:CONSOLE.EXE", "D:CONSOLE.CFG", "D:DEFAULT.DAT"},
      {"C:\\WORK.D\\PBXCON", "C:\\WORK.D\\PBXCON.CFG", "C:\\WORK.D\\DEFAULT.DAT"},
      {"./build/pbxcon", "./build/pbxcon.CFG", "./build/DEFAULT.DAT"},
      {"PBXCON.EXE", "PBXCON.CFG", "DEFAULT.DAT"},
      // Far beyond 79 characters, and still whole.
      {longDirectory + "PBXCON", longDirectory + "PBXCON.CFG", longDirectory + "DEFAULT.DAT"},
  };
  sim::TestMachine machine;
  app::Program program;
  for (const FileName& n : names) {
    // Neither function takes a path; they find it in this program object, so it is set before they
    // are called.
    program.programPath = n.programPath;
    EXPECT_EQ(app::programFileName(".CFG"), n.settingsFile) << n.programPath;
    EXPECT_EQ(app::dataFilePath("DEFAULT", ".DAT"), n.defaultsFile) << n.programPath;
  }
}

}  // namespace
}  // namespace apptest
