#include "configMenu/configMenu.h"
#include "configMenu/exchangeDialogs.h"
#include "configMenu/menuTexts.h"
#include "lineGrid/lineGrid.h"
#include "session/protocol.h"
#include "session/session.h"
#include "text/textTable.h"

namespace configMenu {

namespace {

// A line number no row of the line list has: the list starts on its first row.
constexpr int firstRow = 0;

}  // namespace

void exchangeInfo(int) { showExchangeInfo(); }

void chooseLine(int) {
  const int line = pickLine(firstRow, 0);
  if (line >= 0) lineGrid::configurationGrid().pendingLine = line;
}

void lineDialogRequested(int lineIndex) {
  if (!ConfigMenu::current().loggedIn) {
    ui::messageBox(text::text(textNumber::notLoggedIn));
    return;
  }
  lineSettingsDialog(lineIndex);
}

// The image is reset here as the exchange resets itself; it stays as
// modified as it was, since what the exchange holds now is its own default.
void factoryReset(int) {
  if (!ui::confirmBox(text::text(textNumber::confirmFactoryReset))) return;
  session::sendCommand(session::command::reset);
  session::Session& s = session::Session::current();
  s.image.resetConfiguration();
  ui::infoBox(text::text(textNumber::factoryResetDone));
  lineGrid::configurationGrid().redraw = true;
  lineGrid::chargesGrid().redraw = true;
}

}  // namespace configMenu
