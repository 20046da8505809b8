/*
 * Drives the exchange menu's dialogs by simulated keys and checks what they do to the
 * configuration image. A test starts a Console online, offline or after a time-out, seeds header
 * fields or line records directly in the image, and takes a copy of its bytes. It then opens an
 * entry by hot letter, moves through the list and confirms or cancels. The result is judged by
 * comparing the bytes with the copy, by the modified flag, by which menu entries are enabled, and
 * by whether a question or an offer to send is up.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "config/exchangeModel.h"
#include "config/imageLayout.h"
#include "configMenu/configMenu.h"
#include "console/consoleFixture.h"
#include "support/exchangeLine.h"
#include "ui/dialogs/listBox.h"
#include "ui/display/colourSchemes.h"
#include "ui/display/display.h"
#include "ui/menus/menus.h"
#include "ui/windows/popupArea.h"

namespace configMenu::test {
namespace {

// These codes go through key(), those of the next line through extendedKey(). The two must not be
// mixed: 80 sent as a plain key would be the letter P.
constexpr std::uint8_t enter = 13, escape = 27, backspace = 8;
constexpr std::uint8_t downKey = 80, upKey = 72;

namespace offset = config::header;
using Bytes = std::vector<std::uint8_t>;

// The English texts with exactly the FLOW flags in `flows` set.
std::string englishWithFlows(const std::set<int>& flows) {
  std::istringstream in(apptest::englishTexts());
  std::string kept, line;
  while (std::getline(in, line)) {
    // Every FLOW line of the source is dropped here, so a flag missing from `flows` ends up absent
    // rather than set to "0".
    if (line.rfind("#FLOW", 0) == 0) continue;
    if (line.rfind("#END", 0) == 0) {
      // The wanted flags go in just before the #END line. The fixed "00" gives the three-digit
      // number only for flags 0 to 9: flag 7 becomes #FLOW 007 "1", while 10 would come out with
      // four digits.
      for (int n : flows) kept += "#FLOW 00" + std::to_string(n) + " \"1\"\n";
    }
    kept += line + "\n";
  }
  return kept;
}

// The offsets at which two images differ.
std::set<std::size_t> changedOffsets(const Bytes& before, const Bytes& after) {
  std::set<std::size_t> changed;
  // `after` is indexed up to the size of `before`, so it must be at least as long; both come from
  // Console::bytes() in these tests.
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] != after[i]) changed.insert(i);
  }
  return changed;
}

bool entryEnabled(int id) {
  const ui::MenuItem* table = ui::menuTable();
  for (int i = 0; i < ui::menuTableSize; ++i) {
    // Only the low byte of the wanted id is compared with the table. The first command in use that
    // matches decides the result; an id that is not in the table reads as disabled.
    if (table[i].inUse() && table[i].isCommand() && table[i].id == (id & 0xFF)) return table[i].enabled();
  }
  return false;
}

// The console without a password, so editing is open from the start. Online
// it has fetched its configuration from the simulated exchange on COM1;
// offline it has no exchange and never asked one. After a time-out it has
// asked in vain, which opens the model and variant entries.
class Console {
 public:
  enum class Start { online, offline, afterTimeOut };

  explicit Console(Start how = Start::online, const std::string& language = apptest::englishTexts(),
                   const exchange::ExchangeOptions& options = {}) {
    console_.withLanguage(language).withSettings();
    // The simulated exchange exists for an online start only, and `options` has no effect
    // otherwise. It has to be attached before start(), because the start-up fetch talks to it.
    if (how == Start::online) line_ = std::make_unique<support::ExchangeLine>(console_.machine(), 1, options);
    // The start-up fetch is kept for the time-out case too: with no exchange attached, it is this
    // fetch that runs into the time-out.
    if (how != Start::offline) console_.keepStartupFetch();
    sim::Driver& user = console_.start();
    const session::Session& s = console_.program().session;
    if (how == Start::online) {
      // Waiting for the status box first makes sure that the fetch has begun; the next wait then
      // takes the box that follows it as the sign that the configuration has arrived.
      user.runUntil([&] { return s.statusShown; }, "the fetch's status box");
      user.runUntil([&] { return !s.statusShown && ui::popupOpen(); }, "the exchange information box");
      user.key(enter);
      user.runUntil([&] { return !ui::popupOpen() && !s.statusShown; }, "the end of the fetch");
    } else if (how == Start::afterTimeOut) {
      user.runUntil([&] { return !s.statusShown && ui::popupOpen(); }, "the time-out message");
      user.key(enter);
      user.runUntil([] { return !ui::popupOpen(); }, "the message to close");
    }
  }

  sim::Driver& user() { return console_.driver(); }
  app::Program& program() { return console_.program(); }
  config::ExchangeImage& image() { return program().image; }
  // as_const picks the read-only view of the header, so checks made through it cannot change the
  // image. Tests that seed values use image().header() instead.
  config::ConstImageHeader header() { return std::as_const(image()).header(); }
  const ConfigMenu& menu() { return program().configMenu; }
  // Valid after an online start only; for the other two kinds line_ is null.
  support::ExchangeLine& line() { return *line_; }

  Bytes bytes() {
    // Returns a copy, so a snapshot taken before a dialog stays as it was while the image changes.
    const auto b = std::as_const(image()).bytes();
    return Bytes(b.begin(), b.end());
  }

  // Runs the exchange menu's entry with this hot letter; the program then
  // waits in the entry's dialog (or in the main loop again).
  void entry(char hotLetter) {
    // Alt+E opens the menu and the letter picks the entry. The 20 ms after it let the program
    // handle the keys before a test looks at the dialog.
    user().altKey('e');
    user().key(static_cast<std::uint8_t>(hotLetter));
    user().advanceMs(20);
  }

  // The open list's rows and its selected row.
  std::vector<std::string> rows() {
    const ui::ListBox& box = ui::ListBox::current();
    return std::vector<std::string>(box.items, box.items + box.count);
  }
  int selected() { return ui::ListBox::current().selection; }

  // Moves the list's selection by `moves` rows and chooses it.
  void choose(int moves) {
    // The sign gives the direction, so at most one of the two loops runs: 3 is three rows down, -2
    // two rows up, and 0 confirms the preselected row as it is.
    for (int i = 0; i < moves; ++i) user().extendedKey(downKey);
    for (int i = 0; i > moves; --i) user().extendedKey(upKey);
    user().key(enter);
    user().advanceMs(20);
  }

  // Whether a dialog up now shows `text`.
  bool dialogShows(const std::string& text) {
    // The pointer is parked near the lower right corner before the screen is read, so that it does
    // not lie over text in the middle. Only text in the dialog text colour counts as found.
    user().mouseMove(630, 340);
    user().advanceMs(20);
    return console_.screen().showsText(text, ui::schemeColour(ui::slot::dialogText));
  }
  std::string text(int n) { return text::text(n); }
  // The offer to send the configuration is up.
  bool offersSend() { return ui::popupOpen() && dialogShows("Send the changed configuration"); }
  // Declines the question that is up.
  void answerNo() {
    user().key(escape);
    user().advanceMs(20);
  }

  // Changes the image as a reply or a file would, while the program waits.
  void seedLines() {
    for (int i = 0; i < 64; ++i) {
      image().record(i).setLineKind(2);
      image().record(i).setExternalNumber("0301234");
      image().setChargeCounter(i, static_cast<std::uint16_t>(100 + i));
    }
  }

 private:
  apptest::Console console_;
  std::unique_ptr<support::ExchangeLine> line_;
};

// Whether every line record's settings and counter are back to defaults.
bool linesReset(const config::ExchangeImage& image) {
  // seedLines leaves both of these values nonzero in all 64 records, so a single line that was
  // passed over by a reset makes this false.
  for (int i = 0; i < 64; ++i) {
    if (image.record(i).lineKind() != 0 || image.chargeCounter(i) != 0) return false;
  }
  return true;
}

std::vector<std::string> modelNames(const std::vector<int>& models) {
  std::vector<std::string> names;
  // The names come from the texts loaded at the moment, so a Console with its language has to be
  // running when this is called.
  for (int m : models) names.emplace_back(text::text(config::exchangeModels[m].nameText));
  return names;
}

TEST(ModelDialogs, TheModelListOffersTheFlaggedModelsOfflineAndOnlyTheSmallOnesOnline) {
  const struct {
    const char* what;
    Console::Start start;
    std::set<int> flows;
    std::vector<int> models;  // the rows
    int preselected;
  } cases[] = {
      {"offline, every flag",
       Console::Start::offline,
       {0, 1, 2, 3, 4, 5, 6, 7, 8},
       {0, 1, 2, 3, 4, 5, 6, 7, 8},
       1},
      {"offline, flags 0, 1, 7", Console::Start::offline, {0, 1, 7}, {0, 1, 7}, 1},
      {"offline, current model not offered", Console::Start::offline, {0, 7}, {0, 7}, 0},
      {"online, every flag", Console::Start::online, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1}, 1},
      {"online, flags 1 and 9", Console::Start::online, {1, 9}, {1}, 0},
      {"online, flags 0 and 9", Console::Start::online, {0, 9}, {0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Console console(c.start, englishWithFlows(c.flows));
    // The preselected rows in the table rest on this: model 1 is the current one, and where the
    // list does not offer it the selection falls back to row 0.
    ASSERT_EQ(config::exchangeModelOf(console.header()), 1);
    const Bytes before = console.bytes();
    console.entry('m');
    ASSERT_TRUE(ui::popupOpen());
    EXPECT_EQ(console.rows(), modelNames(c.models));
    EXPECT_EQ(console.selected(), c.preselected);
    EXPECT_TRUE(console.dialogShows(console.text(131)));
    // Choosing the model the exchange already is changes nothing.
    console.choose(0);
    // With model 1 missing from the list, the preselected row is model 0. Confirming it is then a
    // real change, so the unchanged bytes are expected only in the other case.
    if (c.models[c.preselected] == 1) {
      EXPECT_FALSE(ui::popupOpen());
      EXPECT_EQ(console.bytes(), before);
    } else {
      console.answerNo();
    }
  }
}

TEST(ModelDialogs, AChosenModelSetsItsValuesAndModeAndResetsTheLines) {
  // Offline with every model offered, from the 8-line exchange of start-up in
  // mode 0; row r is model r.
  for (int model = 0; model < 9; ++model) {
    SCOPED_TRACE(model);
    Console console(Console::Start::offline);
    console.seedLines();
    console.image().header().setDigitsA("4711");
    const Bytes before = console.bytes();
    console.entry('m');
    // The selection starts on row 1, the current model, so the move is relative to it: model 0 is
    // one row up, model 8 seven rows down.
    console.choose(model - 1);
    const config::ExchangeModel& m = config::exchangeModels[model];
    EXPECT_FALSE(ui::popupOpen()) << "no offer to send after a model change";
    // Choosing the current model again is no change at all: even the seeded line records stay,
    // where any other model resets them.
    if (model == 1) {
      EXPECT_EQ(console.bytes(), before);
      continue;
    }
    EXPECT_EQ(console.header().exchangeType(), m.exchangeType);
    EXPECT_EQ(console.header().cardCount(), m.cardCount);
    EXPECT_EQ(console.header().lineCount(), m.lineCount);
    EXPECT_EQ(console.header().mode(), model >= 3 ? 1 : 0);
    EXPECT_TRUE(linesReset(console.image()));
    // Extensions are numbered from 21. A model without extensions has 51 as its first line number
    // instead, and both the target and line number A start from there.
    const int firstLine = m.lineCount != 0 ? 21 : 51;
    EXPECT_EQ(console.header().targetNumber(), firstLine);
    EXPECT_EQ(console.header().lineNumberA(), firstLine);
    EXPECT_EQ(console.header().digitsA(), "4711");
    EXPECT_EQ(console.header().variant(), 1);
    // The image did change, but a model change does not count as an unsent edit: the flag was
    // clear before and stays clear.
    EXPECT_FALSE(console.image().modified);
    // The model entry stays open for the small exchanges only.
    EXPECT_EQ(entryEnabled(console.menu().modelEntry), console.header().isSmallExchange());
    // Mode 1 brings its own entries.
    EXPECT_EQ(entryEnabled(console.menu().digitsAEntry), model >= 3);
  }
}

TEST(ModelDialogs, AModelChangeOverUnsentEditsAsksFirst) {
  Console console(Console::Start::offline);
  console.seedLines();
  // The flag alone brings the question; no edit through a dialog is needed. The test before this
  // one makes the same kind of change with the flag clear and is not asked.
  console.image().modified = true;
  const Bytes before = console.bytes();
  console.entry('m');
  console.choose(-1);  // model 0
  ASSERT_TRUE(console.dialogShows(console.text(235)));
  // Declining drops the chosen model as well: the seeded lines are still there and no byte has
  // changed, so the same choice can be made again below.
  console.answerNo();
  EXPECT_FALSE(ui::popupOpen());
  EXPECT_EQ(console.bytes(), before);

  console.entry('m');
  console.choose(-1);
  console.user().key(enter);
  EXPECT_EQ(console.header().lineCount(), 3);
  EXPECT_TRUE(linesReset(console.image()));
  // Agreeing to the question does not clear the flag: the image still counts as modified after the
  // model change.
  EXPECT_TRUE(console.image().modified);
}

TEST(ModelDialogs, AnImageOfNoKnownModelBecomesTheFirstModelWhenChosen) {
  Console console(Console::Start::offline);
  // Five lines with the other start-up values match no entry of the model table. Row 0 is then
  // preselected without being the current model, so confirming it with no move must still apply
  // model 0 and its three lines.
  console.image().header().setLineCount(5);
  console.seedLines();
  console.entry('m');
  EXPECT_EQ(console.selected(), 0);
  console.choose(0);
  EXPECT_EQ(console.header().lineCount(), 3);
  EXPECT_TRUE(linesReset(console.image()));
}

// Offline there is no exchange to send to: the change is made and kept as
// modified, and nothing is offered.
TEST(ModelDialogs, WhileOfflineAChangeIsMadeButNotOffered) {
  // `moves` is relative to the row in force at start-up, and `field` is the header byte that must
  // differ afterwards. The entry 'C', for example, goes from row 0 to row 3, which changes the
  // special line.
  const struct {
    char hotLetter;
    int moves;
    std::size_t field;
  } cases[] = {{'S', -1, offset::specialFlag},
               {'r', 1, offset::targetNumber},
               {'C', 3, offset::specialLine},
               {'O', 1, offset::mode}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hotLetter);
    Console console(Console::Start::offline);
    const Bytes before = console.bytes();
    console.entry(c.hotLetter);
    ASSERT_TRUE(ui::popupOpen());
    console.choose(c.moves);
    EXPECT_FALSE(ui::popupOpen());
    EXPECT_TRUE(console.image().modified);
    EXPECT_NE(console.bytes()[c.field], before[c.field]);
  }
}

TEST(ModelDialogs, CancellingAnyDialogLeavesEveryByte) {
  // One console serves all five dialogs, so a byte changed by one of them would also show in the
  // rounds after it.
  Console console;
  const Bytes before = console.bytes();
  for (char hot : {'m', 'S', 'C', 'O', 'r'}) {
    SCOPED_TRACE(hot);
    console.entry(hot);
    // Without this check the escape below could go to the main loop, and the unchanged bytes would
    // prove nothing.
    ASSERT_TRUE(ui::popupOpen());
    console.user().key(escape);
    console.user().advanceMs(20);
    EXPECT_FALSE(ui::popupOpen());
    EXPECT_EQ(console.bytes(), before);
    EXPECT_FALSE(console.image().modified);
  }
}

// The two-way choices on the fetched 8-line exchange: the row shown in force,
// the bytes the other row writes (and only those), and the offer to send.
TEST(ModelDialogs, TwoWayChoicesShowTheValueInForceAndWriteOnlyTheirFields) {
  // `seed` puts the header into a known state, `preselected` is the row that must follow from it,
  // and `written` lists each byte the other row writes. Anything changed outside `written` fails
  // the test.
  const struct {
    const char* what;
    char hotLetter;
    std::function<void(const config::ImageHeader&)> seed;
    int title;
    std::vector<int> rowTexts;
    int preselected;
    std::map<std::size_t, std::uint8_t> written;  // header offset: new value
  } cases[] = {
      {"special line on",
       'S',
       [](const config::ImageHeader& h) {
         h.setSpecialFlag(0);
         // Seeded with 3 so that its clearing can be seen: switching the flag on also sets the
         // special line to 0.
         h.setSpecialLine(3);
       },
       136,
       {69, 70},
       1,
       {{offset::specialFlag, 1}, {offset::specialLine, 0}}},
      {"special line off",
       'S',
       [](const config::ImageHeader& h) {
         h.setSpecialFlag(1);
         // Switching off writes the flag alone, so this 3 has to survive; it is missing from
         // `written` for that reason.
         h.setSpecialLine(3);
       },
       136,
       {69, 70},
       0,
       {{offset::specialFlag, 0}}},
      {"four groups",
       'r',
       [](const config::ImageHeader& h) {
         h.setTargetNumber(23);
         // 0x0F differs from the 1 that this choice writes and from the 0 that the opposite choice
         // writes, so each of the four mask bytes shows up as changed.
         for (int g = 1; g <= 4; ++g) h.setGroupMask(g, 0x0F);
       },
       256,
       {254, 255},
       0,
       {{offset::targetNumber, 0},
        {offset::groupMasks, 1},
        {offset::groupMasks + 1, 1},
        {offset::groupMasks + 2, 1},
        {offset::groupMasks + 3, 1}}},
      {"one target",
       'r',
       [](const config::ImageHeader& h) {
         // A target number of 0 is what makes the list preselect the four groups. Going back to
         // one target writes 21 and clears the masks.
         h.setTargetNumber(0);
         for (int g = 1; g <= 4; ++g) h.setGroupMask(g, 0x0F);
       },
       256,
       {254, 255},
       1,
       {{offset::targetNumber, 21},
        {offset::groupMasks, 0},
        {offset::groupMasks + 1, 0},
        {offset::groupMasks + 2, 0},
        {offset::groupMasks + 3, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Console console;
    c.seed(console.image().header());
    const Bytes before = console.bytes();

    // The row in force is preselected; choosing it changes nothing.
    console.entry(c.hotLetter);
    std::vector<std::string> rows;
    for (int t : c.rowTexts) rows.push_back(console.text(t));
    EXPECT_EQ(console.rows(), rows);
    EXPECT_EQ(console.selected(), c.preselected);
    EXPECT_TRUE(console.dialogShows(console.text(c.title)));
    console.choose(0);
    EXPECT_FALSE(ui::popupOpen());
    EXPECT_EQ(console.bytes(), before);

    // The other row writes its fields, marks the image and offers to send.
    console.entry(c.hotLetter);
    // The list has two rows, so the other one is a step down from row 0 or a step up from row 1.
    console.choose(c.preselected == 0 ? 1 : -1);
    EXPECT_TRUE(console.offersSend());
    console.answerNo();
    EXPECT_FALSE(ui::popupOpen());
    EXPECT_TRUE(console.image().modified);
    const Bytes after = console.bytes();
    std::set<std::size_t> expected;
    for (const auto& [at, value] : c.written) {
      EXPECT_EQ(after[at], value) << "offset " << at;
      // A byte that already held its new value cannot appear among the changed offsets, so it is
      // left out of the expected set too. Its value is still checked by the line above.
      if (before[at] != value) expected.insert(at);
    }
    EXPECT_EQ(changedOffsets(before, after), expected);
  }
}

TEST(ModelDialogs, AnAcceptedOfferSendsTheChangeToTheExchange) {
  Console console;
  console.image().header().setSpecialFlag(0);
  console.entry('S');
  console.choose(-1);
  ASSERT_TRUE(console.offersSend());
  console.user().key(enter);
  // The modified flag falls when the send is over on the console's side; the simulated exchange
  // gets another 10 ms before its own image is read.
  console.user().runUntil([&] { return !console.image().modified; }, "the end of the send");
  console.user().advanceMs(10);
  EXPECT_EQ(std::as_const(console.line().exchange().image()).header().specialFlag(), 1);
}

TEST(ModelDialogs, TheSpecialLineListAndItsClearingOfTheTarget) {
  const struct {
    const char* what;
    int specialLine, targetNumber, moves;
    int newSpecial, newTarget;
  } cases[] = {
      {"extension 22 is the target", 0, 22, 2, 2, 0},
      {"another target stays", 0, 23, 2, 2, 23},
      {"no special line", 4, 22, -4, 0, 22},
      {"the same row again clears its target", 4, 24, 0, 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Console console;
    const config::ImageHeader h = console.image().header();
    h.setSpecialLine(static_cast<std::uint8_t>(c.specialLine));
    // Set beforehand because choosing from this list must clear it, even when the row stays the
    // same. That is also why the case with no moves ends in an offer to send.
    h.setSpecialFlag(1);
    h.setTargetNumber(static_cast<std::uint8_t>(c.targetNumber));
    const Bytes before = console.bytes();
    console.entry('C');
    std::vector<std::string> rows = {"No special line"};
    for (int n = 21; n <= 28; ++n) rows.push_back(text::text(397) + std::to_string(n) + text::text(398));
    EXPECT_EQ(console.rows(), rows);
    EXPECT_EQ(console.selected(), c.specialLine);
    EXPECT_TRUE(console.dialogShows(text::menu(50)));
    console.choose(c.moves);
    EXPECT_TRUE(console.offersSend());
    console.answerNo();
    EXPECT_EQ(console.header().specialLine(), c.newSpecial);
    EXPECT_EQ(console.header().specialFlag(), 0);
    EXPECT_EQ(console.header().targetNumber(), c.newTarget);
    std::set<std::size_t> allowed = {offset::specialLine, offset::specialFlag, offset::targetNumber};
    for (std::size_t at : changedOffsets(before, console.bytes())) EXPECT_TRUE(allowed.count(at)) << at;
  }
}

TEST(ModelDialogs, SwitchingTheModeResetsTheLinesWithoutAskingAndOffersTheSend) {
  for (int mode : {1, 0}) {
    SCOPED_TRACE(mode);
    Console console;
    console.seedLines();
    const config::ImageHeader h = console.image().header();
    // Each round starts in the opposite mode. The row number equals the mode, so the current one
    // is preselected and the switch is one row away.
    h.setMode(static_cast<std::uint8_t>(1 - mode));
    // The seeds cover both outcomes of a switch: slot digits are emptied and both line numbers
    // return to 21, while digit string A has to come through unchanged.
    h.setSlotDigits(0, "0301");
    h.setDigitsA("99");
    h.setLineNumberA(25);
    h.setLineNumberB(26);
    console.image().modified = true;
    console.entry('O');
    EXPECT_EQ(console.rows(), (std::vector<std::string>{console.text(137), console.text(138)}));
    EXPECT_EQ(console.selected(), 1 - mode);
    EXPECT_TRUE(console.dialogShows(console.text(139)));
    console.choose(mode == 1 ? 1 : -1);
    // No question about the unsent edits: straight to the offer.
    ASSERT_TRUE(console.offersSend());
    console.answerNo();
    EXPECT_EQ(console.header().mode(), mode);
    EXPECT_TRUE(linesReset(console.image()));
    EXPECT_EQ(console.header().slotDigits(0), "");
    EXPECT_EQ(console.header().lineNumberA(), 21);
    EXPECT_EQ(console.header().lineNumberB(), 21);
    EXPECT_EQ(console.header().digitsA(), "99");
    EXPECT_TRUE(console.image().modified);
    // The two entries exclude each other here: digit strings belong to mode 1 and number slots to
    // mode 0, so the menu has to follow the switch at once.
    EXPECT_EQ(entryEnabled(console.menu().digitsAEntry), mode == 1);
    EXPECT_EQ(entryEnabled(console.menu().numberSlotsEntry), mode == 0);
  }
}

TEST(ModelDialogs, TheVariantAfterATimeOutResetsTheLinesAndFollowsWithTheModeRules) {
  Console console(Console::Start::afterTimeOut);
  ASSERT_TRUE(console.image().offline);
  ASSERT_TRUE(entryEnabled(console.menu().variantEntry));
  console.seedLines();
  const config::ImageHeader h = console.image().header();
  h.setSlotDigits(3, "12");
  console.entry('T');
  EXPECT_EQ(console.rows(), (std::vector<std::string>{console.text(133), console.text(134)}));
  EXPECT_EQ(console.selected(), 1);
  EXPECT_TRUE(console.dialogShows(console.text(135)));
  // The image is not marked as modified yet, so the variant changes without a question; the second
  // change below sets the flag to bring the question up.
  console.choose(-1);
  EXPECT_FALSE(ui::popupOpen()) << "no offer after a variant change";
  EXPECT_EQ(console.header().variant(), 0);
  EXPECT_TRUE(linesReset(console.image()));
  const Bytes masks = {0xFF, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x00};
  const Bytes b = console.bytes();
  EXPECT_EQ(Bytes(b.begin() + offset::slotMasks, b.begin() + offset::slotMasks + 10), masks);
  EXPECT_EQ(console.header().slotDigits(3), "");
  // With variant 0 the masks can be edited directly and the number slots are closed, although the
  // mode is still 0. Variant 1 opens the slots again.
  EXPECT_TRUE(entryEnabled(console.menu().slotMasksEntry));
  EXPECT_FALSE(entryEnabled(console.menu().numberSlotsEntry));

  // Back to ten positions: the masks follow the (now empty) slots.
  console.image().modified = true;
  console.entry('T');
  console.choose(1);
  ASSERT_TRUE(console.dialogShows(console.text(235)));
  console.user().key(enter);
  EXPECT_EQ(console.header().variant(), 1);
  const Bytes after = console.bytes();
  // The digits seeded in slot 3 were emptied by the first change, so masks derived from the slots
  // are zero in all ten bytes.
  EXPECT_EQ(Bytes(after.begin() + offset::slotMasks, after.begin() + offset::slotMasks + 10), Bytes(10, 0));
  EXPECT_TRUE(entryEnabled(console.menu().numberSlotsEntry));
}

// A changed digit string marks the image modified, so that a quit or a
// fetch does not drop it unasked, but brings no offer to send.
TEST(ModelDialogs, DigitStringsAreEditedInPlaceWithoutAnOffer) {
  // Offline, model 4 (type 2, mode 1) opens both digit strings.
  Console console(Console::Start::offline);
  console.entry('m');
  // Three rows down from model 1 is model 4. The change leaves the modified flag clear, which the
  // last check of this test needs to show that the edits set it.
  console.choose(3);
  ASSERT_EQ(console.header().exchangeType(), 2);
  ASSERT_TRUE(entryEnabled(console.menu().digitsBEntry));
  ASSERT_FALSE(console.image().modified);
  const struct {
    char hotLetter;
    int prompt;
    std::size_t field;
  } cases[] = {{'A', 140, offset::digitsA}, {'B', 141, offset::digitsB}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hotLetter);
    const Bytes before = console.bytes();
    console.entry(c.hotLetter);
    EXPECT_TRUE(console.dialogShows(console.text(c.prompt)));
    // Characters other than digits are ignored while typing, so "0a7-8" leaves "078".
    console.user().typeText("0a7-8");
    console.user().key(enter);
    console.user().advanceMs(20);
    EXPECT_FALSE(ui::popupOpen()) << "no offer to send";
    Bytes after = console.bytes();
    // The field begins with its length and the digits follow: 3, then '0', '7' and '8'. Four bytes
    // change in all, which is the set expected below.
    EXPECT_EQ(after[c.field], 3);
    EXPECT_EQ(std::string(after.begin() + c.field + 1, after.begin() + c.field + 4), "078");
    std::set<std::size_t> expected = {c.field, c.field + 1, c.field + 2, c.field + 3};
    EXPECT_EQ(changedOffsets(before, after), expected);

    // A cancelled entry keeps the digits.
    console.entry(c.hotLetter);
    console.user().typeText("55");
    console.user().key(escape);
    console.user().advanceMs(20);
    EXPECT_EQ(console.bytes(), after);

    // Prefilled with the digits: a backspace and two more, cut at ten.
    console.entry(c.hotLetter);
    EXPECT_TRUE(console.dialogShows("078"));
    console.user().key(backspace);
    // The backspace turns "078" into "07", which leaves room for eight of the twelve digits typed;
    // 9012 is dropped and the length byte becomes 10.
    console.user().typeText("123456789012");
    console.user().key(enter);
    console.user().advanceMs(20);
    after = console.bytes();
    EXPECT_EQ(after[c.field], 10);
    EXPECT_EQ(std::string(after.begin() + c.field + 1, after.begin() + c.field + 11), "0712345678");
  }
  EXPECT_TRUE(console.image().modified);
}

}  // namespace
}  // namespace configMenu::test
