#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dialogTestFixture.h"
#include "pc/bgi.h"
#include "support/screenCompare.h"
#include "ui/dialogs/editFieldRules.h"
#include "ui/windows/popupArea.h"

namespace ui::dialogTest {
namespace {

// The prompt "Name:" (40 pixels) and 8 characters: the field needs 167
// pixels, less than two buttons' 2 x 88, so the box is 176 x 88 at
// (231, 130). The field runs from (301, 150) to (383, 168) and its text
// starts at x 306 with its baseline at 165.
constexpr int fieldX1 = 301, fieldY1 = 150, fieldX2 = 383, fieldY2 = 168;
constexpr int textX = fieldX1 + 5, textTop = fieldY2 - 3 - 7;

class EditFieldTest : public DialogTest {
 protected:
  // One entry per open of the dialog: the buffer starts as `initial`, and
  // what the dialog left in it is kept in `outputs`.
  struct Entry {
    const char* initial;
    int maxLength;
    int kind;
  };

  // Opens editField("Name:") once per entry, in order, then stays on the
  // last one.
  sim::Driver& runEntries(std::vector<Entry> entries) {
    entries_ = std::move(entries);
    return run(
        [this] {
          const Entry& e = entries_[std::min(next_, entries_.size() - 1)];
          ++next_;
          std::array<char, 100> buffer{};
          std::strcpy(buffer.data(), e.initial);
          const int answer = editField("Name:", buffer.data(), e.maxLength, e.kind);
          outputs.emplace_back(buffer.data());
          return answer;
        },
        true);
  }

  // Types `keys`, with '\b' for backspace, '\r' for Enter and '\x1b' for
  // Escape.
  void type(const std::string& keys) { driver().typeText(keys); }

  std::vector<std::string> outputs;

 private:
  std::vector<Entry> entries_;
  std::size_t next_ = 0;
};

TEST_F(EditFieldTest, EachKindAcceptsItsCharacters) {
  struct Case {
    int kind;
    std::string typed, expected;
  };
  const Case cases[] = {
      {anyCharacter, "a 1.\x82\xFF", "a 1.\x82\xFF"},
      {digitsOnly, "a1.2b3", "123"},
      {digitsAndPoint, "a1.2b3", "1.23"},
      {7, "a1. ", ""},
      {anyCharacter, "\x1f\x7f", "\x7f"},
  };
  std::vector<Entry> entries;
  for (const Case& c : cases) entries.push_back({"", 8, c.kind});
  runEntries(entries);
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + ", typed \"" + c.typed + "\"");
    type(c.typed + "\r");
    EXPECT_EQ(result(), 1);
    EXPECT_EQ(outputs.back(), c.expected);
  }
}

TEST_F(EditFieldTest, TypingStopsAtTheMaximumAndBackspaceTakesTheLastCharacter) {
  struct Case {
    const char* initial;
    int maxLength;
    std::string keys, expected;
    int answer;
    bool arrowAndDeleteFirst = false;
  };
  const Case cases[] = {
      {"12", 4, "345\r", "1234", 1},
      {"", 8, "\b\bab\r", "ab", 1},
      {"abc", 8, "\b\bx\r", "ax", 1},
      {"abc", 8, "\b\b\b\b\bz\r", "z", 1},
      // Longer than the maximum: shown whole, and only backspace edits.
      {"123456", 4, "7\b8\r", "12345", 1},
      // Escape leaves the buffer as it was.
      {"abc", 8, "de\x1b", "abc", 0},
      {"abc", 8, "\b\b\x1b", "abc", 0},
      // There is no caret to move and no delete key.
      {"ab", 8, "c\r", "abc", 1, true},
  };
  std::vector<Entry> entries;
  for (const Case& c : cases) entries.push_back({c.initial, c.maxLength, anyCharacter});
  runEntries(entries);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.initial + "\", keys \"" + c.keys + "\"");
    if (c.arrowAndDeleteFirst) {
      driver().extendedKey(75);
      driver().extendedKey(83);
    }
    type(c.keys);
    EXPECT_EQ(result(), c.answer);
    EXPECT_EQ(outputs.back(), c.expected);
  }
}

