#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pc/bgi.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "settingsMenu/settingsMenuRig.h"
#include "ui/display/display.h"
#include "ui/menus/menus.h"
#include "ui/windows/windowManager.h"

namespace settingsMenuTest {
namespace {

using apptest::vgaSettings;

constexpr std::uint8_t enter = 13, escape = 27;

sim::TestMachineConfig on(pc::Adapter adapter, int serialPorts = 0) {
  sim::TestMachineConfig config;
  config.adapter = adapter;
  config.serialPorts = serialPorts;
  return config;
}

TEST(SettingsMenu, OffersTheModeEntryOnTheVgaDriverOnly) {
  const struct {
    const char* name;
    pc::Adapter adapter;
    bool modeEnabled;
  } cases[] = {{"vga", pc::Adapter::vga, true},
               {"ega", pc::Adapter::ega, false},
               {"hercules", pc::Adapter::hercules, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsConsole run(on(c.adapter));
    run.start();
    const ui::MenuItem* port = entryWithText("Serial port...");
    const ui::MenuItem* mode = entryWithText("Graphics mode...");
    const ui::MenuItem* colours = entryWithText("Colours...");
    ASSERT_TRUE(port && mode && colours);
    EXPECT_TRUE(port->enabled());
    EXPECT_EQ(mode->enabled(), c.modeEnabled);
    EXPECT_TRUE(colours->enabled());
    // In this order at the head of the first pull-down, then a separator
    // before the file entries.
    const ui::MenuItem* table = ui::menuTable();
    const ui::MenuItem& title = table[run.console.program().toolkit.menus.firstTitle];
    EXPECT_STREQ(title.text, "File");
    EXPECT_STREQ(title.quickHelp, "");
    std::vector<std::string> texts;
    for (int e = title.firstCommand; e >= 0 && texts.size() < 4; e = table[e].nextCommand)
      texts.push_back(table[e].text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Serial port...", "Graphics mode...", "Colours...", ""}));
    // The disabled entry cannot be chosen by its letter.
    run.choose('G');
    EXPECT_EQ(run.console.program().toolkit.listBox.open, c.modeEnabled);
  }
}

// Which port the re-open routine was called with, in order.
std::vector<int>& reopened() {
  static std::vector<int> ports;
  return ports;
}
void recordReopen(int port) { reopened().push_back(port); }

TEST(PortDialog, ListsThePortsTheBiosReportsWithTheirDevices) {
  SettingsConsole run(on(pc::Adapter::vga));
  // COM2 has a cable, COM1 comes with it and has none; COM3 and COM4 are
  // not there, whatever the port table holds for them.
  run.console.machine().attachSerial(2);
  run.start();
  run.choose('p');
  EXPECT_EQ(run.listRows(),
            (std::vector<std::string>{"COM1: 3f8 INT 4    none", "COM2: 2f8 INT 3    SIM:COM2"}));
  // The selected row inverted, the other in the dialog's text colour.
  EXPECT_TRUE(run.shows("COM1: 3f8 INT 4    none", pc::WHITE));
  EXPECT_TRUE(run.shows("COM2: 2f8 INT 3    SIM:COM2", pc::BLACK));
  run.user().key(escape);
  EXPECT_FALSE(run.console.program().toolkit.listBox.open);
}

TEST(PortDialog, ShowsAddressesInHexAndCutsLongDeviceNamesAtTheFront) {
  SettingsConsole run(on(pc::Adapter::vga, 4));
  run.console.machine().attachSerial(3).setName("/dev/serial/by-id/usb-Adapter_Maker_0123456789-if00-port0");
  settings::SettingsFile file = vgaSettings();
  file.portAddress[3] = 0x2A0;
  file.portIrq[3] = 11;
  run.start(file);
  run.choose('p');
  const std::vector<std::string> rows = run.listRows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[2], "COM3: 3e8 INT 4    ...r_Maker_0123456789-if00-port0");
  EXPECT_EQ(rows[3], "COM4: 2a0 INT 11   none");
}

TEST(PortDialog, APortWhoseDeviceWasMissingAtStartShowsItsPath) {
  struct Case {
    const char* what;
    std::string configured;
    std::string row;
  };
  const std::vector<Case> cases = {
      {"a short path", "/dev/ttyUSB0", "COM1: 3f8 INT 4    /dev/ttyUSB0 (missing)"},
      {"a long path keeps its end and the mark", "/dev/serial/by-id/usb-Adapter_Maker_0123456789-if00-port0",
       "COM1: 3f8 INT 4    ...23456789-if00-port0 (missing)"},
  };
  for (const Case& c : cases) {
    SettingsConsole run(on(pc::Adapter::vga));
    // COM1 was named a device that could not be opened; COM2 has a line,
    // which shows by its name whatever was configured for it.
    run.console.machine().backend().setConfiguredSerialDevice(1, c.configured);
    run.console.machine().backend().setConfiguredSerialDevice(2, "/dev/ttyS1");
    run.console.machine().attachSerial(2);
    run.start();
    run.choose('p');
    EXPECT_EQ(run.listRows(), (std::vector<std::string>{c.row, "COM2: 2f8 INT 3    SIM:COM2"})) << c.what;
  }
}

// A line that carries bytes only, as a raw network port does.
class BytesOnlyLine : public pc::SerialLine {
 public:
  explicit BytesOnlyLine(std::string name) : name_(std::move(name)) {}
  void transmit(std::uint8_t) override {}
  std::string name() const override { return name_; }
  bool carriesLineSettings() const override { return false; }

 private:
  std::string name_;
};

TEST(PortDialog, ALineThatCarriesBytesOnlyIsMarkedSo) {
  const struct {
    std::string name;
    std::string row;
  } cases[] = {
      {"socket://ts:4001", "COM1: 3f8 INT 4    socket://ts:4001 (bytes only)"},
      {"socket://terminal-server.example.org:4001", "COM1: 3f8 INT 4    ...example.org:4001 (bytes only)"},
  };
  for (const auto& c : cases) {
    SettingsConsole run(on(pc::Adapter::vga));
    run.console.machine().machine().attachSerial(1, std::make_unique<BytesOnlyLine>(c.name));
    run.start();
    run.choose('p');
    EXPECT_EQ(run.listRows().at(0), c.row) << c.name;
  }
}

TEST(PortDialog, AChoiceIsStoredAndReopensTheLinkOnThatPort) {
  const struct {
    const char* name;
    int machinePorts;
    std::vector<std::string> arguments;
    std::vector<std::uint8_t> keys;  // 0 stands for the Down key
    int storedPort;                  // 0: the file is not written
    std::vector<int> reopens;
  } cases[] = {
      {"cancelled", 2, {}, {escape}, 0, {}},
      {"the port in use again", 2, {}, {enter}, 1, {1}},
      {"the next port", 2, {}, {0, enter}, 2, {2}},
      // The list box highlights its last row for a selection beyond it.
      {"a port beyond the list", 2, {"PORT=4"}, {enter}, 2, {2}},
      // Enter on the empty list keeps the port in use.
      {"no serial port at all", 0, {}, {enter}, 1, {1}},
      {"no serial port, another port in use", 0, {"PORT=3"}, {enter}, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reopened().clear();
    SettingsConsole run(on(pc::Adapter::vga, c.machinePorts));
    settings::SettingsFile file = vgaSettings();
    file.screenMaxX = 1;  // any write puts 639 here
    run.start(file, c.arguments, recordReopen);
    const std::string before = run.settingsBytes();
    run.choose('p');
    for (std::uint8_t k : c.keys) k ? run.user().key(k) : run.user().extendedKey(pc::Keyboard::DOWN);
    EXPECT_FALSE(run.console.program().toolkit.listBox.open);
    if (c.storedPort == 0) {
      EXPECT_EQ(run.settingsBytes(), before);
    } else {
      EXPECT_EQ(run.stored().selectedPort, c.storedPort);
      EXPECT_EQ(run.stored().screenMaxX, 639);
    }
    EXPECT_EQ(reopened(), c.reopens);
  }
}

TEST(PortDialog, TheLinkMovesToTheChosenLine) {
  SettingsConsole run(on(pc::Adapter::vga));
  sim::SerialPeer& com1 = run.console.machine().attachSerial(1);
  sim::SerialPeer& com2 = run.console.machine().attachSerial(2);
  run.start();
  run.choose('p');
  run.user().extendedKey(pc::Keyboard::DOWN);
  run.user().key(enter);
  ASSERT_TRUE(com2.settings().has_value()) << "the link was not opened on COM2";
  com1.takeSent();
  // A fetch now talks on COM2 only.
  run.choose('F');
  run.user().advanceTicks(5);
  EXPECT_FALSE(com2.takeSent().empty());
  EXPECT_TRUE(com1.takeSent().empty());
}

// The pixel value a colour gets on this screen.
int onScreen(const pc::Graphics& g, int colour) { return g.getmaxcolor() == 1 ? (colour != 0) : colour; }

TEST(ColourDialog, ANewSchemeIsDrawnAtOnceAndKeptForTheNextStart) {
  SettingsConsole run;
  run.start(vgaSettings(1));
  constexpr int x = 320, y = 200;  // on the desktop, no window open
  EXPECT_EQ(run.console.machine().pixel(x, y), ui::colourSchemes[1][ui::slot::desktop]);
  run.choose('C');
  EXPECT_EQ(run.listRows(),
            (std::vector<std::string>{"Black and white", "Grey and white", "Blue and cyan", "Red and grey"}));
  run.user().extendedKey(pc::Keyboard::DOWN);
  run.user().key(enter);
  EXPECT_EQ(ui::colourMode(), 2);
  EXPECT_EQ(run.console.machine().pixel(x, y), ui::colourSchemes[2][ui::slot::desktop]);
  EXPECT_TRUE(run.shows("Click a menu, or press Alt and its marked letter.",
                        ui::colourSchemes[2][ui::slot::statusText]));
  EXPECT_EQ(run.stored().colourMode, 2);

  SettingsConsole next;
  next.console.machine().writeFile(apptest::settingsName, run.settingsBytes());
  next.console.withLanguage();
  next.console.start();
  EXPECT_EQ(ui::colourMode(), 2);
  EXPECT_EQ(next.console.machine().pixel(x, y), ui::colourSchemes[2][ui::slot::desktop]);
}

TEST(ColourDialog, TheSchemeInUseChosenWritesAndDrawsNothing) {
  SettingsConsole run;
  settings::SettingsFile file = vgaSettings(3);
  file.screenMaxX = 1;  // any write puts 639 here
  run.start(file);
  const std::string before = run.settingsBytes();
  const std::vector<std::uint8_t> screen = run.console.snapshot();
  const int page = ui::shownPage();
  run.choose('C');
  EXPECT_EQ(run.console.program().toolkit.listBox.selection, 3);
  run.user().key(enter);
  EXPECT_EQ(run.settingsBytes(), before);
  EXPECT_TRUE(run.console.snapshot() == screen);
  EXPECT_EQ(ui::shownPage(), page) << "the desktop was drawn again";
}

TEST(ColourDialog, ATwoColourScreenOffersOnlyTheMonochromeScheme) {
  SettingsConsole run(on(pc::Adapter::hercules));
  run.start(vgaSettings(2));
  run.choose('C');
  EXPECT_EQ(run.listRows(), (std::vector<std::string>{"Black and white"}));
  run.user().key(enter);
  EXPECT_EQ(ui::colourMode(), 0);
}

// On every adapter and whatever scheme the settings file holds, the status
// text, the menu titles' hot letters and the desktop stand out from what
// lies behind them. A two-colour screen draws with the monochrome scheme.
TEST(ReadableScreen, EveryAdapterWithEveryStoredScheme) {
  const struct {
    const char* name;
    pc::Adapter adapter;
  } adapters[] = {{"vga", pc::Adapter::vga}, {"ega", pc::Adapter::ega}, {"hercules", pc::Adapter::hercules}};
  for (const auto& a : adapters) {
    for (int stored = 0; stored < ui::colourSchemeCount; ++stored) {
      SCOPED_TRACE(std::string(a.name) + " scheme " + std::to_string(stored));
      SettingsConsole run(on(a.adapter));
      run.start(vgaSettings(stored));
      const pc::Graphics& g = run.console.graphics();
      const bool colour = g.getmaxcolor() >= 15;
      const int inUse = colour ? stored : 0;
      EXPECT_EQ(ui::colourMode(), inUse);
      const ui::ColourScheme& scheme = ui::colourSchemes[inUse];
      const auto shown = [&](int slot) { return onScreen(g, scheme[slot]); };

      EXPECT_TRUE(
          run.shows("Click a menu, or press Alt and its marked letter.", shown(ui::slot::statusText)));
      EXPECT_NE(shown(ui::slot::statusText), shown(ui::slot::statusBackground));

      // The hot letter of the first title ("F" of "File"): marked in the
      // hot-key colour, which differs from the bar's.
      const ui::MenuItem& file = ui::menuTable()[run.console.program().toolkit.menus.firstTitle];
      EXPECT_NE(shown(ui::slot::menuHotKey), shown(ui::slot::menuBackground));
      EXPECT_GT(run.console.screen().count(file.x, file.baseline - 8, file.x + 7, file.baseline + 2,
                                           shown(ui::slot::menuHotKey)),
                0);

      // The desktop: its colour, or the monochrome checkerboard.
      const int x = 320, y = 200;
      if (inUse == 0) {
        EXPECT_NE(run.console.machine().pixel(x, y), run.console.machine().pixel(x + 1, y));
      } else {
        EXPECT_EQ(run.console.machine().pixel(x, y), shown(ui::slot::desktop));
      }
    }
  }
}

TEST(GraphicsModeDialog, TheNewModeTakesEffectLaysOutTheWindowsAndIsKept) {
  SettingsConsole run;
  run.console.machine().writeFile(apptest::layoutName, apptest::windowLayout(true, true));
  run.start();
  run.choose('G');
  EXPECT_EQ(run.listRows(), (std::vector<std::string>{"640 x 350, two pages", "640 x 480, one page"}));
  EXPECT_EQ(run.console.program().toolkit.listBox.selection, 0);
  run.user().extendedKey(pc::Keyboard::DOWN);
  run.user().key(enter);

  EXPECT_EQ(pc::getgraphmode(), pc::VGAHI);
  EXPECT_EQ(pc::getmaxy(), 479);
  EXPECT_FALSE(ui::pageFlipping());
  EXPECT_EQ(ui::desktopArea().bottom, 479 - 8 - 4);
  EXPECT_TRUE(run.shows("Click a menu, or press Alt and its marked letter.",
                        ui::colourSchemes[1][ui::slot::statusText]));
  // The pointer reaches the lower part of the taller screen.
  run.user().mouseMove(restX, 470);
  EXPECT_EQ(run.console.program().toolkit.input.mouse.y, 470);
  settings::SettingsFile stored = run.stored();
  EXPECT_EQ(stored.graphicsMode, pc::VGAHI);
  EXPECT_EQ(stored.screenMaxY, 479);

  // Back to the shorter screen: every open window is laid out again to fit it.
  run.choose('G');
  EXPECT_EQ(run.console.program().toolkit.listBox.selection, 1);
  run.user().extendedKey(pc::Keyboard::UP);
  run.user().key(enter);
  EXPECT_EQ(pc::getmaxy(), 349);
  EXPECT_TRUE(ui::pageFlipping());
  const ui::WindowRecord* windows = ui::windowTable();
  for (int i = 0; i < ui::windowCount(); ++i) {
    if (!windows[i].open) continue;  // a closed one is laid out when it opens
    SCOPED_TRACE(i);
    EXPECT_GE(windows[i].frameTop, ui::desktopArea().top);
    EXPECT_LE(windows[i].frameBottom, ui::desktopArea().bottom);
  }
  EXPECT_TRUE(run.shows("Click a menu, or press Alt and its marked letter.",
                        ui::colourSchemes[1][ui::slot::statusText]));

  // The mode chosen last is the one the next start restores.
  run.choose('G');
  run.user().extendedKey(pc::Keyboard::DOWN);
  run.user().key(enter);
  SettingsConsole next;
  next.console.machine().writeFile(apptest::settingsName, run.settingsBytes());
  next.console.withLanguage();
  next.console.start();
  EXPECT_EQ(pc::getgraphmode(), pc::VGAHI);
}

}  // namespace
}  // namespace settingsMenuTest
