/*
 * Writes the settings and layout files where the disk will not take them, once with a read-only
 * settings file and once with too little space, and checks what is left. The port and the window
 * table are changed first, so a write that got through would show. The two files are written
 * independently: either may keep its old bytes while the other is replaced.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "settings/textField.h"
#include "settingsRig.h"
#include "ui/windows/windowRecord.h"

namespace settingstest {
namespace {

namespace fs = std::filesystem;

settings::SettingsFile portTwoFile() {
  settings::SettingsFile f;
  f.screenMaxX = 639;
  f.screenMaxY = 349;
  f.colourMode = 1;
  f.selectedPort = 2;
  f.graphicsMode = pc::VGAMED;
  f.portAddress = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
  f.portIrq = {4, 3, 4, 3};
  f.accessPassword = settings::packText("");
  f.spareText1 = settings::packText("");
  f.spareText2 = settings::packText("");
  return f;
}

// Two open windows in the window manager's table.
void twoWindows(Rig& rig) {
  ui::WindowRecord* table = ui::windowTable();
  for (int i = 0; i < 2; ++i) {
    table[i].index = static_cast<std::int16_t>(i);
    table[i].open = 1;
    table[i].x = static_cast<std::int16_t>(10 * (i + 1));
  }
  rig.windows.windowCount = 2;
}

TEST(SettingsFileSafety, ReadOnlySettingsFileIsReadAndLeftAsTheUserMadeIt) {
  Rig rig;
  const std::string bytes = bytesOf(portTwoFile());
  rig.tm.writeFile(settingsName, bytes);
  // Write permission is taken away only now, since the rig has to write the file first.
  fs::permissions(rig.tm.hostPath(settingsName), fs::perms::owner_read | fs::perms::group_read);

  rig.read();
  EXPECT_EQ(rig.settings.selectedPort, 2) << "a read-only settings file is read";

  rig.settings.selectedPort = 4;
  twoWindows(rig);
  settingsMenu::writeSettingsFiles();
  EXPECT_EQ(rig.tm.readFile(settingsName), bytes);
  EXPECT_EQ(fs::status(rig.tm.hostPath(settingsName)).permissions(),
            fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(rig.tm.readFile(layoutName).size(), 2u * ui::recordLayout::size)
      << "the layout file is still written";
}

TEST(SettingsFileSafety, FullDiskLeavesBothFilesWhole) {
  Rig rig;
  // 122 bytes of settings and 4 more, which shows what a write does to bytes past the settings.
  const std::string settingsBytes = bytesOf(portTwoFile()) + "tail";
  const std::string layout(3 * ui::recordLayout::size, '\x11');
  rig.tm.writeFile(settingsName, settingsBytes);
  rig.tm.writeFile(layoutName, layout);
  rig.settings.selectedPort = 4;
  twoWindows(rig);

  // The settings file needs 126 bytes, the two window records 2 * 84 = 168: neither fits in 0 or
  // 60, and 146 takes the settings file only.
  for (std::uint64_t space : {0, 60, 126 + 20}) {
    rig.tm.drive().setDiskSpace(space);
    settingsMenu::writeSettingsFiles();
    if (space < 126) {
      EXPECT_EQ(rig.tm.readFile(settingsName), settingsBytes) << space << " bytes free";
    }
    EXPECT_EQ(rig.tm.readFile(layoutName), layout) << space << " bytes free";
  }
  // The last round had room for the settings file alone: it took the new
  // port and kept its tail.
  const std::string written = rig.tm.readFile(settingsName);
  ASSERT_EQ(written.size(), 126u);
  EXPECT_EQ(word(written, 6), 4);
  EXPECT_EQ(written.substr(122), "tail");
  // The settings and layout files make the two entries; a half-written copy would be a third.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(rig.tm.root())) ++entries;
  EXPECT_EQ(entries, 2) << "no temporary file is left behind";
}

}  // namespace
}  // namespace settingstest
