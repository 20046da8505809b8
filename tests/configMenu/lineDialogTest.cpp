#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "config/imageLayout.h"
#include "console/consoleFixture.h"
#include "lang/languageSources.h"
#include "lineGrid/lineGrid.h"
#include "support/exchangeLine.h"
#include "support/screenCompare.h"
#include "text/textTable.h"
#include "ui/dialogs/listBox.h"
#include "ui/dialogs/settingsForm.h"
#include "ui/display/colourSchemes.h"
#include "ui/display/display.h"
#include "ui/windows/popupArea.h"
#include "ui/windows/windowManager.h"

namespace configMenu::test {
namespace {
// Apart from the names of the test files this one may be compiled with.
namespace lineDialogTest {

constexpr std::uint8_t enter = 13, escape = 27, backspace = 8;
constexpr std::uint8_t upKey = 72, downKey = 80;

using Bytes = std::vector<std::uint8_t>;
using Rows = std::vector<std::pair<std::string, std::string>>;

// The English texts with some FLOW flags given other values.
std::string englishWithFlows(const std::map<int, char>& flows) {
  std::istringstream in(apptest::englishTexts());
  std::string kept, line;
  while (std::getline(in, line)) {
    for (const auto& [n, value] : flows) {
      char prefix[16];
      std::snprintf(prefix, sizeof prefix, "#FLOW %03d ", n);
      if (line.rfind(prefix, 0) == 0) line = std::string(prefix) + "\"" + value + "\"";
    }
    kept += line + "\n";
  }
  return kept;
}

std::map<int, char> flowsCleared(int first, int last) {
  std::map<int, char> flows;
  for (int n = first; n <= last; ++n) flows[n] = '0';
  return flows;
}

std::string t(int n) { return text::text(n); }

// The console without a password (so editing needs no login), started with
// `texts`: online against a simulated exchange of `model` whose whole
// configuration it has fetched, or offline with its start-up image.
class LineDialogConsole {
 public:
  explicit LineDialogConsole(std::optional<exchange::ExchangeOptions> exchange = exchange::ExchangeOptions{},
                             const std::string& texts = apptest::englishTexts()) {
    console.withLanguage(texts).withSettings();
    console.machine().writeFile(apptest::layoutName, apptest::windowLayout(true, true));
    if (!exchange) {
      console.start();
      return;
    }
    line = std::make_unique<support::ExchangeLine>(console.machine(), 1, *exchange);
    sim::Driver& user = console.keepStartupFetch().start();
    const session::Session& session = console.program().session;
    user.runUntil([&] { return !session.statusShown && ui::popupOpen(); }, "the exchange information box");
    user.key(enter);
    user.runUntil([&] { return !ui::popupOpen() && !session.statusShown; }, "the end of the fetch");
    user.advanceTicks(2);
  }

  static exchange::ExchangeOptions model(int m, std::optional<exchange::SoftwareVersion> version = {}) {
    exchange::ExchangeOptions options;
    options.model = m;
    options.version = version;
    return options;
  }

  sim::Driver& user() { return console.driver(); }
  config::ExchangeImage& image() { return console.program().image; }
  Bytes record(int i) {
    const auto r = image().record(i).bytes();
    return Bytes(r.begin(), r.end());
  }
  Bytes everything() {
    const auto b = image().bytes();
    return Bytes(b.begin(), b.end());
  }

  bool formOpen() { return ui::SettingsForm::current().open; }
  bool listOpen() { return ui::ListBox::current().open; }

