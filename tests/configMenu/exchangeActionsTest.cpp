/*
 * Covers the factory reset and the offer to send, checking both what reaches the exchange and what
 * happens to the image. The reset is run from its menu entry, the offer through runInProgram(), as
 * its dialog needs the running program. Tests call sent() once after start() to discard earlier
 * traffic, so that a later call returns only what the action sent.
 */
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "configMenuRig.h"
#include "session/protocol.h"

namespace configMenu::test {
namespace {

class ExchangeActionsTest : public ConfigMenuTest {
 protected:
  // What reached the far end of the line once its frames have passed.
  std::vector<std::uint8_t> sent() {
    user().advanceMs(50);
    return peer->takeSent();
  }
  // An image with numbers in slots 0 and 3, settings on line 2 and counters.
  void editedImage() {
    const config::ImageHeader h = image.header();
    h.setSlotDigits(0, "123");
    h.setSlotDigits(3, "4567");
    // Values other than zero, so that the reset visibly changes them: the line class from 3 and
    // the counter from 77, both to 0.
    image.record(2).bytes()[config::record::lineClass] = 3;
    image.setChargeCounter(2, 77);
    image.modified = true;
  }
};

TEST_F(ExchangeActionsTest, FactoryResetSendsCommandElevenAndResetsTheImage) {
  withoutPassword();
  editedImage();
  start();
  sent();
  runEntry('F');
  EXPECT_TRUE(dialogShows(englishText(193).c_str()));
  // Accepts the question, TEXT 193; the Enter further down closes the report, TEXT 194.
  user().key(enter);
  EXPECT_TRUE(dialogShows(englishText(194).c_str()));
  // One packet: one payload byte on channel 0, the last of its message.
  const std::vector<std::uint8_t> wire = sent();
  ASSERT_EQ(wire.size(), 4u);
  EXPECT_EQ(wire[0], 0x81);
  EXPECT_EQ(wire[1], session::command::reset);
  user().key(enter);
  EXPECT_FALSE(ui::popupOpen());

  const config::ConstImageHeader h = std::as_const(image).header();
  EXPECT_EQ(h.slotDigits(0), "");
  // A reset mask is 0xFF, unlike the line class and the counter, which go to 0.
  EXPECT_EQ(h.slotMask(0), 0xFF);
  EXPECT_EQ(h.slotMask(3), 0xFF);
  EXPECT_EQ(image.record(2).bytes()[config::record::lineClass], 0);
  EXPECT_EQ(image.chargeCounter(2), 0);
  // The reset does not clear the mark that the image was modified.
  EXPECT_TRUE(image.modified);
  // The rig's loop does not draw the line grid, so the flags are still set when the test reads
  // them.
  EXPECT_TRUE(lineGrid.configuration.redraw);
  EXPECT_TRUE(lineGrid.charges.redraw);
}

TEST_F(ExchangeActionsTest, ADeclinedFactoryResetSendsAndChangesNothing) {
  withoutPassword();
  editedImage();
  start();
  sent();
  runEntry('F');
  user().key(escape);
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(std::as_const(image).header().slotDigits(0), "123");
  EXPECT_FALSE(lineGrid.configuration.redraw);
}

TEST_F(ExchangeActionsTest, TheOfferToSendAsksOnlyWhenOnlineAndModified) {
  start();
  sent();
  const struct {
    bool offline, modified;
    bool asked;
  } cases[] = {{true, true, false}, {false, false, false}, {false, true, true}};
  // Changes made offline bring no question, and neither does an unmodified image online; only the
  // last case puts up the dialog.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.offline ? "offline" : "online") + (c.modified ? ", modified" : ""));
    image.offline = c.offline;
    image.modified = c.modified;
    runInProgram([] {
      offerSend();
      return 0;
    });
    EXPECT_EQ(dialogShows(englishText(132).c_str()), c.asked);
    if (c.asked) {
      user().key(escape);
      EXPECT_TRUE(sent().empty()) << "sent although declined";
    }
    // With a dialog, the action returns only after Escape has closed it, and until then the answer
    // is -100. Without one it has returned at once.
    EXPECT_EQ(answer, 0);
  }
}

TEST_F(ExchangeActionsTest, AnAcceptedOfferSendsTheHeader) {
  start();
  sent();
  image.modified = true;
  runInProgram([] {
    offerSend();
    return 0;
  });
  user().key(enter);
  const std::vector<std::uint8_t> wire = sent();
  // Only a lower bound, as the header may be followed by more; the command is the second byte of
  // the first packet.
  ASSERT_GE(wire.size(), 4u);
  EXPECT_EQ(wire[1], session::command::header);
}

}  // namespace
}  // namespace configMenu::test
