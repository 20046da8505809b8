#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "pc/bios.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/uart8250.h"
#include "settings/settings.h"
#include "settingsMenu/settingsMenu.h"
#include "settingsMenu/settingsMenuTexts.h"
#include "text/textTable.h"
#include "ui/dialogs/listBox.h"

namespace settingsMenu {

namespace {

constexpr int portCount = 4;
// The list's width in characters for the bare "COM1: 3f8 INT 4" rows.
constexpr int plainWidth = 16;
// The port's own part of a row is padded to this many characters, so that
// the devices beside the ports line up (a stored table gives at most
// "COM1: ffff INT 15").
constexpr int portColumn = 18;
// A longer device name keeps its end, which tells devices apart, behind a
// mark that shows the cut.
constexpr int deviceNameLimit = 32;
constexpr const char* cutMark = "...";

// The ports that the BIOS reports: its table's words up to the first zero.
int biosPortCount() {
  int n = 0;
  while (n < portCount && pc::peek(pc::Bios::dataSegment, pc::Bios::serialTable + 2 * n) != 0) ++n;
  return n;
}

// `name` within `limit` characters.
std::string cutToFit(const std::string& name, int limit) {
  if (static_cast<int>(name.size()) <= limit) return name;
  const std::size_t kept = limit - std::strlen(cutMark);
  return cutMark + name.substr(name.size() - kept);
}

// `name` within the device column with `mark` in brackets after it; the mark
// stays whole, so that a cut name still shows it.
std::string markedName(const std::string& name, int markText) {
  const std::string mark = std::string(" (") + text::text(markText) + ")";
  return cutToFit(name, deviceNameLimit - static_cast<int>(mark.size())) + mark;
}

// The port's line by its name (marked when it carries bytes only and cannot
// take the line settings); a port without one by the device the host was
// given for it and could not open, or as connected to nothing.
std::string deviceOf(int port) {
  pc::Machine& machine = pc::machine();
  if (std::string name = machine.serialLineName(port); !name.empty()) {
    if (!machine.com(port)->line().carriesLineSettings()) return markedName(name, textNumber::bytesOnly);
    return cutToFit(name, deviceNameLimit);
  }
  const std::string configured = machine.configuredSerialDevice(port);
  if (configured.empty()) return text::text(textNumber::noDevice);
  return markedName(configured, textNumber::missingDevice);
}

// Row of `port`: its address and interrupt line, and its device beside them.
void formatRow(char (&row)[ui::listItemSize], int port, const serial::PortTable& ports) {
  char lead[ui::listItemSize];
  std::snprintf(lead, sizeof lead, "COM%d: %3x INT %d", port, ports.portAddress[port - 1],
                ports.portIrq[port - 1]);
  std::string text = lead;
  if (const std::string device = deviceOf(port); !device.empty()) {
    text.resize(std::max<std::size_t>(text.size(), portColumn), ' ');
    text += ' ' + device;
  }
  std::snprintf(row, sizeof row, "%s", text.c_str());
}

}  // namespace

void portDialog(int) {
  settings::Settings& settings = settings::Settings::current();
  char rows[portCount][ui::listItemSize];
  for (int port = 1; port <= portCount; ++port) formatRow(rows[port - 1], port, settings.ports);
  const int offered = biosPortCount();
  int width = plainWidth;
  for (int i = 0; i < offered; ++i) width = std::max(width, static_cast<int>(std::strlen(rows[i])) + 1);

  // A selected port beyond the listed ones (given on the command line) is
  // kept by Enter where the list box keeps the selection there. No other
  // unlisted port is taken, so a list box that moves such a selection, or an
  // empty list, never switches to a port the machine does not report.
  const int inUse = settings.selectedPort - 1;
  const int chosen = ui::choiceList(text::text(textNumber::portListTitle), rows, offered, width, inUse);
  if (chosen < 0 || (chosen >= offered && chosen != inUse)) return;
  settings.selectedPort = chosen + 1;
  settings::writeSettingsFile();
  // The port in use chosen again is re-opened too: that is how a user
  // restarts a link that hangs.
  if (settings.portReopenHandler) settings.portReopenHandler(settings.selectedPort);
}

}  // namespace settingsMenu
