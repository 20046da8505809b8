/*
 * Checks how the settings file and the window layout file are read and written. A test puts files
 * built by sampleFile and layoutBytes, or blank ones, on the Rig's test machine, then reads them
 * into the settings and the stored layout, or writes them from the settings and the window table.
 * The layout depends on the settings: it is used only after a settings file of exactly 122 bytes
 * was read and its saved screen size matches the display. A read that is to return needs a
 * settings file, as a missing one ends the program.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "settings/buildOptions.h"
#include "settings/textField.h"
#include "settingsRig.h"
#include "ui/windows/windowRecord.h"

namespace settingstest {
namespace {

using settings::packText;
using settings::SettingsFile;

// A settings file unlike the defaults in every field, saved on the 640 x 350 screen.
SettingsFile sampleFile() {
  SettingsFile f;
  f.screenMaxX = 639;
  f.screenMaxY = 349;
  f.colourMode = 2;
  f.selectedPort = 3;
  f.graphicsMode = pc::VGAMED;
  f.portAddress = {0x100, 0x200, 0x300, 0x400};
  f.portIrq = {5, 7, 9, 10};
  f.accessPassword = packText("Old pass");
  f.spareText1 = packText("one");
  f.spareText2 = packText("two");
  return f;
}

// A layout file with one record per open flag; record i lies at x = 11 + i.
std::string layoutBytes(std::initializer_list<int> openFlags) {
  std::string bytes;
  int i = 0;
  for (int open : openFlags) {
    ui::WindowRecord r;
    r.index = static_cast<std::int16_t>(i);
    r.open = static_cast<std::int16_t>(open);
    r.x = static_cast<std::int16_t>(11 + i);
    r.y = 22;
    r.width = 300;
    r.height = 200;
    std::uint8_t record[ui::recordLayout::size];
    ui::writeRecordBytes(r, record);
    // Each record takes recordLayout::size bytes, 84, so three flags make 252 bytes.
    bytes.append(reinterpret_cast<const char*>(record), sizeof record);
    ++i;
  }
  return bytes;
}

TEST(SettingsFiles, RoundTripOfTheSettingsFile) {
  std::string written;
  {
    Rig rig;
    rig.tm.writeFile(settingsName, std::string(122, '\0'));
    ui::selectColourScheme(2);
    rig.settings.selectedPort = 3;
    rig.settings.ports.portAddress = {0x100, 0x200, 0x300, 0x400};
    rig.settings.ports.portIrq = {5, 7, 9, 10};
    std::strcpy(rig.settings.spareText1.data(), "spare one");
    std::strcpy(rig.settings.spareText2.data(), "spare two");
    // Setting the password also writes the file, with the colour scheme, ports and spare texts
    // assigned above, so it comes last.
    ASSERT_EQ(settings::setAccessPassword("Secret7"), 1);
    written = rig.tm.readFile(settingsName);
  }
  ASSERT_EQ(written.size(), 122u);
  const struct {
    int offset, value;
    const char* field;
  } words[] = {
      {0, 639, "screenMaxX"},       {2, 349, "screenMaxY"}, {4, 2, "colourMode"},
      {6, 3, "selectedPort"},       {8, 1, "graphicsMode"}, {10, 0x100, "portAddress 1"},
      {16, 0x400, "portAddress 4"}, {18, 5, "portIrq 1"},   {24, 10, "portIrq 4"},
  };
  // Thirteen two-byte words fill bytes 0 to 25, low byte first, and three text fields of 32 bytes
  // follow: 26 + 96 = 122. Port n has its address at 10 + 2 * (n - 1), so that of port 4 is at 16.
  for (const auto& w : words) EXPECT_EQ(word(written, w.offset), w.value) << w.field;
  EXPECT_STREQ(settings::unpackText(decoded(written).spareText2).data(), "spare two");

  Rig rig;
  rig.tm.writeFile(settingsName, written);
  rig.read();
  EXPECT_EQ(ui::colourMode(), 2);
  EXPECT_EQ(rig.settings.selectedPort, 3);
  EXPECT_EQ(rig.settings.ports.portAddress, (std::array<std::uint16_t, 4>{0x100, 0x200, 0x300, 0x400}));
  EXPECT_EQ(rig.settings.ports.portIrq, (std::array<int, 4>{5, 7, 9, 10}));
  EXPECT_STREQ(rig.settings.spareText1.data(), "spare one");
  EXPECT_STREQ(rig.settings.spareText2.data(), "spare two");
  EXPECT_TRUE(settings::passwordMatches("Secret7"));
  settings::writeSettingsFile();
  // The whole file is compared, so the hashed password and the bytes behind the terminators of the
  // spare texts have to come back as they were.
  EXPECT_EQ(rig.tm.readFile(settingsName), written) << "written again unchanged";
}

TEST(SettingsFiles, FileOfAnotherLengthLeavesEveryDefault) {
  for (int length : {121, 123}) {
    Rig rig;
    std::string bytes = bytesOf(sampleFile());
    // 121 bytes lose the last byte of spareText2 and 123 gain a zero, while the rest stays intact
    // and unlike the defaults, so using it even in part would show.
    bytes.resize(length, '\0');
    rig.tm.writeFile(settingsName, bytes);
    rig.tm.writeFile(layoutName, layoutBytes({1, 1}));
    rig.read();
    EXPECT_EQ(rig.settings.selectedPort, 1) << length << " bytes";
    EXPECT_EQ(rig.settings.ports.portAddress, serial::PortTable{}.portAddress) << length << " bytes";
    EXPECT_EQ(rig.settings.ports.portIrq, serial::PortTable{}.portIrq) << length << " bytes";
    EXPECT_EQ(ui::colourMode(), 1) << length << " bytes";
    EXPECT_EQ(rig.settings.spareText1[0], 0) << length << " bytes";
    EXPECT_TRUE(settings::passwordMatches(settings::factoryPassword)) << length << " bytes";
    EXPECT_FALSE(settings::passwordMatches("Old pass")) << length << " bytes";
    EXPECT_EQ(ui::storedLayout()[0].valid, 0) << length << " bytes: the layout is not used";
    EXPECT_EQ(rig.tm.readFile(settingsName), bytes) << length << " bytes: not rewritten";
  }
}

TEST(SettingsFiles, SelectedPortIsLimitedToThePortsTheBiosReports) {
  const struct {
    int stored, present, expected;
  } cases[] = {{4, 2, 2}, {4, 0, 1}, {4, 4, 4}, {3, 1, 1}, {2, 4, 2}, {1, 0, 1}, {0, 4, 1}, {7, 4, 4}};
  // The result is the stored port, at most the number present and at least 1: 7 with 4 present
  // gives 4, 4 with none present gives 1, and 0 gives 1.
  for (const auto& c : cases) {
    Rig rig(c.present);
    SettingsFile f = sampleFile();
    f.selectedPort = static_cast<std::int16_t>(c.stored);
    rig.tm.writeFile(settingsName, bytesOf(f));
    rig.read();
    EXPECT_EQ(rig.settings.selectedPort, c.expected)
        << "port " << c.stored << " with " << c.present << " present";
  }
}

TEST(SettingsFiles, LayoutIsUsedOnlyWithTheScreenSizeItWasSavedWith) {
  const struct {
    const char* what;
    int settingsLength, savedMaxY, layoutExtra;
    bool used;
  } cases[] = {
      {"saved on this screen", 122, 349, 0, true},
      {"saved on a taller screen", 122, 479, 0, false},
      {"settings file not read", 123, 349, 0, false},
      {"layout length not a multiple of 84", 122, 349, 1, false},
  };
  for (const auto& c : cases) {
    Rig rig;
    SettingsFile f = sampleFile();
    // The rig's display ends at row 349; a saved 479 stands for another screen and rules the
    // layout out.
    f.screenMaxY = static_cast<std::int16_t>(c.savedMaxY);
    std::string bytes = bytesOf(f);
    bytes.resize(c.settingsLength, '\0');
    rig.tm.writeFile(settingsName, bytes);
    rig.tm.writeFile(layoutName, layoutBytes({1, 0, 2}) + std::string(c.layoutExtra, '\0'));
    // A mark left from before, past the three records of the file: reading has to clear it even
    // when it takes no layout.
    ui::storedLayout()[5].valid = 1;
    rig.read();
    const ui::WindowRecord* stored = ui::storedLayout();
    EXPECT_EQ(stored[0].valid, c.used ? 1 : 0) << c.what;
    EXPECT_EQ(stored[1].valid, c.used ? 1 : 0) << c.what << ": a closed window's record";
    EXPECT_EQ(stored[2].valid, 0) << c.what << ": an open flag of 2";
    EXPECT_EQ(stored[5].valid, 0) << c.what << ": every record starts invalid";
    if (c.used) {
      // Record 1 was written with x = 11 + 1 = 12, so the position is taken over although its
      // window was closed.
      EXPECT_EQ(stored[1].x, 12) << c.what;
    }
  }
}

TEST(SettingsFiles, SavedGraphicsModeIsRestoredOnTheVgaDriver) {
  const struct {
    const char* what;
    int driver, savedMode, mode;
  } cases[] = {
      {"VGA with its 640 x 480 mode saved", pc::VGA, pc::VGAHI, pc::VGAHI},
      {"VGA with a mode it does not offer", pc::VGA, 7, pc::VGAMED},
      {"another driver", pc::EGA, pc::VGAHI, pc::VGAMED},
  };
  for (const auto& c : cases) {
    Rig rig;
    SettingsFile f = sampleFile();
    f.graphicsMode = static_cast<std::int16_t>(c.savedMode);
    // All cases save 479, so the layout counts only once the display has switched to 480 lines:
    // the mode has to be restored before the screen sizes are compared.
    f.screenMaxY = 479;
    rig.tm.writeFile(settingsName, bytesOf(f));
    rig.tm.writeFile(layoutName, layoutBytes({1}));
    // Called directly because rig.read() passes VGA, while one case needs another driver.
    settingsMenu::readSettingsFiles(c.driver);
    EXPECT_EQ(pc::getgraphmode(), c.mode) << c.what;
    EXPECT_EQ(ui::screenMaxY(), c.mode == pc::VGAHI ? 479 : 349) << c.what << ": the display's screen size";
    EXPECT_EQ(ui::storedLayout()[0].valid, c.mode == pc::VGAHI ? 1 : 0)
        << c.what << ": the layout saved on the 480-line screen";
  }
}

std::string besideTheProgram(std::string_view extension) {
  // The caller passes the extension with its dot, so the two files become CONSOLE.CFG and
  // CONSOLE.WIN.
  return "C:\\PROG\\CONSOLE" + std::string(extension);
}

TEST(SettingsFiles, ShutdownWritesBothFilesAndTheNextStartTakesTheLayoutBack) {
  std::string cfg, win;
  {
    Rig rig;
    rig.settings.programFileNameHook = besideTheProgram;
    rig.tm.makeDirectory("PROG");
    rig.tm.writeFile("PROG\\CONSOLE.CFG", std::string(122, '\0'));
    // Two windows as the window manager keeps them: one closed, one open.
    ui::WindowRecord* table = ui::windowTable();
    table[0].open = 0;
    table[0].x = 5;
    table[0].width = 600;
    table[1].index = 1;
    table[1].open = 1;
    table[1].x = 40;
    table[1].y = 50;
    rig.windows.windowCount = 2;
    settingsMenu::writeSettingsFiles();
    cfg = rig.tm.readFile("PROG\\CONSOLE.CFG");
    win = rig.tm.readFile("PROG\\CONSOLE.WIN");
  }
  EXPECT_EQ(word(cfg, 2), 349);
  ASSERT_EQ(win.size(), 2u * ui::recordLayout::size);

  Rig rig;
  // The hook belongs to the settings object, so a new rig needs it again before it reads.
  rig.settings.programFileNameHook = besideTheProgram;
  rig.tm.makeDirectory("PROG");
  rig.tm.writeFile("PROG\\CONSOLE.CFG", cfg);
  rig.tm.writeFile("PROG\\CONSOLE.WIN", win);
  rig.read();
  const ui::WindowRecord* stored = ui::storedLayout();
  EXPECT_EQ((std::array{stored[0].valid, stored[0].open, stored[0].x, stored[0].width}),
            (std::array<std::int16_t, 4>{1, 0, 5, 600}));
  EXPECT_EQ((std::array{stored[1].valid, stored[1].open, stored[1].x, stored[1].y}),
            (std::array<std::int16_t, 4>{1, 1, 40, 50}));
  EXPECT_EQ(stored[2].valid, 0);
}

TEST(SettingsFiles, WritingNeitherCreatesNorTruncatesTheSettingsFile) {
  Rig rig;
  settings::writeSettingsFile();
  settingsMenu::writeSettingsFiles();
  EXPECT_FALSE(rig.tm.fileExists(settingsName));
  EXPECT_EQ(rig.tm.readFile(layoutName), "") << "the layout file is created, with no windows";

  // A longer file has its first 122 bytes overwritten and stays ignored.
  rig.tm.writeFile(settingsName, std::string(130, '\xEE'));
  rig.settings.selectedPort = 2;
  settings::writeSettingsFile();
  const std::string bytes = rig.tm.readFile(settingsName);
  ASSERT_EQ(bytes.size(), 130u);
  EXPECT_EQ(word(bytes, 6), 2);
  EXPECT_EQ(bytes.substr(122), std::string(8, '\xEE'));
  // Unlike the 2 in the file, so that a read which used the file would show. A file of the wrong
  // length is ignored and does not end the program as a missing one does.
  rig.settings.selectedPort = 3;
  rig.read();
  EXPECT_EQ(rig.settings.selectedPort, 3);
}

TEST(SettingsFiles, MissingSettingsFileEndsTheProgramAfterReleasingTheScreen) {
  Rig rig;
  const std::string layout = layoutBytes({1});
  rig.tm.writeFile(layoutName, layout);
  // The hook leaves a mark on stderr, so the expected text also shows that the screen is released
  // before texts 243 to 246 are written.
  rig.settings.shutdownScreenHook = [] { pc::writeStderr("[screen released]"); };
  // The exit arrives as a ProcessExit exception; -1 would remain if reading returned.
  int code = -1;
  try {
    rig.read();
  } catch (const pc::ProcessExit& exit) {
    code = exit.code;
  }
  EXPECT_EQ(code, 255);
  EXPECT_EQ(rig.tm.stderrText(), "[screen released]<243><244><245><246>");
  EXPECT_EQ(rig.tm.stdoutText(), "");
  EXPECT_EQ(rig.tm.readFile(layoutName), layout);
  EXPECT_FALSE(rig.tm.fileExists(settingsName));
}

}  // namespace
}  // namespace settingstest
