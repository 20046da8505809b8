/*
 * Checks which entries enableAfterLogin() and applyModeRules() enable for a given exchange. The
 * tests write the header fields straight into the image and then call these functions themselves,
 * without going through a dialog. The menu has to be built first, as the entries get their ids
 * there. Enabled states carry over from one case to the next within a test, so a case can show
 * entries being switched off as well as on.
 */
#include <string>
#include <vector>

#include "configMenuRig.h"

namespace configMenu::test {
namespace {

// The entries whose enabling depends on the exchange, by name, and what a
// case expects of them.
struct Expect {
  // A name that id() turns into the menu id at the time of the check; it also labels a failure.
  const char* entry;
  bool enabled;
};

class EnablingTest : public ConfigMenuTest {
 protected:
  int id(const std::string& entry) const {
    const ConfigMenu& m = configMenu;
    if (entry == "model") return m.modelEntry;
    if (entry == "specialLine") return m.specialLineEntry;
    if (entry == "mode") return m.modeEntry;
    if (entry == "digitsA") return m.digitsAEntry;
    if (entry == "digitsB") return m.digitsBEntry;
    if (entry == "target") return m.targetEntry;
    if (entry == "targetChoice") return m.targetChoiceEntry;
    if (entry == "lineNumbers") return m.lineNumbersEntry;
    if (entry == "numberSlots") return m.numberSlotsEntry;
    if (entry == "slotNumberMasks") return m.slotNumberMasksEntry;
    if (entry == "slotMasks") return m.slotMasksEntry;
    ADD_FAILURE() << "no entry " << entry;
    return -1;
  }
  void check(const std::vector<Expect>& expected) {
    for (const Expect& e : expected) EXPECT_EQ(enabled(id(e.entry)), e.enabled) << e.entry;
  }
  // The menu as built with a password, before anybody logged in.
  void startGuarded() {
    // The password keeps the menu locked while it is built. Without one the editing entries would
    // start enabled, and the tests could not tell what the called function had done.
    withPassword("pw");
    start();
  }
  void header(int type, int cards, int lines, int major, int minor) {
    const config::ImageHeader h = image.header();
    h.setExchangeType(static_cast<std::uint8_t>(type));
    h.setCardCount(static_cast<std::uint8_t>(cards));
    h.setLineCount(static_cast<std::uint8_t>(lines));
    h.setVersionMajor(static_cast<std::uint8_t>(major));
    h.setVersionMinor(static_cast<std::uint8_t>(minor));
  }
};

TEST_F(EnablingTest, LoginOnThreeAndEightLineLongFormatExchanges) {
  startGuarded();
  smallExchange(3, 1, 93);
  // The argument names the entry to disable, here the login that has just been used; -1 further
  // down names none.
  enableAfterLogin(configMenu.loginEntry);
  check({{"specialLine", true}, {"target", false}, {"targetChoice", false}, {"mode", true}});
  EXPECT_FALSE(enabled(configMenu.loginEntry));

  // The same software version with more lines: the targets left disabled at three lines are now
  // switched on.
  smallExchange(8, 1, 93);
  enableAfterLogin(-1);
  check({{"specialLine", true}, {"target", true}, {"targetChoice", true}, {"mode", true}});
}

TEST_F(EnablingTest, WithoutTheLongFormatTheSpecialLineStaysAndTheTargetsAreEnabled) {
  startGuarded();
  // Version 1.92 is just below the 1.93 of the test above, where three lines left the targets
  // disabled. Here the same three lines leave them enabled, and it is the special line that stays
  // off.
  smallExchange(3, 1, 92);
  enableAfterLogin(configMenu.loginEntry);
  check({{"specialLine", false}, {"target", true}, {"targetChoice", true}});
}

TEST_F(EnablingTest, TheModeEntryNeedsAtMostEightLinesOnATypeOneExchange) {
  startGuarded();
  const struct {
    int type, cards, lines;
    bool mode;
  } cases[] = {{1, 0, 8, true}, {1, 0, 16, false}, {2, 0, 8, false}, {1, 4, 0, true}};
  // Each case after the first changes what decides: 16 lines are too many, type 2 is the wrong
  // type, and four cards with a line count of 0 still qualify. The second case also shows the
  // entry being disabled again.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.cards) + "/" + std::to_string(c.lines));
    header(c.type, c.cards, c.lines, 2, 0);
    enableAfterLogin(-1);
    EXPECT_EQ(enabled(configMenu.modeEntry), c.mode);
  }
}

TEST_F(EnablingTest, ModeRulesFollowTheModeVariantAndType) {
  startGuarded();
  // Needed first, because before a login applyModeRules() leaves the mode's entries alone.
  enableAfterLogin(configMenu.loginEntry);
  const struct {
    int mode, variant, type;
    std::vector<Expect> expected;
  } cases[] = {
      {0,
       1,
       1,
       {{"numberSlots", true},
        {"slotNumberMasks", true},
        {"slotMasks", false},
        {"lineNumbers", false},
        {"digitsA", false},
        {"digitsB", false}}},
      {0,
       0,
       1,
       {{"numberSlots", false},
        {"slotNumberMasks", false},
        {"slotMasks", true},
        {"lineNumbers", false},
        {"digitsA", false},
        {"digitsB", false}}},
      {1,
       1,
       1,
       {{"numberSlots", false},
        {"slotNumberMasks", false},
        {"slotMasks", false},
        {"lineNumbers", true},
        {"digitsA", true},
        {"digitsB", false}}},
      {1,
       0,
       2,
       {{"numberSlots", false},
        {"slotMasks", false},
        {"lineNumbers", true},
        {"digitsA", true},
        {"digitsB", true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " variant " + std::to_string(c.variant) + " type " +
                 std::to_string(c.type));
    image.header().setMode(static_cast<std::uint8_t>(c.mode));
    image.header().setVariant(static_cast<std::uint8_t>(c.variant));
    image.header().setExchangeType(static_cast<std::uint8_t>(c.type));
    applyModeRules();
    check(c.expected);
  }
}

TEST_F(EnablingTest, BeforeTheLoginModeRulesOnlyEnableTheModelOfASmallExchange) {
  startGuarded();
  // Mode 1 would enable digit string A and the line numbers after a login, so their staying
  // disabled shows that the lock holds.
  image.header().setMode(1);
  header(2, 4, 16, 2, 0);
  applyModeRules();
  check({{"model", false}, {"digitsA", false}, {"lineNumbers", false}});
  smallExchange(8);
  // smallExchange() starts again from the defaults, so the mode has to be written once more.
  image.header().setMode(1);
  applyModeRules();
  check({{"model", true}, {"digitsA", false}, {"lineNumbers", false}});
}

}  // namespace
}  // namespace configMenu::test
