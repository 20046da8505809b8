/*
 * Checks the settings form: its limits on rows, its layout, the actions its rows run, and how it
 * ends. A form is built by adding rows, then opening it, then polling it until the result is no
 * longer undecided; the rows' actions run inside the poll. Some tests run this as a repeating
 * program driven by keys and clicks, others push a key into the keyboard and poll once themselves.
 * Rows, frame and button slots are read from the shared form and input.
 */
#include <string>
#include <vector>

#include "listBoxTestFixture.h"
#include "pc/keyboard.h"
#include "support/screenCompare.h"
#include "ui/windows/popupArea.h"

namespace ui::dialogTest {
namespace {

constexpr int valueColour = 4;  // the value text colour of scheme 1

// Three rows of a serial port form; the first two rows' actions record the
// row and give it the next value, the third has no action.
class SettingsFormTest : public ListTest {
 protected:
  // Both vectors are static and outlast a single test, so without this reset a test would start
  // with the actions and changed values of the one before.
  SettingsFormTest() {
    actions.clear();
    values = {"9600", "None", "1"};
  }

  // Stores the new value before showing it, so that the next form built by addRows starts with it.
  // The value is fixed for each row: running row 0 twice writes "19200" twice, and only actions
  // shows that it ran again.
  static void recordAndChange(int row) {
    actions.push_back(row);
    values[row] = row == 0 ? "19200" : "Even";
    setFormRowValue(row, values[row].c_str());
  }

  // The order of the calls gives the row numbers 0 to 2, which the user reaches with the digits 1
  // to 3.
  static void addRows() {
    addFormRow("Baud rate", values[0].c_str(), recordAndChange);
    addFormRow("Parity", values[1].c_str(), recordAndChange);
    addFormRow("Stop bits", values[2].c_str(), nullptr);
  }

  // Runs forms of the three rows again and again, as their callers do.
  sim::Driver& runForms() {
    return run(
        [] {
          // Rows belong to one form only, so each run must add them again, and before opening,
          // since the box is sized from them.
          addRows();
          openSettingsForm("Serial port");
          int result = formUndecided;
          // The body is empty because pollSettingsForm itself runs the rows' actions; only OK or
          // Cancel leaves the loop.
          while ((result = pollSettingsForm()) == formUndecided) {
          }
          return result;
        },
        true);
  }

  // The middle of row k's change button.
  void clickRowButton(int k) {
    // Found through the row's slot, because the change buttons share one label and a search by
    // label couldn't tell the rows apart.
    const PushButton& b = input.buttons[form.rows[k].button];
    driver().click(b.x + b.width / 2, b.y + b.height / 2);
  }