TEST_F(EditFieldTest, ButtonsAnswerByClicks) {
  struct Case {
    const char* what;
    std::function<void()> act;
    int answer;
    const char* expected;
  };
  const Case cases[] = {
      {"OK", [this] { clickButton("OK"); }, 1, "abcd"},
      {"Cancel", [this] { clickButton("Cancel"); }, 0, "ab"},
      {"OK, released off it",
       [this] {
         const PushButton* ok = button("OK");
         driver().mouseMove(ok->x + 3, ok->y + 3);
         driver().mouseDown();
         driver().mouseMove(10, 10);
         driver().mouseUp();
       },
       1, "abcd"},
  };
  runEntries({{"ab", 8, anyCharacter}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    type("cd");
    c.act();
    EXPECT_EQ(result(), c.answer);
    EXPECT_EQ(outputs.back(), c.expected);
  }
}

TEST_F(EditFieldTest, FieldAndButtonsStandWhereTheyBelong) {
  runEntries({{"AB", 8, anyCharacter}});
  parkPointer();
  const support::PageReader s = page();
  EXPECT_EQ(s.at(230, 140), desktopColour);
  EXPECT_EQ(s.at(231, 140), 15);
  EXPECT_EQ(s.at(231 + 176, 140), 15);
  EXPECT_EQ(s.at(300, 130 + 89), desktopColour);
  EXPECT_EQ(s.findText("Name:", 0), (support::Point{251, 165 - 7}));
  // The sunken field: outline, a second top line, two more left lines.
  EXPECT_EQ(s.at(340, fieldY1), 0);
  EXPECT_EQ(s.at(340, fieldY1 + 1), 0);
  EXPECT_EQ(s.at(340, fieldY1 + 2), 15);
  EXPECT_EQ(s.at(340, fieldY2), 0);
  EXPECT_EQ(s.at(340, fieldY2 - 1), 15);
  for (const int x : {fieldX1, fieldX1 + 1, fieldX1 + 2}) EXPECT_EQ(s.at(x, 160), 0) << x;
  EXPECT_EQ(s.at(fieldX1 + 3, 160), 15);
  EXPECT_EQ(s.at(fieldX2, 160), 0);
  EXPECT_EQ(s.at(fieldX2 - 1, 160), 15);
  EXPECT_EQ(s.at(fieldX2 + 1, 160), 15);
  EXPECT_EQ(s.findText("AB_", 0), (support::Point{textX, textTop}));
  // OK and Cancel, each 48 + 20 pixels wide, 10 pixels either side of the
  // middle (319), 4 line heights above the bottom.
  const PushButton* ok = button("OK");
  const PushButton* cancel = button("Cancel");
  ASSERT_TRUE(ok && cancel);
  EXPECT_EQ(ok->x, 241);
  EXPECT_EQ(cancel->x, 329);
  EXPECT_EQ(ok->y, 186);
  EXPECT_EQ(cancel->y, 186);
  EXPECT_EQ(ok->width, 68);
  EXPECT_EQ(cancel->width, 68);
  EXPECT_EQ(s.at(241, 186), 0);
  EXPECT_EQ(s.at(241 + 68, 186 + 16), 0);
  EXPECT_EQ(s.at(329, 186), 0);
  EXPECT_TRUE(s.showsText("Cancel", 0));
  EXPECT_EQ(statusLog.back(), "Type a value.");
}

TEST_F(EditFieldTest, LooksAsItShould) {
  runEntries({{"1995", 8, digitsOnly}});
  parkPointer();
  EXPECT_TRUE(matchesReference(machine().machine().graphics(), 0, "dialogsEntryField"));
}

// Each pass of the loop waits 10 ms and takes two input polls of 1 ms: the
// cursor flips every 30 passes, 360 ms of the virtual clock.
TEST_F(EditFieldTest, TheCursorBlinksOnTheVirtualClock) {
  sim::Driver& d = runEntries({{"AB", 8, anyCharacter}});
  parkPointer();
  const support::PageReader s = page();
  const int cursorX = textX + 2 * 8;
  EXPECT_TRUE(s.showsText("AB_", 0));
  d.advanceMs(200);
  EXPECT_TRUE(s.showsText("AB_", 0)) << "still on";
  d.advanceMs(250);
  EXPECT_FALSE(s.showsText("AB_", 0)) << "off";
  EXPECT_EQ(s.findText("AB", 0), (support::Point{textX, textTop}));
  EXPECT_EQ(s.count(cursorX, fieldY1 + 2, fieldX2 - 2, fieldY2 - 2, 0), 0) << "the tail is cleared";
  // Typing while the cursor is off keeps it off.
  d.typeText("C");
  EXPECT_TRUE(s.showsText("ABC", 0));
  EXPECT_FALSE(s.showsText("ABC_", 0));
  d.advanceMs(360);
  EXPECT_TRUE(s.showsText("ABC_", 0)) << "on again";
  d.key(13);
  EXPECT_EQ(outputs.back(), "ABC");
}

TEST_F(EditFieldTest, TheTickKeepsRunningWhileTheFieldWaits) {
  sim::Driver& d = runEntries({{"", 8, anyCharacter}});
  EXPECT_FALSE(tickSuppressed());
  const int before = ticks();
  d.advanceTicks(20);
  EXPECT_NEAR(ticks() - before, 20, 1);
}

// A prompt of 60 characters (480 pixels) leaves room for 12 characters:
// 8 x 13 + 480 + 55 = 639.
TEST_F(EditFieldTest, ALongPromptShortensTheMaximumToFit640Pixels) {
  const std::string prompt(60, 'P');
  const std::string screenWide(80, 'P');
  struct Case {
    const char* prompt;
    int maxLength, expected;
  };
  const Case cases[] = {
      {prompt.c_str(), 30, 12}, {prompt.c_str(), 12, 12},   {prompt.c_str(), 5, 5}, {"", 100, 72},
      {"Name:", 8, 8},          {screenWide.c_str(), 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(std::strlen(c.prompt)) + " characters, " + std::to_string(c.maxLength));
    EXPECT_EQ(fittedEntryLength(c.prompt, c.maxLength), c.expected);
  }

  sim::Driver& d = run([&prompt] {
    char buffer[40] = "";
    editField(prompt.c_str(), buffer, 30, anyCharacter);
    return static_cast<int>(std::strlen(buffer));
  });
  d.typeText(std::string(20, 'x') + "\r");
  EXPECT_EQ(result(), 12);
}

TEST_F(EditFieldTest, APasswordShowsMasksAndTheCursor) {
  static std::string entered;
  sim::Driver& d = run([] {
    char buffer[31] = "";
    const int answer = editPassword("Name:", buffer, 30, 0);
    entered = buffer;
    return answer;
  });
  EXPECT_TRUE(dialogs.maskedDisplay);
  d.typeText("ab1");
  parkPointer();
  const support::PageReader s = page();
  // Room for 30 characters makes the box 8 x 31 + 40 + 55 = 343 wide, at
  // x 148: the field starts at 148 + 40 + 30 and its text 5 pixels in.
  EXPECT_EQ(s.findText("***_", 0), (support::Point{223, textTop}));
  EXPECT_FALSE(s.showsText("b", 0));
  EXPECT_FALSE(s.showsText("1", 0));
  d.key(13);
  EXPECT_EQ(result(), 1);
  EXPECT_EQ(entered, "ab1");
  EXPECT_FALSE(dialogs.maskedDisplay);
}

TEST_F(EditFieldTest, EditTextTakesDigitsOnlyWhenNumeric) {
  static std::vector<std::string> entered;
  entered.clear();
  sim::Driver& d = run(
      [] {
        char buffer[9] = "";
        const int numeric = static_cast<int>(entered.size()) % 2;
        const int answer = editText("Name:", buffer, 8, numeric);
        entered.emplace_back(buffer);
        return answer;
      },
      true);
  d.typeText("a1b2\r");
  d.typeText("a1b2\r");
  EXPECT_EQ(entered, (std::vector<std::string>{"a1b2", "12"}));
}

TEST_F(EditFieldTest, MaskedTextKeepsTheCursorAndStopsAt80Characters) {
  pc::setcolor(15);
  pc::settextjustify(pc::LEFT_TEXT, pc::TOP_TEXT);
  drawMasked(10, 20, "a_b c");
  EXPECT_EQ(page().findText("*_***", 15), (support::Point{10, 20}));
  const std::string longText(100, 'x');
  drawMasked(0, 40, longText.c_str());
  EXPECT_TRUE(page().showsText(std::string(80, '*'), 15));
  EXPECT_FALSE(page().showsText(std::string(81, '*'), 15));
}

TEST(EntryKinds, AcceptTheirCharacterCodes) {
  struct Case {
    int kind, code;
    bool accepted;
  };
  const Case cases[] = {
      {anyCharacter, 31, false},
      {anyCharacter, 32, true},
      {anyCharacter, 127, true},
      {anyCharacter, 128, true},
      {anyCharacter, 255, true},
      {digitsOnly, '0', true},
      {digitsOnly, '9', true},
      {digitsOnly, '.', false},
      {digitsOnly, 'a', false},
      {digitsAndPoint, '.', true},
      {digitsAndPoint, ',', false},
      {digitsAndPoint, '5', true},
      {3, '5', false},
      {-1, 'a', false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(entryAccepts(c.kind, c.code), c.accepted) << "kind " << c.kind << ", code " << c.code;
  }
}

}  // namespace
}  // namespace ui::dialogTest