  // Asks for the line's dialog as the menu and the grid do; the next tick
  // opens it.
  void open(int lineIndex) {
    console.program().lineGrid.configuration.pendingLine = lineIndex;
    user().runUntil([&] { return formOpen(); }, "the line dialog");
  }
  // The form's rows: label and value text.
  Rows rows() {
    Rows shown;
    const ui::SettingsForm& f = ui::SettingsForm::current();
    for (int k = 0; k < f.rowCount; ++k) shown.emplace_back(f.rows[k].label, f.rows[k].value);
    return shown;
  }
  std::string value(int row) { return ui::SettingsForm::current().rows[row].value; }
  // Runs row `k` (counted from 1) by its digit key.
  void row(int k) {
    user().key(static_cast<std::uint8_t>('0' + k));
    user().advanceMs(20);
  }
  // The open choice list's rows and its selected row.
  std::vector<std::string> listRows() {
    const ui::ListBox& box = ui::ListBox::current();
    return std::vector<std::string>(box.items, box.items + box.count);
  }
  int selected() { return ui::ListBox::current().selection; }
  // Moves the list's selection by `steps` rows and chooses it.
  void choose(int steps) {
    for (int i = 0; i < steps; ++i) user().extendedKey(downKey);
    for (int i = 0; i > steps; --i) user().extendedKey(upKey);
    user().key(enter);
    user().advanceMs(20);
  }
  // Replaces the text of the entry field that is up and confirms it.
  void enterText(const std::string& text, int erase) {
    for (int i = 0; i < erase; ++i) user().key(backspace);
    user().typeText(text);
    user().key(enter);
    user().advanceMs(20);
  }
  // OK, then the answer to the offer to send (when one comes).
  void ok(bool sendNow = false) {
    user().key(enter);
    user().advanceMs(20);
    if (ui::popupOpen()) user().key(sendNow ? enter : escape);
    user().advanceMs(20);
  }
  bool dialogShows(const std::string& text) {
    user().mouseMove(630, 340);
    return console.screen().showsText(text, ui::schemeColour(ui::slot::dialogText));
  }