  static inline std::vector<int> actions;
  static inline std::vector<std::string> values;
};

// Refused rows return -1 and take up no place: after two of them the first accepted row is still
// 0. Nine rows fill the numbers 0 to 8, and the tenth is turned away.
TEST_F(SettingsFormTest, RowsNeedALabelAndAtMostNineFit) {
  EXPECT_EQ(addFormRow("", "x", nullptr), -1);
  EXPECT_EQ(addFormRow(nullptr, "x", nullptr), -1);
  for (int k = 0; k < formRowLimit; ++k) {
    EXPECT_EQ(addFormRow("Row", "x", nullptr), k) << "an empty label does not count";
  }
  EXPECT_EQ(addFormRow("Tenth", "x", nullptr), -1);
  EXPECT_EQ(form.rowCount, formRowLimit);
}

// Labels up to 72 pixels, values up to 32: the box is 267 x 106, centred.
TEST_F(SettingsFormTest, FormStandsWhereItBelongs) {
  parkPointerDirectly();
  addRows();
  openSettingsForm("Serial port");
  // (639 - 267) / 2 = 186 and (349 - 106) / 2 = 121. The values begin 10 pixels after the widest
  // label: 221 + 72 + 10 = 303.
  EXPECT_EQ(form.frame.x1, 186);
  EXPECT_EQ(form.frame.y1, 121);
  EXPECT_EQ(form.frame.x2, 453);
  EXPECT_EQ(form.frame.y2, 227);
  EXPECT_EQ(form.labelX, 221);
  EXPECT_EQ(form.valueX, 303);
  EXPECT_EQ(statusLog.back(), "Keys 1-3 change a row.");

  const support::PageReader s = page();
  struct Text {
    const char* text;
    int colour, x, baseline;
  };
  // "1" is both a row number and a value; the colour tells them apart. Rows are 16 pixels apart,
  // so the third stands 32 below the first, as do its button and baseline.
  const Text texts[] = {
      {"Serial port", 0, 201, 139},    {"1", 0, 201, 157}, {"Baud rate", 0, 221, 157},
      {"9600", valueColour, 303, 157}, {"3", 0, 201, 189}, {"Stop bits", 0, 221, 189},
      {"1", valueColour, 303, 189},
  };
  for (const Text& t : texts) {
    const auto at = s.findText(t.text, t.colour);
    ASSERT_TRUE(at.has_value()) << t.text;
    // findText gives the top of the text, 7 pixels above its baseline.
    EXPECT_EQ(*at, (support::Point{t.x, t.baseline - 7})) << t.text;
  }
  EXPECT_EQ(s.at(250, 142), 0) << "the line under the title";
  EXPECT_EQ(s.at(250, 195), 0) << "the line above OK and Cancel";
  EXPECT_EQ(s.at(250, 196), 15);

  struct Button {
    int slot, x, y, width, height;
  };
  const Button buttons[] = {
      {form.rows[0].button, 374, 146, 63, 12},
      {form.rows[2].button, 374, 178, 63, 12},
      {form.okButton, 246, 200, 63, 16},
      {form.cancelButton, 329, 200, 63, 16},
  };
  for (const Button& b : buttons) {
    SCOPED_TRACE(b.slot);
    ASSERT_GE(b.slot, 0);
    const PushButton& p = input.buttons[b.slot];
    EXPECT_EQ(p.x, b.x);
    EXPECT_EQ(p.y, b.y);
    EXPECT_EQ(p.width, b.width);
    EXPECT_EQ(p.height, b.height);
  }

  // No program is running, so the key goes straight into the keyboard and one poll takes it. That
  // same poll closes the form and restores the status.
  machine().machine().keyboard().pushChar(27);
  EXPECT_EQ(pollSettingsForm(), formCancelled);
  EXPECT_EQ(statusLog.back(), "Desktop");
  EXPECT_EQ(popupDepth(), 0);
}

TEST_F(SettingsFormTest, DigitsAndRowButtonsRunTheRowsActions) {
  sim::Driver& d = runForms();
  d.key('4');
  d.key('0');
  EXPECT_TRUE(actions.empty()) << "only the digits of the rows act";
  d.key('3');
  EXPECT_TRUE(actions.empty()) << "a row without an action does nothing";

  d.key('2');
  EXPECT_EQ(actions, std::vector<int>{1});
  parkPointer();
  EXPECT_TRUE(page().showsText("Even", valueColour));
  EXPECT_FALSE(page().showsText("None", valueColour)) << "the old value is cleared";

  clickRowButton(0);
  EXPECT_EQ(actions, (std::vector<int>{1, 0}));
  EXPECT_TRUE(page().showsText("19200", valueColour));

  // An extended key's code is read as a character of its own.
  d.extendedKey('1');
  // Row 0 appears a second time although its value was already "19200": the action runs on every
  // request, not only when something changes.
  EXPECT_EQ(actions, (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(answers(), 0);
}

TEST_F(SettingsFormTest, OkAndCancelEndTheFormAndTheNextStartsEmpty) {
  struct Case {
    const char* what;
    std::function<void()> act;
    int expected;
  };
  const Case cases[] = {
      {"Enter", [this] { driver().key(13); }, formOk},
      {"Escape", [this] { driver().key(27); }, formCancelled},
      {"OK button", [this] { clickButton("OK"); }, formOk},
      {"Cancel button", [this] { clickButton("Cancel"); }, formCancelled},
  };
  runForms();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = answers();
    c.act();
    ASSERT_EQ(answers(), before + 1);
    EXPECT_EQ(result(), c.expected);
    // Already the next form, opened by the repeating program. Had the ended form left its rows
    // behind, there would be 6.
    EXPECT_EQ(form.rowCount, 3) << "the next form holds only its own rows";
    EXPECT_EQ(popupDepth(), 1);
  }
}

TEST_F(SettingsFormTest, AnActionOpensAChoiceListOverTheForm) {
  // Static, so that the lambdas can use both without capturing them.
  static const Items speeds{"2400", "4800", "9600", "19200"};
  static std::string chosen;
  sim::Driver& d = run([] {
    addFormRow("Baud rate", "9600", [](int row) {
      const int k = choiceList("Baud rate", speeds.rows, speeds.count, 10, 2);
      // A cancelled list gives -1, which is no index into the items; the row then keeps its value.
      if (k < 0) return;
      chosen = speeds.rows[k];
      setFormRowValue(row, chosen.c_str());
    });
    openSettingsForm("Serial port");
    int result = formUndecided;
    while ((result = pollSettingsForm()) == formUndecided) {
    }
    return result;
  });
  d.key('1');
  // The list lies over the form as a second popup, and the form's own poll waits until the list's
  // action returns.
  EXPECT_EQ(popupDepth(), 2);
  EXPECT_TRUE(listBox.open);
  const int before = ticks();
  d.advanceTicks(5);
  EXPECT_GE(ticks() - before, 4) << "the tick runs inside the list";

  // The list opened on item 2, "9600", so one down reaches item 3, "19200".
  d.extendedKey(downKey);
  d.key(13);
  EXPECT_EQ(popupDepth(), 1);
  EXPECT_FALSE(listBox.open);
  // The list had an OK button of its own; closing it must free that one and leave the form's.
  EXPECT_NE(button("OK"), nullptr) << "the form keeps its buttons";
  EXPECT_NE(button("Change"), nullptr);
  EXPECT_EQ(chosen, "19200");
  parkPointer();
  EXPECT_TRUE(page().showsText("19200", valueColour));

  const int formTicks = ticks();
  d.advanceTicks(5);
  EXPECT_GE(ticks() - formTicks, 4) << "the tick runs while the form polls";
  d.key(13);
  EXPECT_EQ(result(), formOk);
  EXPECT_EQ(popupDepth(), 0);
}

// Rows carry what their actions need; once the caller's frame is unwound
// from inside the form, the rows stay as drawn but act no more.
TEST_F(SettingsFormTest, ActionsCarryTheirContextAndEndWithTheCallersScope) {
  parkPointerDirectly();
  struct Unwound {};
  // Declared outside the try block, so it can still be read after the unwinding. offset ends with
  // the block, and an action run later would reach a variable that no longer exists.
  std::vector<int> calls;
  try {
    const FormActionsScope scope;
    int offset = 10;
    addFormRow("Baud rate", "9600", [&calls, &offset](int row) { calls.push_back(row + offset); });
    addFormRow("Parity", "None", [&calls, &offset](int row) { calls.push_back(row + offset); });
    openSettingsForm("Serial port");
    EXPECT_TRUE(formInUse());
    machine().machine().keyboard().pushChar('2');
    ASSERT_EQ(pollSettingsForm(), formUndecided);
    // The actions hold offset by reference: key 2 gave 1 + 10 = 11, and key 1 now gives 0 + 20 =
    // 20.
    offset = 20;
    machine().machine().keyboard().pushChar('1');
    ASSERT_EQ(pollSettingsForm(), formUndecided);
    throw Unwound{};
  } catch (const Unwound&) {
  }
  EXPECT_EQ(calls, (std::vector<int>{11, 20}));
  EXPECT_TRUE(form.open);
  EXPECT_EQ(form.rowCount, 2);
  // The scope has ended and taken the actions with it, but the form is still open: the key is
  // accepted, the poll stays undecided and nothing is called.
  machine().machine().keyboard().pushChar('1');
  EXPECT_EQ(pollSettingsForm(), formUndecided);
  EXPECT_EQ(calls.size(), 2u) << "no action outlives its caller";

  machine().machine().keyboard().pushChar(27);
  EXPECT_EQ(pollSettingsForm(), formCancelled);
  EXPECT_FALSE(formInUse());
}

TEST_F(SettingsFormTest, LongLabelsNarrowTheLabelColumn) {
  parkPointerDirectly();
  // 60 characters of label and 20 of value would need 803 pixels.
  const std::string label(60, 'L');
  // The texts take 480 + 160 pixels and the rest of the box 163, the same 163 as in the small
  // form's 72 + 32 + 163 = 267.
  addFormRow(label.c_str(), "VVVVVVVVVVVVVVVVVVVV", nullptr);
  openSettingsForm("Long");
  EXPECT_EQ(form.frame.width(), pc::getmaxx() - 6);
  EXPECT_EQ(form.frame.x1, 3);
  // With the full label column the values would start at 528 and end past the screen's right edge
  // at 639; from 370 they fit whole.
  EXPECT_EQ(form.valueX, 38 + 480 - 158 + 10) << "the label column loses what the box lacks";
  EXPECT_TRUE(page().showsText("VVVVVVVVVVVVVVVVVVVV", valueColour));
  machine().machine().keyboard().pushChar(13);
  EXPECT_EQ(pollSettingsForm(), formOk);
}

// The form is compared while still open, with the starting values set by the fixture and the
// pointer out of the picture.
TEST_F(SettingsFormTest, FormLooksRight) {
  runForms();
  parkPointer();
  EXPECT_TRUE(matchesReference(machine().machine().graphics(), 0, "settingsForm"));
}

}  // namespace
}  // namespace ui::dialogTest
