#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/extensionMasks.h"
#include "config/imageLayout.h"
#include "configMenu/configMenu.h"
#include "console/consoleFixture.h"
#include "pc/keyboard.h"
#include "support/exchangeLine.h"
#include "text/textTable.h"
#include "ui/dialogs/listBox.h"
#include "ui/display/colourSchemes.h"
#include "ui/windows/popupArea.h"

namespace configMenu::test {
namespace {
// Apart from the names of the test files this one may be compiled with.
namespace slotDialogsConsoleTest {

constexpr std::uint8_t enter = 13, escape = 27, backspace = 8;

// Hot letters of the exchange menu's entries.
constexpr char targetOrGroups = 'g', lineNumbers = 'n', numberSlots = 'u', slotNumberMasks = 'w',
               slotMasks = 'k';

namespace off = config::header;
using config::maskAbsent;
using config::maskDigits;

// The real console on a test machine, with the simulated exchange on COM1.
// The exchange's header is set up first; the console fetches it at start, so
// the image, the menu's enabling and the online state are what a user meets.
class SlotDialogs : public ::testing::Test {
 protected:
  ~SlotDialogs() override {
    line_.reset();
    console_.reset();
  }

  // Starts the console against an exchange of `model` whose header
  // `setUp` changes, and waits until the fetch is over.
  void startOnline(const std::function<void(const config::ImageHeader&)>& setUp, int model = 1) {
    line_.reset();
    console_.reset();
    console_ = std::make_unique<apptest::Console>();
    console_->withLanguage().withSettings();
    exchange::ExchangeOptions options;
    options.model = model;
    line_ = std::make_unique<support::ExchangeLine>(console_->machine(), 1, options);
    setUp(line_->exchange().image().header());
    sim::Driver& u = console_->keepStartupFetch().start();
    const session::Session& s = console_->program().session;
    u.runUntil([&] { return !s.statusShown && ui::popupOpen(); }, "the exchange information box");
    u.key(enter);
    u.runUntil([&] { return !ui::popupOpen() && !s.statusShown; }, "the end of the fetch");
    ASSERT_FALSE(image().offline);
    ASSERT_FALSE(image().modified);
    before_ = bytes();
  }

  // Starts the console with no exchange: the image stays offline. `setUp`
  // changes its header while the program waits for its first input.
  void startOffline(const std::function<void(const config::ImageHeader&)>& setUp) {
    console_ = std::make_unique<apptest::Console>();
    console_->withLanguage().withSettings();
    console_->start();
    setUp(image().header());
    applyModeRules();
    before_ = bytes();
  }

  sim::Driver& user() { return console_->driver(); }
  config::ExchangeImage& image() { return console_->program().image; }
  config::ConstImageHeader header() { return std::as_const(image()).header(); }
  const ui::ListBox& list() { return console_->program().toolkit.listBox; }
  std::string item(int row) { return list().items[row]; }
  std::string english(int n) { return text::text(n); }

  std::vector<std::uint8_t> bytes() {
    const auto b = std::as_const(image()).bytes();
    return {b.begin(), b.end()};
  }
  // The offsets of the image bytes that differ from those at the start.
  std::vector<std::size_t> changed() {
    const std::vector<std::uint8_t> now = bytes();
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < now.size(); ++i) {
      if (now[i] != before_[i]) offsets.push_back(i);
    }
    return offsets;
  }

  // Whether a dialog shows `text` in its words.
  bool shows(const std::string& text) {
    user().mouseMove(630, 340);
    return console_->screen().showsText(text, ui::schemeColour(ui::slot::dialogText));
  }

