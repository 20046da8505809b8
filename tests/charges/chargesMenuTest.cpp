/*
 * Runs each entry of the charges menu as a user would, by keys on a simulated machine, and checks
 * settings, screen, printers, files and the serial line afterwards. Tests call start first;
 * printers of their own and serial peers are attached before it. The entries for line charge,
 * reset and report start disabled, so tests that need them call enableFetchedEntries instead of
 * fetching a configuration. Expected reports are built by reportNow from the program's own image
 * and settings, so these tests check where a report goes, not its layout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "charges/charges.h"
#include "chargesConsole.h"
#include "config/exchangeImage.h"
#include "pc/dos.h"
#include "session/session.h"
#include "ui/dialogs/listBox.h"
#include "ui/dialogs/settingsForm.h"
#include "ui/windows/popupArea.h"
#include "ui/windows/windowManager.h"

namespace chargestest {
namespace {

// The report the console builds now for `line`, as the standard printer
// device and the ports receive it.
std::string reportNow(ChargesConsole& run, int line = charges::allLines) {
  // The title carries the time to the minute, so this matches a printed report only when both are
  // built within the same minute.
  return charges::chargeReportText(run.program().image, run.settings(), line, pc::localDateTime());
}

// Clears the cost entry's prefilled text and types `text` into it.
void typeCost(ChargesConsole& run, const std::string& text) {
  run.runEntry('C');
  // A failure here returns from the helper, not from the test that called it.
  ASSERT_TRUE(ui::popupOpen()) << "no cost prompt";
  // The entry takes six characters at most, so eight backspaces empty it whatever it held.
  for (int i = 0; i < 8; ++i) run.user().key(backspace);
  run.user().typeText(text);
  run.user().key(enter);
}

TEST(ChargesMenu, EntriesAsBuilt) {
  ChargesConsole run;
  run.start();
  const charges::ChargesMenu& c = run.program().chargesMenu;
  EXPECT_EQ(run.entryText(c.costEntry), "Cost per unit 0.12");
  EXPECT_EQ(run.entryText(c.currencyEntry), "Currency EUR");
  EXPECT_GE(c.headingEntry, 0);
  EXPECT_GE(c.countersEntry, 0);
  // Enabled only once a whole configuration has come from the exchange.
  for (int id : {c.lineChargeEntry, c.resetEntry, c.reportEntry}) {
    // entry() gives null for an id that is not in the table, and the next line dereferences it.
    ASSERT_NE(run.entry(id), nullptr);
    EXPECT_FALSE(run.entry(id)->enabled()) << run.entryText(id);
  }
}

TEST(ChargesMenu, CostEntryShowsTheCostTyped) {
  ChargesConsole run;
  run.start();
  const int entry = run.program().chargesMenu.costEntry;
  struct Case {
    std::string typed;
    float cost;
    std::string label;
  };
  // The rows run in order on one console and build on each other: "." leaves the 3 of the row
  // before. With 0.005 the setting keeps the full value although the label shows 0, and the
  // seventh digit of 1234567 is dropped.
  const Case cases[] = {
      {"1.5", 1.5f, "Cost per unit 1.50"},
      {"3", 3.0f, "Cost per unit 3"},
      {".", 3.0f, "Cost per unit 3"},  // no number: the cost stays
      {"0.005", 0.005f, "Cost per unit 0"},
      {"1234567", 123456.0f, "Cost per unit 123456"},  // six characters at most
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    typeCost(run, c.typed);
    EXPECT_FALSE(ui::popupOpen());
    EXPECT_FLOAT_EQ(run.settings().costPerUnit, c.cost);
    EXPECT_EQ(run.entryText(entry), c.label);
  }
  // Escape keeps the cost.
  run.runEntry('C');
  // Typed but not confirmed, so the 123456 left by the last row must still stand.
  run.user().typeText("9");
  run.user().key(escape);
  EXPECT_EQ(run.entryText(entry), "Cost per unit 123456");
}

TEST(ChargesMenu, CurrencyAndHeading) {
  ChargesConsole run;
  run.start();
  run.runEntry('u');
  ASSERT_TRUE(run.shows("Currency:"));
  // One backspace for each letter of the prefilled EUR.
  for (int i = 0; i < 3; ++i) run.user().key(backspace);
  run.user().typeText("Dollars and cents");  // 12 characters at most
  run.user().key(enter);
  // The cut after twelve characters leaves the blank after "and" in place, both in the setting and
  // in the menu label.
  EXPECT_STREQ(run.settings().currencyText.data(), "Dollars and ");
  EXPECT_EQ(run.entryText(run.program().chargesMenu.currencyEntry), "Currency Dollars and ");

  const lineGrid::LineGrid& s = run.program().lineGrid;
  run.runEntry('H');
  ASSERT_TRUE(ui::popupOpen()) << "no heading prompt";
  // The two windows are closed while the heading is typed.
  EXPECT_EQ(ui::windowTable()[s.charges.window].open, 0);
  EXPECT_EQ(ui::windowTable()[s.configuration.window].open, 0);
  run.user().typeText("Office\\Second floor");
  run.user().key(enter);
  EXPECT_STREQ(run.settings().reportHeading.data(), "Office\\Second floor");
  // Confirming the heading brings back both windows that were open before the prompt.
  EXPECT_NE(ui::windowTable()[s.charges.window].open, 0);
  EXPECT_NE(ui::windowTable()[s.configuration.window].open, 0);
}

TEST(ChargesMenu, DestinationListHasARowPerPrinterPort) {
  for (int printers : {0, 1, 4}) {
    SCOPED_TRACE(printers);
    ChargesConsole run;
    run.start(printers);
    run.enableFetchedEntries();
    run.runEntry('P');
    ASSERT_TRUE(run.program().toolkit.settingsForm.open) << "no report form";
    EXPECT_STREQ(run.program().toolkit.settingsForm.rows[1].value, "Printer (PRN)");
    // The digit picks a row of the form, counted from 1, so this is rows[1], the destination.
    run.user().key('2');
    ASSERT_TRUE(run.program().toolkit.listBox.open) << "no destination list";
    // Text file and PRN are there without any port; the ports follow. With four printers the list
    // has six rows and LPT4 is items[5].
    EXPECT_EQ(run.program().toolkit.listBox.count, 2 + printers);
    EXPECT_STREQ(run.program().toolkit.listBox.items[0], "Text file");
    EXPECT_STREQ(run.program().toolkit.listBox.items[1], "Printer (PRN)");
    if (printers > 0) {
      EXPECT_EQ(std::string(run.program().toolkit.listBox.items[1 + printers]),
                "Printer port LPT" + std::to_string(printers));
    }
    // The first Escape closes the list, the second the form beneath it.
    run.user().key(escape);
    run.user().key(escape);
    EXPECT_FALSE(ui::popupOpen());
  }
}

// A printer on LPT2 alone: the list offers LPT1 and LPT2, the report reaches
// the printer on LPT2, and LPT1, a port without a cable, does not answer.
TEST(ChargesMenu, APrinterOnLpt2AloneCanBeChosen) {
  ChargesConsole run;
  // Attached before the start and on the second port only, which start(printers) cannot do, as it
  // fills the ports from LPT1 up.
  run.machine().attachPrinter(2);
  run.start();
  run.enableFetchedEntries();
  run.runEntry('P');
  run.user().key('2');
  ASSERT_TRUE(run.program().toolkit.listBox.open) << "no destination list";
  ASSERT_EQ(run.program().toolkit.listBox.count, 4);
  EXPECT_STREQ(run.program().toolkit.listBox.items[2], "Printer port LPT1");
  EXPECT_STREQ(run.program().toolkit.listBox.items[3], "Printer port LPT2");
  // The list opens on the destination in force, here PRN in row 1, so two steps down reach row 3,
  // LPT2.
  run.user().extendedKey(down);
  run.user().extendedKey(down);
  run.user().key(enter);
  EXPECT_STREQ(run.program().toolkit.settingsForm.rows[1].value, "Printer port LPT2");
  run.user().key(enter);
  EXPECT_FALSE(ui::popupOpen());
  // A form feed follows the report and ejects the page.
  EXPECT_EQ(run.machine().printer(2)->printed(), reportNow(run) + "\f");

  run.runEntry('P');
  run.user().key('2');
  // The list now opens on LPT2, the destination of the report before, and one step up is LPT1.
  run.user().extendedKey(up);
  run.user().key(enter);
  EXPECT_STREQ(run.program().toolkit.settingsForm.rows[1].value, "Printer port LPT1");
  run.user().key(enter);
  EXPECT_TRUE(run.shows("The printer does not answer, or reports an error."));
  run.user().key(enter);
  EXPECT_FALSE(ui::popupOpen());
}

TEST(ChargesMenu, CancelledFormKeepsTheDestinationChosen) {
  ChargesConsole run;
  run.start(1);
  run.enableFetchedEntries();
  run.runEntry('P');
  run.user().key('2');
  run.user().extendedKey(down);  // from the printer device to LPT1
  run.user().key(enter);
  EXPECT_STREQ(run.program().toolkit.settingsForm.rows[1].value, "Printer port LPT1");
  run.user().key(escape);
  EXPECT_FALSE(ui::popupOpen());
  // Destinations are numbered like the rows of the list, so 2 is LPT1. Choosing it in the list
  // stores it at once, and cancelling the form does not take it back.
  EXPECT_EQ(run.settings().reportDestination, 2);
  EXPECT_EQ(run.machine().printer(1)->printed(), "") << "a cancelled form printed";

  run.runEntry('P');
  EXPECT_STREQ(run.program().toolkit.settingsForm.rows[1].value, "Printer port LPT1");
  run.user().key(enter);
  EXPECT_EQ(run.machine().printer(1)->printed(), reportNow(run) + "\f");
}

TEST(ChargesMenu, ReportToTheStandardPrinterDevice) {
  ChargesConsole run;
  run.start();
  run.enableFetchedEntries();
  // A count above 32767 would come out negative if it were treated as a signed 16-bit value.
  run.program().image.setChargeCounter(0, 40000);
  run.runEntry('P');
  EXPECT_STREQ(run.program().toolkit.settingsForm.rows[0].value, "All lines");
  run.user().key(enter);
  EXPECT_FALSE(ui::popupOpen());
  const std::string printed = run.machine().printerStreamText();
  EXPECT_EQ(printed, reportNow(run) + "\f");
  EXPECT_NE(printed.find("40000"), std::string::npos);
  // The whole report goes out with a single flush.
  EXPECT_EQ(run.machine().printerStream().flushes(), 1);

  // A device that takes nothing is reported rather than passed over.
  run.machine().printerStream().setFailing(true);
  run.runEntry('P');
  run.user().key(enter);
  EXPECT_TRUE(run.shows("The printer does not answer, or reports an error."));
  run.user().key(enter);
  EXPECT_FALSE(ui::popupOpen());
}

TEST(ChargesMenu, ReportToAFileInTheCurrentDirectory) {
  ChargesConsole run;
  run.start();
  run.enableFetchedEntries();
  run.machine().makeDirectory("WORK");
  // The file name typed below has no path, so the file must land in this directory.
  run.machine().machine().dos().changeDirectory("C:\\WORK");
  run.settings().reportDestination = charges::destination::file;
  run.runEntry('P');
  run.user().key(enter);
  ASSERT_TRUE(ui::popupOpen()) << "no file name prompt";
  run.user().typeText("CHARGES.TXT");
  run.user().key(enter);
  EXPECT_FALSE(ui::popupOpen());
  std::string expected;
  // The file is written in text mode, which turns each LF into CR LF. The report's own CR LF pairs
  // therefore end up as CR CR LF.
  for (char c : reportNow(run)) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(run.machine().readFile("WORK\\CHARGES.TXT"), expected);
  EXPECT_NE(expected.find("\r\r\n"), std::string::npos);
  EXPECT_EQ(run.machine().printerStreamText(), "");

  // A name that cannot be written, and a disk that fills up, are reported.
  for (const char* name : {"NODIR\\X.TXT", "FULL.TXT"}) {
    SCOPED_TRACE(name);
    // With 100 bytes free the report does not fit, so FULL.TXT fails while it is being written.
    // The other name has room enough but points into a directory that does not exist.
    run.machine().drive().setDiskSpace(std::string(name) == "FULL.TXT" ? 100 : 1000000);
    run.runEntry('P');
    run.user().key(enter);
    run.user().typeText(name);
    run.user().key(enter);
    ASSERT_TRUE(run.shows("The file cannot be opened."));
    run.user().key(enter);
    EXPECT_FALSE(ui::popupOpen());
    // A report that was only partly written must not stay behind on the disk.
    EXPECT_FALSE(run.machine().fileExists(std::string("WORK\\") + name));
  }
}

TEST(ChargesMenu, PrinterPortFaultsStopTheReport) {
  struct Case {
    const char* what;
    int goodBytes;
    std::uint8_t fault;
    const char* message;
  };
  const Case cases[] = {
      {"time-out", 10, FailingPrinter::ready | pc::Bios::PRN_TIMEOUT,
       "The printer does not answer, or reports an error."},
      {"I/O error", 0, FailingPrinter::ready | pc::Bios::PRN_IO_ERROR,
       "The printer does not answer, or reports an error."},
      {"out of paper", 100, FailingPrinter::ready | pc::Bios::PRN_OUT_OF_PAPER,
       "The printer is out of paper."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChargesConsole run;
    auto printer = std::make_unique<FailingPrinter>(c.goodBytes, c.fault);
    // The machine takes over the printer in the next step; this reference is how the test still
    // reads it.
    FailingPrinter& port = *printer;
    run.machine().machine().attachPrinter(2, std::move(printer));
    // A working printer on LPT1, to show that a fault on LPT2 does not send the report there
    // instead.
    run.machine().attachPrinter(1);
    run.start();
    run.enableFetchedEntries();
    run.settings().reportDestination = 3;  // LPT2
    run.runEntry('P');
    run.user().key(enter);
    ASSERT_TRUE(run.shows(c.message));
    run.user().key(enter);
    EXPECT_FALSE(ui::popupOpen());
    // The character that brought the fault was the last one; the page is
    // still ejected.
    EXPECT_EQ(port.printed, reportNow(run).substr(0, c.goodBytes + 1) + "\f");
    EXPECT_EQ(port.initialisations, 1);
    EXPECT_EQ(run.machine().printer(1)->printed(), "");
  }
}

TEST(ChargesMenu, AFaultOnTheLastCharacterIsReported) {
  ChargesConsole run;
  // The number of good bytes is not known yet, as the report can be built only once the console
  // runs; it is set further down.
  auto printer = std::make_unique<FailingPrinter>(0, FailingPrinter::ready | pc::Bios::PRN_IO_ERROR);
  FailingPrinter& port = *printer;
  run.machine().machine().attachPrinter(1, std::move(printer));
  run.start();
  run.enableFetchedEntries();
  const std::string report = reportNow(run);
  // One less than the length, so that the last character of the report is the first to bring the
  // fault. A check made only before the next character would miss it.
  port.goodBytes = static_cast<int>(report.size()) - 1;
  run.settings().reportDestination = 2;
  run.runEntry('P');
  run.user().key(enter);
  EXPECT_TRUE(run.shows("The printer does not answer, or reports an error."));
  run.user().key(enter);
  EXPECT_EQ(port.printed, report + "\f");
}

TEST(ChargesMenu, FetchCountersAsksTheExchangeForTheCountersOnly) {
  ChargesConsole run;
  sim::SerialPeer& line = run.machine().attachSerial(1);
  run.start();
  const lineGrid::LineGrid& s = run.program().lineGrid;
  // Closed first, so that finding it open below shows that the entry opened it.
  ui::closeWindow(s.charges.window);
  run.runEntry('F');
  EXPECT_TRUE(run.program().session.countersOnly);
  EXPECT_NE(ui::windowTable()[s.charges.window].open, 0);
  // Gives the program time to put the request on the line.
  run.user().advanceMs(50);
  const std::vector<std::uint8_t> sent = line.takeSent();
  ASSERT_GE(sent.size(), 2u);
  // The low three bits of a packet's first byte hold the number of payload bytes in it.
  EXPECT_EQ(sent[0] & 0x07, 1) << "one payload byte";
  EXPECT_EQ(sent[1], 6) << "command 6";
}

TEST(ChargesMenu, LineChargeIsShownOnTheNextTick) {
  ChargesConsole run;
  run.start();
  run.enableFetchedEntries();
  run.program().image.setChargeCounter(0, 7);
  run.runEntry('S');
  ASSERT_TRUE(run.program().toolkit.listBox.open) << "no line list";
  run.user().key(enter);  // the first line in use, 21
  // The sentence is not shown by the key itself but on a later tick; until then the line waits in
  // pendingLine.
  run.user().advanceTicks(2);
  EXPECT_TRUE(run.shows("Line 21: 7 units, cost 0.84 EUR"));
  run.user().key(enter);
  EXPECT_FALSE(ui::popupOpen());
  // No line is waiting any more, so the sentence does not come up again.
  EXPECT_EQ(run.program().lineGrid.charges.pendingLine, -1);
}

// The payload of the messages a line carried, one per message.
std::vector<std::vector<std::uint8_t>> messagesOn(sim::SerialPeer& line) {
  // Starts with one empty message to fill. Every packet that ends a message opens the next, so the
  // last element is empty or unfinished and is dropped at the end.
  std::vector<std::vector<std::uint8_t>> messages(1);
  const std::vector<std::uint8_t> bytes = line.takeSent();
  // Packets are four bytes: a first byte with the payload length in its low three bits and bit 7
  // set on the last packet of a message, then three bytes of room. 0x81 6 0 0 is the whole message
  // {6}. A trailing piece shorter than a packet is ignored.
  for (std::size_t p = 0; p + 4 <= bytes.size(); p += 4) {
    messages.back().insert(messages.back().end(), bytes.begin() + p + 1,
                           bytes.begin() + p + 1 + (bytes[p] & 0x07));
    if (bytes[p] & 0x80) messages.emplace_back();
  }
  messages.pop_back();
  return messages;
}

// Answers the counters request as the exchange does, with 64 counters of 0
// (reply 21), so that the line is open.
void answerCounters(sim::SerialPeer& line) {
  // The packet being collected lives in the callback itself and survives from byte to byte. The
  // peer is held by reference and must outlive the callback.
  line.onTransmit([&line, packet = std::vector<std::uint8_t>()](std::uint8_t byte) mutable {
    packet.push_back(byte);
    if (packet.size() < 4) return;
    const bool countersRequest = packet[0] == 0x81 && packet[1] == 6;
    packet.clear();
    if (!countersRequest) return;
    // 21 and the 128 counter bytes: 43 packets of three bytes each.
    std::vector<std::uint8_t> reply{0x03, 21, 0, 0};
    // 41 packets here, with the one before and the one after, make the 43. Only the last has bit 7
    // set, which ends the message.
    for (int p = 1; p < 42; ++p) reply.insert(reply.end(), {0x03, 0, 0, 0});
    reply.insert(reply.end(), {0x83, 0, 0, 0});
    line.send(reply);
  });
}

// Each row starts a fresh console, opens the line with a counters fetch, gives all counters known
// values, runs the reset with the row's keys, and then checks both the image and the messages sent
// to the exchange.
TEST(ChargesMenu, ResetZeroesTheCountersChosen) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> keys;  // in the line list
    std::vector<int> zeroed;         // lineIndexes
  };
  std::vector<int> all;
  for (int i = 0; i < config::lineCount; ++i) all.push_back(i);
  const Case cases[] = {
      {"line 21 (the second row)", {down, enter}, {0}},
      {"line 23", {down, down, down, enter}, {2}},
      // Every counter, also those of lines not in use.
      {"all lines", {enter}, all},
      {"cancelled", {escape}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChargesConsole run;
    sim::SerialPeer& line = run.machine().attachSerial(1);
    run.start();
    run.enableFetchedEntries();
    // Fetching the counters opens the line.
    answerCounters(line);
    // The answer must be set up before the request goes out, or nothing would reply to it.
    run.runEntry('F');
    run.user().advanceTicks(20);
    ASSERT_FALSE(ui::popupOpen()) << "the counters did not come";
    // Throws away what the fetch sent, so that only messages of the reset are counted later.
    line.takeSent();

    config::ExchangeImage& image = run.program().image;
    // Set after the fetch, whose reply would overwrite them with 0. The values 100 to 163 are all
    // different and none is 0, so a wrong line or a missed reset shows.
    for (int i = 0; i < config::lineCount; ++i)
      image.setChargeCounter(i, static_cast<std::uint16_t>(100 + i));
    const lineGrid::LineGrid& s = run.program().lineGrid;
    // Puts the other window in front, so that the check for the charges window below can fail.
    ui::activateWindow(s.configuration.window);
    run.runEntry('R');
    ASSERT_TRUE(run.program().toolkit.listBox.open) << "no line list";
    EXPECT_STREQ(run.program().toolkit.listBox.items[0], "All lines");
    for (std::uint8_t k : c.keys) k == down ? run.user().extendedKey(k) : run.user().key(k);
    for (int i = 0; i < config::lineCount; ++i) {
      const bool zeroed = std::find(c.zeroed.begin(), c.zeroed.end(), i) != c.zeroed.end();
      EXPECT_EQ(image.chargeCounter(i), zeroed ? 0 : 100 + i) << "lineIndex " << i;
    }
    // Chosen or not, the charges window comes to the front.
    EXPECT_EQ(ui::activeWindow(), s.charges.window);

    run.user().advanceMs(500);
    const auto messages = messagesOn(line);
    if (c.zeroed.empty()) {
      EXPECT_TRUE(messages.empty()) << "a cancelled reset sent counters";
      continue;
    }
    ASSERT_EQ(messages.size(), 2u);
    // One command byte and 64 counters of two bytes. All counters are sent, even when only one
    // line was reset.
    ASSERT_EQ(messages[0].size(), 129u);
    EXPECT_EQ(messages[0][0], 5);
    for (int i = 0; i < config::lineCount; ++i) {
      // Low byte first: counter 1 stands in bytes 3 and 4, and its 101 is sent as 101, 0.
      EXPECT_EQ(messages[0][1 + 2 * i] | messages[0][2 + 2 * i] << 8, image.chargeCounter(i)) << i;
    }
    // A second message with the single byte 1 follows the counters.
    EXPECT_EQ(messages[1], std::vector<std::uint8_t>{1});
  }
}

TEST(ChargesMenu, ReportOfOneLineChosenInTheForm) {
  ChargesConsole run;
  run.start();
  run.enableFetchedEntries();
  run.program().image.setChargeCounter(1, 4);
  run.settings().costPerUnit = 0.5f;
  run.runEntry('P');
  // Row 1 of the form is the choice of lines, rows[0].
  run.user().key('1');
  ASSERT_TRUE(run.program().toolkit.listBox.open) << "no line list";
  run.user().extendedKey(down);
  run.user().extendedKey(down);  // line 22
  run.user().key(enter);
  EXPECT_STREQ(run.program().toolkit.settingsForm.rows[0].value, "Line 22");
  run.user().key(enter);
  EXPECT_EQ(run.settings().reportLine, 1);
  const std::string printed = run.machine().printerStreamText();
  EXPECT_EQ(printed, reportNow(run, 1) + "\f");
  // 4 x 0.5 is the whole number 2, printed without decimals, and the form feed comes straight
  // after the sentence.
  EXPECT_NE(printed.find("Line 22: 4 units, cost 2 EUR\f"), std::string::npos) << printed;
}

}  // namespace
}  // namespace chargestest