  apptest::Console console;
  std::unique_ptr<support::ExchangeLine> line;
};

// The default simulated exchange: eight extensions of the long format. The
// first is the operator's (class 4, kind 1, both switches on, code 1234, no
// target), the second forwards to the first, the third is a mobile handset,
// the fourth forwards to an external number.
TEST(LineDialog, OpeningShowsTheRecordAsItIs) {
  LineDialogConsole c;
  struct Case {
    int lineIndex;
    Rows expected;
  };
  const std::vector<Case> cases = {
      {0,
       {{t(192), t(154)},
        {t(195), t(171)},
        {t(200), t(491)},
        {t(198), t(69)},
        {t(201), "1234"},
        {t(248), t(69)}}},
      {1,
       {{t(192), t(152)},
        {t(195), t(170)},
        {t(200), "#21"},
        {t(198), t(70)},
        {t(201), "0000"},
        {t(248), t(70)}}},
      {2,
       {{t(192), t(152)},
        {t(195), t(175)},
        {t(200), t(491)},
        {t(198), t(69)},
        {t(201), "0000"},
        {t(248), t(70)}}},
      {3,
       {{t(192), t(151)},
        {t(195), t(172)},
        {t(200), t(395) + "01719876543" + t(396)},
        {t(198), t(70)},
        {t(201), "0000"},
        {t(248), t(70)}}},
  };
  for (const Case& k : cases) {
    c.open(k.lineIndex);
    EXPECT_EQ(c.rows(), k.expected) << "line index " << k.lineIndex;
    c.user().key(escape);
    c.user().advanceMs(20);
    ASSERT_FALSE(c.formOpen());
  }
}

// A trunk position has only its target and code; the largest exchange's
// trunks ring the operator.
TEST(LineDialog, ATrunkPositionHasOnlyTargetAndCode) {
  LineDialogConsole c(LineDialogConsole::model(8, std::nullopt));
  c.open(config::firstTrunkIndex + 11);
  EXPECT_EQ(c.rows(), (Rows{{t(200), "#21"}, {t(201), "0000"}}));
  c.row(3);
  EXPECT_FALSE(c.listOpen()) << "a third row";
  // A changed code reaches the record; bytes 1 to 4 and 17 stay as loaded.
  const Bytes before = c.record(35);
  c.row(2);
  c.enterText("42", 4);
  c.ok();
  Bytes expected = before;
  expected[config::record::code] = 0x24;
  expected[config::record::code + 1] = 0xFF;
  EXPECT_EQ(c.record(35), expected);
}

// Each row of an extension changes by its digit key; nothing reaches the
// record before OK, and OK writes exactly the fields of the dialog.
TEST(LineDialog, EveryRowChangesByKeysAndOkWritesOnlyItsFields) {
  LineDialogConsole c;
  const Bytes image = c.everything();
  const Bytes before = c.record(1);
  c.open(1);

  c.row(1);
  EXPECT_EQ(c.listRows(), (std::vector<std::string>{t(150), t(151), t(152), t(153), t(154)}));
  EXPECT_EQ(c.selected(), 2);
  c.choose(1);
  c.row(2);
  EXPECT_EQ(c.listRows().size(), 6u) << "version 2.10 knows kind 5";
  EXPECT_EQ(c.selected(), 0);
  c.choose(2);
  c.row(3);
  EXPECT_EQ(c.listRows().front(), t(23));
  EXPECT_EQ(c.selected(), 2) << "line 21 is preselected";
  c.choose(2);
  c.row(4);
  EXPECT_EQ(c.listRows(), (std::vector<std::string>{t(70), t(69)}));
  c.choose(1);
  c.row(5);
  c.enterText("98765", 4);
  c.row(6);
  c.choose(1);
  EXPECT_EQ(c.rows(), (Rows{{t(192), t(153)},
                            {t(195), t(172)},
                            {t(200), "#23"},
                            {t(198), t(69)},
                            {t(201), "9876"},
                            {t(248), t(69)}}));
  EXPECT_EQ(c.everything(), image) << "the record changed before OK";

  c.ok();
  ASSERT_FALSE(c.formOpen());
  Bytes expected = before;
  expected[config::record::lineClass] = 3;
  expected[config::record::lineKind] = 2;
  expected[config::record::target] = 23;
  expected[config::record::switchA] = 1;
  expected[config::record::code] = 0x89;
  expected[config::record::code + 1] = 0x67;
  expected[config::record::switchB] = 1;
  EXPECT_EQ(c.record(1), expected);
  // Every other byte of the image is as fetched.
  Bytes rest = c.everything();
  const std::size_t at = config::recordsOffset + config::recordSize;
  std::copy(before.begin(), before.end(), rest.begin() + static_cast<std::ptrdiff_t>(at));
  EXPECT_EQ(rest, image);
  EXPECT_TRUE(c.image().modified);
}

// OK online offers to send (TEXT 132); agreeing sends the record to the
// exchange.
TEST(LineDialog, OkOnlineOffersToSendTheChange) {
  LineDialogConsole c;
  c.open(4);
  c.row(4);
  c.choose(1);
  c.user().key(enter);
  c.user().advanceMs(20);
  ASSERT_TRUE(ui::popupOpen()) << "no offer to send";
  EXPECT_TRUE(c.dialogShows(t(132)));
  c.user().key(enter);
  c.user().runUntil([&] { return !c.image().modified; }, "the end of the send");
  EXPECT_EQ(c.line->exchange().image().record(4).switchA(), 1);
}

TEST(LineDialog, OkOfflineOffersNothing) {
  LineDialogConsole c(std::nullopt);
  c.open(0);
  c.row(4);
  c.choose(1);
  c.user().key(enter);
  c.user().advanceMs(20);
  EXPECT_FALSE(ui::popupOpen());
  EXPECT_EQ(c.image().record(0).switchA(), 1);
  EXPECT_TRUE(c.image().modified);
}

// Cancel in a list keeps the working value; Cancel of the form after changes
// leaves every byte of the image as it was.
TEST(LineDialog, CancelLeavesEveryByteAsItWas) {
  LineDialogConsole c;
  const Bytes image = c.everything();
  c.open(0);
  c.row(1);
  c.user().extendedKey(downKey);
  c.user().key(escape);
  c.user().advanceMs(20);
  EXPECT_EQ(c.value(0), t(154));
  c.row(2);
  c.choose(1);
  c.row(5);
  c.enterText("", 4);
  c.row(3);
  c.choose(-2);
  c.user().key(escape);
  c.user().advanceMs(20);
  EXPECT_FALSE(ui::popupOpen());
  EXPECT_EQ(c.everything(), image);
  EXPECT_FALSE(c.image().modified);
}

// "None" shows "---" in the dialog and TEXT 491 when it opens again; an
// empty external number and the line itself are refused with a message.
TEST(LineDialog, TargetChoices) {
  LineDialogConsole c;
  c.open(1);
  c.row(3);
  c.choose(-2);
  EXPECT_EQ(c.value(2), "---");
  c.ok();
  EXPECT_EQ(c.image().record(1).target(), 0);
  c.open(1);
  EXPECT_EQ(c.value(2), t(491));

  c.row(3);
  EXPECT_EQ(c.selected(), 0);
  c.choose(1);
  c.enterText("", 0);
  EXPECT_TRUE(c.dialogShows(t(196)));
  c.user().key(enter);
  c.user().advanceMs(20);
  EXPECT_EQ(c.value(2), t(491));

  c.row(3);
  c.choose(3);  // line 22, the line itself
  EXPECT_TRUE(c.dialogShows(t(197)));
  c.user().key(enter);
  c.user().advanceMs(20);
  EXPECT_EQ(c.value(2), t(491));

  c.row(3);
  c.choose(1);
  c.enterText("030123456789", 0);
  EXPECT_EQ(c.value(2), t(395) + "030123456789" + t(396));
  c.ok();
  EXPECT_EQ(c.image().record(1).target(), config::record::targetExternal);
  EXPECT_EQ(c.image().record(1).externalNumber(), "030123456789");
}

// The code takes at most four digits; an empty code is stored as four F
// nibbles and shown empty.
TEST(LineDialog, EmptyCodeIsStoredAsFNibbles) {
  LineDialogConsole c;
  c.open(0);
  c.row(5);
  c.enterText("", 4);
  EXPECT_EQ(c.value(4), "");
  c.ok();
  EXPECT_EQ(c.record(0)[config::record::code], 0xFF);
  EXPECT_EQ(c.record(0)[config::record::code + 1], 0xFF);
  c.open(0);
  EXPECT_EQ(c.value(4), "");
}

// The class and kind rows and lists follow the FLOW flags; kind 5 needs a
// small type-1 exchange, and there either offline or software from 1.92 on.
TEST(LineDialog, ClassAndKindFollowTheFlowFlags) {
  const exchange::SoftwareVersion v191{1, 91}, v192{1, 92}, v210{2, 10};
  // Texts by number: the table outlives the consoles whose texts they are.
  struct Case {
    const char* what;
    std::optional<exchange::ExchangeOptions> exchange;
    std::map<int, char> flows;
    std::vector<int> labels;  // the form's first labels
    int listRow;              // the row whose list is looked at
    std::vector<int> list;
  };
  const auto model = [](int m, std::optional<exchange::SoftwareVersion> v = std::nullopt) {
    return LineDialogConsole::model(m, v);
  };
  const std::vector<int> classes = {150, 151, 152, 153, 154};
  const std::vector<int> fiveKinds = {170, 171, 172, 173, 174};
  const std::vector<int> sixKinds = {170, 171, 172, 173, 174, 175};
  const std::vector<Case> cases = {
      {"FLOW 11 clear", model(1), {{11, '0'}}, {192, 195}, 1, {150, 152, 153, 154}},
      {"classes off", model(1), flowsCleared(10, 19), {195, 200}, 1, sixKinds},
      {"kinds off", model(1), flowsCleared(20, 29), {192, 200}, 1, classes},
      {"1.91 online", model(1, v191), {}, {192, 195}, 2, fiveKinds},
      {"1.92 online", model(1, v192), {}, {192, 195}, 2, sixKinds},
      {"2.10 online", model(1, v210), {}, {192, 195}, 2, sixKinds},
      {"offline", std::nullopt, {}, {192, 195}, 2, sixKinds},
      {"offline, FLOW 25 clear", std::nullopt, {{25, '0'}}, {192, 195}, 2, fiveKinds},
      {"16 extensions", model(2), {}, {192, 195}, 2, fiveKinds},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    LineDialogConsole c(k.exchange, englishWithFlows(k.flows));
    c.open(1);
    const Rows rows = c.rows();
    ASSERT_GE(rows.size(), k.labels.size());
    for (std::size_t i = 0; i < k.labels.size(); ++i) EXPECT_EQ(rows[i].first, t(k.labels[i]));
    c.row(k.listRow);
    std::vector<std::string> expected;
    for (int n : k.list) expected.push_back(t(n));
    EXPECT_EQ(c.listRows(), expected);
    c.user().key(escape);
  }
}

// With FLOW 11 clear the second row of the class list is class 2.
TEST(LineDialog, AChosenRowSkipsTheValuesSwitchedOff) {
  LineDialogConsole c(exchange::ExchangeOptions{}, englishWithFlows({{11, '0'}}));
  c.open(0);
  c.row(1);
  EXPECT_EQ(c.selected(), 3) << "class 4";
  c.choose(-2);
  EXPECT_EQ(c.value(0), t(152));
  c.ok();
  EXPECT_EQ(c.image().record(0).lineClass(), 2);
}

// The dialog comes from MENU 31 and from a press on a box of the
// configuration window.
TEST(LineDialog, OpensFromTheMenuAndFromTheConfigurationWindow) {
  LineDialogConsole c;
  c.user().altKey('e');
  c.user().key('e');
  c.user().key(enter);
  c.user().runUntil([&] { return c.formOpen(); }, "the dialog of the first line");
  EXPECT_EQ(c.value(4), "1234");
  c.user().key(escape);
  c.user().advanceMs(20);

  const ui::WindowRect& area =
      ui::windowTable()[c.console.program().lineGrid.configuration.window].clientArea;
  const lineGrid::LineBox& b = c.console.program().lineGrid.configuration.boxes[3];
  c.user().mouseMove(area.left + (b.left + b.right) / 2, area.top + (b.top + b.bottom) / 2);
  c.user().advanceMs(50);
  c.user().mouseDown();
  c.user().advanceMs(50);
  c.user().mouseUp();
  c.user().runUntil([&] { return c.formOpen(); }, "the dialog of the fourth line");
  EXPECT_EQ(c.value(2), t(395) + "01719876543" + t(396));
}

TEST(LineDialog, LooksAsItShould) {
  LineDialogConsole c;
  c.open(0);
  c.user().mouseMove(630, 340);
  c.user().advanceMs(20);
  const pc::Graphics& g = c.console.graphics();
  EXPECT_TRUE(matchesReference(g, g.visualPage(), "lineDialog"));
}

// The German dialog of the third line: a title that names a line, which
// trunk positions share, and its switches as a plain on and off.
TEST(LineDialog, InGermanLooksAsItShould) {
  LineDialogConsole c(exchange::ExchangeOptions{}, langtest::germanFile());
  c.open(2);
  c.user().mouseMove(630, 340);
  c.user().advanceMs(20);
  EXPECT_EQ(c.value(3), "Ein");
  EXPECT_EQ(c.value(5), "Aus");
  const support::PageReader screen = c.console.screen();
  bool titled = false;
  for (int colour = 0; colour < 16; ++colour) titled = titled || screen.showsText("Leitung 23", colour);
  EXPECT_TRUE(titled);
  const pc::Graphics& g = c.console.graphics();
  EXPECT_TRUE(matchesReference(g, g.visualPage(), "lineDialogGerman"));
}

}  // namespace lineDialogTest
}  // namespace
}  // namespace configMenu::test