  void runEntry(char hotLetter) {
    user().altKey('e');
    user().key(static_cast<std::uint8_t>(hotLetter));
  }
  // In an open list: selects `row` and chooses it.
  void chooseRow(int row) {
    for (int i = 0; i < ui::listCapacity && list().selection > 0; ++i) user().extendedKey(pc::Keyboard::UP);
    for (int i = 0; i < row; ++i) user().extendedKey(pc::Keyboard::DOWN);
    user().key(enter);
  }
  // In an open entry field: clears the text, types `text` and ends with Enter.
  void replaceEntry(const std::string& text) {
    for (int i = 0; i < 12; ++i) user().key(backspace);
    user().typeText(text);
    user().key(enter);
  }
  // The list is closed and the send offer (TEXT 132) is up; `yes` answers it.
  void answerSendOffer(bool yes) {
    ASSERT_FALSE(list().open);
    ASSERT_TRUE(ui::popupOpen()) << "no offer to send";
    EXPECT_TRUE(shows(english(132)));
    user().key(yes ? enter : escape);
  }

  std::unique_ptr<apptest::Console> console_;
  std::unique_ptr<support::ExchangeLine> line_;
  std::vector<std::uint8_t> before_;
};

std::string dots(int n) { return std::string(static_cast<std::size_t>(n), maskAbsent); }

TEST_F(SlotDialogs, GroupMasksAreEditedInARepeatingListAndSent) {
  startOnline([](const config::ImageHeader& h) {
    h.setTargetNumber(0);
    h.setGroupMask(1, 0x03);
    h.setGroupMask(2, 0x00);
    h.setGroupMask(3, 0x80);
    h.setGroupMask(4, 0xFF);
  });
  runEntry(targetOrGroups);
  ASSERT_TRUE(list().open);
  EXPECT_TRUE(shows(english(257)));
  ASSERT_EQ(list().count, 4);
  EXPECT_EQ(item(0), "Group 1:  12" + dots(6));
  EXPECT_EQ(item(1), "Group 2:  " + dots(8));
  EXPECT_EQ(item(2), "Group 3:  " + dots(7) + "8");
  EXPECT_EQ(item(3), "Group 4:  12345678");

  chooseRow(0);
  EXPECT_TRUE(shows("Extensions of group 1:"));
  replaceEntry("3113");
  ASSERT_TRUE(list().open) << "the list is shown again";
  EXPECT_EQ(list().selection, 0);
  EXPECT_EQ(item(0), "Group 1:  1" + dots(1) + "3" + dots(5));
  EXPECT_TRUE(image().modified);

  // A refused entry changes nothing and the list stays.
  chooseRow(3);
  replaceEntry("19");
  EXPECT_TRUE(shows(english(146)));
  user().key(enter);
  ASSERT_TRUE(list().open);
  EXPECT_EQ(list().selection, 3);

  // An empty entry empties the mask.
  chooseRow(2);
  replaceEntry("");
  EXPECT_EQ(item(2), "Group 3:  " + dots(8));

  user().key(escape);
  EXPECT_EQ(changed(), (std::vector<std::size_t>{off::groupMasks, off::groupMasks + 2}));
  EXPECT_EQ(header().groupMask(1), 0x05);
  EXPECT_EQ(header().groupMask(3), 0x00);
  EXPECT_EQ(header().groupMask(4), 0xFF);

  answerSendOffer(true);
  user().runUntil([&] { return !image().modified; }, "the end of the send");
  EXPECT_EQ(line_->exchange().image().header().groupMask(1), 0x05);
  EXPECT_EQ(line_->exchange().image().header().groupMask(3), 0x00);
}

TEST_F(SlotDialogs, ATargetLineIsPickedAndFreesTheSameSpecialLine) {
  startOnline([](const config::ImageHeader& h) {
    h.setTargetNumber(22);
    h.setSpecialLine(3);
    h.setSpecialFlag(0);
  });
  runEntry(targetOrGroups);
  ASSERT_TRUE(list().open);
  EXPECT_TRUE(shows(english(25))) << "the line list";
  EXPECT_EQ(list().selection, 1) << "extension 22 preselected";
  user().extendedKey(pc::Keyboard::DOWN);
  user().key(enter);
  EXPECT_EQ(header().targetNumber(), 23);
  EXPECT_EQ(header().specialLine(), 0) << "extension 23 was the special line";
  EXPECT_EQ(changed(), (std::vector<std::size_t>{off::targetNumber, off::specialLine}));
  answerSendOffer(false);
  EXPECT_FALSE(ui::popupOpen());
  EXPECT_TRUE(image().modified);
  EXPECT_EQ(line_->exchange().image().header().targetNumber(), 22) << "nothing was sent";
}

TEST_F(SlotDialogs, CancellingTheTargetListOrTheGroupsChangesNoByte) {
  for (int target : {0, 24}) {
    SCOPED_TRACE("targetNumber " + std::to_string(target));
    startOnline([&](const config::ImageHeader& h) {
      h.setTargetNumber(static_cast<std::uint8_t>(target));
      h.setGroupMask(1, 0x0F);
    });
    runEntry(targetOrGroups);
    ASSERT_TRUE(list().open);
    if (target == 0) {
      chooseRow(0);
      user().typeText("5");
      user().key(escape);  // the entry
      ASSERT_TRUE(list().open);
    }
    user().key(escape);
    EXPECT_FALSE(ui::popupOpen()) << "no offer without a change";
    EXPECT_TRUE(changed().empty());
    EXPECT_FALSE(image().modified);
  }
}

TEST_F(SlotDialogs, LineNumbersFormMarksTheImageAtOnceAndWritesOnlyOnOk) {
  startOnline([](const config::ImageHeader& h) {
    h.setMode(1);
    h.setLineNumberA(21);
    h.setLineNumberB(24);
  });
  const ui::SettingsForm& form = console_->program().toolkit.settingsForm;
  runEntry(lineNumbers);
  ASSERT_TRUE(form.open);
  EXPECT_TRUE(shows(english(143)));
  EXPECT_TRUE(shows(english(142)));
  EXPECT_TRUE(shows(english(259)));
  EXPECT_STREQ(form.rows[0].value, "21  ");
  EXPECT_STREQ(form.rows[1].value, "24  ");

  // A line chosen for A, then the form cancelled: the header keeps its
  // numbers, but the image counts as modified.
  user().key('1');
  ASSERT_TRUE(list().open);
  EXPECT_EQ(list().selection, 0);
  user().extendedKey(pc::Keyboard::DOWN);
  user().extendedKey(pc::Keyboard::DOWN);
  user().key(enter);
  EXPECT_STREQ(form.rows[0].value, "23  ");
  EXPECT_TRUE(image().modified);
  user().key(escape);
  EXPECT_FALSE(form.open);
  EXPECT_FALSE(ui::popupOpen()) << "no offer after Cancel";
  EXPECT_TRUE(changed().empty());
  EXPECT_TRUE(image().modified);

  // B changed and confirmed: only B's byte changes, then the offer.
  runEntry(lineNumbers);
  ASSERT_TRUE(form.open);
  // A reply that changes A while the form is open (the test plays the
  // tick) keeps it: the form writes only the number the user chose.
  image().header().setLineNumberA(30);
  before_ = bytes();
  user().key('2');
  EXPECT_EQ(list().selection, 3) << "extension 24 preselected";
  user().extendedKey(pc::Keyboard::DOWN);
  user().key(enter);
  EXPECT_STREQ(form.rows[1].value, "25  ");
  user().key(enter);
  EXPECT_EQ(changed(), std::vector<std::size_t>{off::lineNumberB});
  EXPECT_EQ(header().lineNumberB(), 25);
  EXPECT_EQ(header().lineNumberA(), 30);
  answerSendOffer(false);
}

TEST_F(SlotDialogs, NumberSlotsArePackedBackWhenTheListEnds) {
  startOnline([](const config::ImageHeader& h) {
    h.setMode(0);
    h.setVariant(1);
    for (int k = 0; k < off::slotCount; ++k) h.setSlotDigits(k, "");
    h.setSlotDigits(0, "123");
    h.setSlotDigits(9, "0123456789");
  });
  runEntry(numberSlots);
  ASSERT_TRUE(list().open);
  EXPECT_TRUE(shows(english(144)));
  ASSERT_EQ(list().count, 10);
  EXPECT_EQ(item(0), "#0: 123");
  EXPECT_EQ(item(1), "#1: ");
  EXPECT_EQ(item(9), "#9: 0123456789");

  chooseRow(1);
  EXPECT_TRUE(shows("Number of slot 1"));
  replaceEntry("5551234");
  ASSERT_TRUE(list().open);
  EXPECT_EQ(item(1), "#1: 5551234");
  EXPECT_TRUE(image().modified);
  EXPECT_TRUE(changed().empty()) << "the slots are written when the list ends";

  // A cancelled entry keeps the row.
  chooseRow(0);
  user().typeText("9");
  user().key(escape);
  EXPECT_EQ(item(0), "#0: 123");

  // Eleven digits: the entry takes ten.
  chooseRow(2);
  replaceEntry("12345678901");
  EXPECT_EQ(item(2), "#2: 1234567890");

  // A reply that changes a slot while the list is open (here the test plays
  // the tick) keeps its digits: only the slots the user confirmed are written.
  image().header().setSlotDigits(4, "777");
  before_ = bytes();
  user().key(escape);
  EXPECT_FALSE(ui::popupOpen()) << "no offer to send";
  EXPECT_EQ(header().slotDigits(4), "777");
  const std::vector<std::size_t> got = changed();
  ASSERT_FALSE(got.empty());
  EXPECT_GE(got.front(), off::numberSlots + off::slotSize) << "slot 0 keeps its bytes";
  EXPECT_LT(got.back(), off::numberSlots + 3 * off::slotSize) << "slots 3 to 9 keep theirs";
  EXPECT_EQ(header().slotDigits(1), "5551234");
  EXPECT_EQ(header().slotDigits(2), "1234567890");
  EXPECT_EQ(header().slotDigits(0), "123");
}

TEST_F(SlotDialogs, CancellingTheNumberSlotsChangesNoByte) {
  startOnline([](const config::ImageHeader& h) {
    h.setMode(0);
    h.setVariant(1);
    h.setSlotDigits(0, "42");
  });
  runEntry(numberSlots);
  chooseRow(0);
  user().key(backspace);
  user().key(escape);
  user().key(escape);
  EXPECT_FALSE(ui::popupOpen());
  EXPECT_TRUE(changed().empty());
  EXPECT_FALSE(image().modified);
}

// The rules of a mask entry, as the user meets them in the lists of MENU 29
// and MENU 30: each case opens its list on a fresh console, enters one mask
// and looks at the message and the stored byte.
TEST_F(SlotDialogs, SlotMaskEntriesFollowTheMaskRules) {
  struct Case {
    const char* what;
    char entry;  // hot letter of the list
    int model;   // 0: three lines; 1: eight
    int row;     // the slot
    std::string typed;
    int message;        // TEXT shown, or 0
    std::uint8_t mask;  // slot's mask afterwards
  };
  const Case cases[] = {
      {"digits in any order, repeated", slotNumberMasks, 1, 1, "3113", 0, 0x05},
      {"a nine is refused", slotNumberMasks, 1, 1, "29", 146, 0x40},
      {"empty without a number", slotNumberMasks, 1, 1, "", 0, 0x00},
      {"empty with a number", slotNumberMasks, 1, 0, "", 147, 0x01},
      {"with a number", slotNumberMasks, 1, 0, "8", 0, 0x80},
      {"slot masks: empty slot 0", slotMasks, 1, 0, "", 149, 0xFF},
      {"slot masks: empty slot 1", slotMasks, 1, 1, "", 0, 0x00},
      {"slot masks: all eight", slotMasks, 1, 2, "87654321", 0, 0xFF},
      {"three lines: a four is refused", slotMasks, 0, 1, "4", 146, 0x40},
      {"three lines: three digits at most", slotMasks, 0, 1, "1232", 0, 0x07},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startOnline(
        [&](const config::ImageHeader& h) {
          h.setMode(0);
          h.setVariant(c.entry == slotMasks ? 0 : 1);
          for (int k = 0; k < off::slotCount; ++k) h.setSlotDigits(k, "");
          h.setSlotDigits(0, "100");
          h.setSlotMask(0, 0x01);
          h.setSlotMask(1, 0x40);
          h.setSlotMask(2, 0x00);
        },
        c.model);
    runEntry(c.entry);
    ASSERT_TRUE(list().open);
    chooseRow(c.row);
    replaceEntry(c.typed);
    if (c.message != 0) {
      EXPECT_TRUE(shows(english(c.message)));
      user().key(enter);
    }
    ASSERT_TRUE(list().open);
    user().key(escape);
    EXPECT_EQ(header().slotMask(c.row), c.mask);
    const bool stored = c.message == 0 || c.message == 149;
    EXPECT_EQ(image().modified, stored);
    std::vector<std::size_t> expected;
    if (header().slotMask(c.row) != before_[off::slotMasks + c.row])
      expected.push_back(off::slotMasks + c.row);
    EXPECT_EQ(changed(), expected) << "only the slot's mask";
    if (stored) {
      answerSendOffer(false);
    } else {
      EXPECT_FALSE(ui::popupOpen());
    }
  }
}

TEST_F(SlotDialogs, MaskListsShowTheirRowsAndPrompts) {
  startOnline([](const config::ImageHeader& h) {
    h.setMode(0);
    h.setVariant(1);
    for (int k = 0; k < off::slotCount; ++k) h.setSlotDigits(k, "");
    h.setSlotDigits(0, "100");
    h.setSlotMask(0, 0x81);
    h.setSlotMask(1, 0x06);
  });
  runEntry(slotNumberMasks);
  ASSERT_TRUE(list().open);
  EXPECT_TRUE(shows(english(145)));
  EXPECT_EQ(item(0), "#0: 100         1" + dots(6) + "8");
  EXPECT_EQ(item(1), "#1: " + std::string(12, ' ') + dots(1) + "23" + dots(5));
  chooseRow(1);
  EXPECT_TRUE(shows("Extensions of slot 1 (no number):"));
  user().key(escape);
  // The entry starts with the mask's digits: OK as it is keeps the mask.
  chooseRow(0);
  EXPECT_TRUE(shows("Extensions of slot 0 (number 100):"));
  user().key(enter);
  EXPECT_EQ(item(0), "#0: 100         1" + dots(6) + "8");
  user().key(escape);
  EXPECT_TRUE(changed().empty());
  answerSendOffer(false);
}

TEST_F(SlotDialogs, SlotMasksWhileOfflineFillAnEmptySlotZeroAndOfferNoSend) {
  startOffline([](const config::ImageHeader& h) {
    h.setMode(0);
    h.setVariant(0);
    h.setSlotMask(0, 0x00);
    h.setSlotMask(3, 0x00);
  });
  runEntry(slotMasks);
  ASSERT_TRUE(list().open);
  EXPECT_TRUE(shows(english(148)));
  EXPECT_EQ(item(3),
            "Slot 3:  " + dots(static_cast<int>(header().lineCount() < 8 ? header().lineCount() : 8)));
  chooseRow(3);
  EXPECT_TRUE(shows("Extensions of slot 3"));
  replaceEntry("2");
  // Any stored mask finds slot 0 empty and fills it.
  EXPECT_TRUE(shows(english(149)));
  user().key(enter);
  EXPECT_EQ(item(0), "Slot 0:  " + maskDigits(0xFF, header().lineCount()));
  user().key(escape);
  EXPECT_EQ(header().slotMask(3), 0x02);
  EXPECT_EQ(header().slotMask(0), 0xFF);
  EXPECT_TRUE(image().modified);
  EXPECT_TRUE(image().offline);
  EXPECT_FALSE(list().open);
  EXPECT_FALSE(shows(english(132)));
  EXPECT_FALSE(ui::popupOpen()) << "offline: no offer";
}

}  // namespace slotDialogsConsoleTest
}  // namespace
}  // namespace configMenu::test
