#include <string>
#include <vector>

#include "configMenuRig.h"

namespace configMenu::test {
namespace {
// Apart from the names of the test files this one may be compiled with.
namespace pickLineTest {

constexpr std::uint8_t upKey = 72;

class PickLineTest : public ConfigMenuTest {
 protected:
  // A type-2 exchange with 16 extensions and two cards of eight trunk
  // positions (variant 0).
  void twoCards() {
    const config::ImageHeader h = image.header();
    h.setExchangeType(2);
    h.setCardCount(2);
    h.setLineCount(16);
    h.setVariant(0);
  }
  // Opens pickLine; returns once the list waits.
  void open(int preselect, int kind) {
    runInProgram([preselect, kind] { return pickLine(preselect, kind); });
  }
  std::vector<std::string> rows() const {
    return std::vector<std::string>(listBox.items, listBox.items + listBox.count);
  }
  // Moves the selection by `moves` rows (up when negative) and chooses it.
  void choose(int moves) {
    for (int i = 0; i < moves; ++i) user().extendedKey(downKey);
    for (int i = 0; i > moves; --i) user().extendedKey(upKey);
    user().key(enter);
  }
};

TEST_F(PickLineTest, RowsOfTheThreeKinds) {
  twoCards();
  start();
  std::vector<std::string> lines;
  for (int n = 21; n <= 36; ++n) lines.push_back("Extension " + std::to_string(n));
  for (int n : {51, 52, 53, 54, 55, 56, 57, 58, 61, 62, 63, 64, 65, 66, 67, 68}) {
    lines.push_back("Trunk " + std::to_string(n));
  }
  const struct {
    int kind;
    std::vector<std::string> first;
  } cases[] = {{0, {}}, {1, {"All lines"}}, {2, {"No target", "External number"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    open(0, c.kind);
    std::vector<std::string> expected = c.first;
    expected.insert(expected.end(), lines.begin(), lines.end());
    EXPECT_EQ(rows(), expected);
    EXPECT_TRUE(dialogShows("Choose a line"));
    user().key(escape);
    EXPECT_EQ(answer, pickCancelled);
  }
}

TEST_F(PickLineTest, PreselectionAndAnswers) {
  struct Case {
    const char* what;
    int preselect, kind;
    int selected;  // the row selected when the list opens
    int moves;     // rows moved before Enter
    int answer;
  };
  const Case cases[] = {
      {"17th row: card 0, position 0", 0, 0, 0, 16, 24},
      {"25th row: card 1, position 0", 0, 0, 0, 24, 34},
      {"a trunk number preselects its row", 62, 0, 25, 0, 35},
      {"an extension number preselects its row", 23, 0, 2, 0, 2},
      {"254 preselects the second row of any list", 254, 0, 1, 0, 1},
      {"a number no row has preselects the first", 44, 1, 0, 0, pickAllLines},
      {"the all row", 255, 1, 0, 1, 0},
      {"kind 2: 254 preselects TEXT 24", 254, 2, 1, 0, pickSecondChoice},
      {"kind 2: TEXT 23 gives 255", 254, 2, 1, -1, pickAllLines},
      {"kind 2: a line after the two choices", 255, 2, 0, 2, 0},
  };
  twoCards();
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(c.preselect, c.kind);
    EXPECT_EQ(listBox.selection, c.selected);
    choose(c.moves);
    EXPECT_EQ(answer, c.answer);
  }
}

// Counts beyond the lines an image can have list only the lines it has, and
// an exchange without any line offers no list at all.
TEST_F(PickLineTest, DamagedAndEmptyLineCounts) {
  image.header().setLineCount(200);
  image.header().setCardCount(9);
  image.header().setVariant(1);
  start();
  open(0, 0);
  EXPECT_EQ(listBox.count, 24 + 40);
  EXPECT_EQ(rows().back(), "Trunk 90");
  user().key(escape);

  image.header().setLineCount(0);
  image.header().setCardCount(0);
  open(0, 0);
  EXPECT_EQ(answer, pickCancelled);
  EXPECT_FALSE(ui::popupOpen());
}

TEST_F(PickLineTest, TheLineSettingsEntryLeavesTheChosenLineForTheTick) {
  withoutPassword();
  twoCards();
  start();
  runEntry('e');
  EXPECT_EQ(listBox.selection, 0);
  choose(17);
  EXPECT_EQ(lineGrid.configuration.pendingLine, 25);

  lineGrid.configuration.pendingLine = -1;
  runEntry('e');
  user().key(escape);
  EXPECT_EQ(lineGrid.configuration.pendingLine, -1);
}

TEST_F(PickLineTest, ALineDialogBeforeTheLoginShowsTheMessageInstead) {
  withPassword("pw");
  start();
  runInProgram([] {
    lineDialogRequested(3);
    return 0;
  });
  EXPECT_TRUE(dialogShows(englishText(13).c_str()));
  user().key(enter);
  EXPECT_EQ(answer, 0);
  EXPECT_FALSE(ui::popupOpen());
}

}  // namespace pickLineTest
}  // namespace
}  // namespace configMenu::test
