/*
 * Checks saving an exchange configuration to a .IC file and loading it back, including old-form
 * files, files of another model or version, and failures on the way. The fixture joins a simulated
 * DOS drive, an exchange image filled with a byte pattern and a screen that answers from a script.
 * A case sets the answers, calls load or save, then compares the result code, the screen's log,
 * the files on the drive and the image. Both helpers clear the log first, so a log holds the calls
 * of one operation in their order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/exchangeImage.h"
#include "link/link.h"
#include "pc/dos.h"
#include "session/configurationFile.h"
#include "session/session.h"
#include "sim/testMachine.h"
#include "text/textTable.h"

namespace session {
namespace {

namespace fs = std::filesystem;
using config::headerSize;
using config::recordSize;
using config::recordsOffset;

// A screen that answers from a script and writes down what it was asked to
// show, one line per call: "status <6>", "close", "message <7>".
class ScriptedScreen : public SessionScreen {
 public:
  std::vector<std::string> log;
  // Empty stands for a cancelled prompt, which is not the same as an empty name typed in: the
  // first gives SaveResult::cancelled, the second cannotCreate.
  std::optional<std::string> typedName;
  std::optional<std::string> chosenFile;
  bool answerYes = true;
  // Stays at -1 until askText is called, so a prompt that never came cannot pass for one with a
  // valid length.
  int askedLength = -1;
  // The windows marked changed, as the console's line grids keep them.
  bool redrawConfiguration = false;
  bool redrawCharges = false;

  void openStatus(const std::string& text) override { log.push_back("status " + text); }
  void updateStatus(const std::string& text) override { log.push_back("update " + text); }
  void closeStatus() override { log.push_back("close"); }
  void message(const std::string& text) override { log.push_back("message " + text); }
  void message3(const std::string& a, const std::string& b, const std::string& c) override {
    log.push_back("message3 " + a + "|" + b + "|" + c);
  }
  bool confirm(const std::string& question) override {
    log.push_back("confirm " + question);
    return answerYes;
  }
  // This call and the other empty ones leave no trace in the log, so the cases neither demand nor
  // forbid them.
  void setEntryEnabled(Entry, bool) override {}
  void applyModeRules() override { log.push_back("modes"); }
  void showExchangeInfo() override { log.push_back("info"); }
  void refreshWindow(Window) override {}
  void openWindow(Window) override {}
  // Marks are kept as flags instead of log lines, so the cases check that a window was marked but
  // not when. Any window other than the configuration counts as the charges window.
  void markChanged(Window window) override {
    (window == Window::configuration ? redrawConfiguration : redrawCharges) = true;
  }
  void runRequests() override {}
  void redrawChanged() override {}
  std::optional<std::string> askText(const std::string& prompt, int maxLength) override {
    log.push_back("ask " + prompt);
    askedLength = maxLength;
    return typedName;
  }
  std::optional<std::string> chooseFile(const std::string& title, const std::string& extension) override {
    log.push_back("choose " + title + " " + extension);
    return chosenFile;
  }
};

using Log = std::vector<std::string>;

// Built from the iterator range, so zero bytes within the contents are kept and do not end the
// string.
std::string bytesText(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// A session on a test machine whose program directory is the root of C:,
// with texts "<n>" and model names "M<n>", and an image of an 8-line type-1
// exchange whose every header and record byte is set, so that a byte taken
// from the wrong place shows.
class ConfigurationFileTest : public testing::Test {
 protected:
  ConfigurationFileTest() {
    // Each text spells its own number, so a log line such as "message <7>" tells which text was
    // shown.
    for (int n : {1, 2, 3, 4, 5, 6, 7, 207, 208, 209, 210, 211, 235, 258})
      texts.set(text::Category::text, n, '<' + std::to_string(n) + ">");
    for (int n = 120; n <= 128; ++n) texts.set(text::Category::text, n, 'M' + std::to_string(n));
    texts.makeCurrent();
    session.screen = &screen;
    session.programDirectory = "C:\\";
    fillImage(0x10);
  }

  // Every byte of the header and records from `seed` up; the model is set
  // by setModel afterwards.
  void fillImage(std::uint8_t seed) {
    auto bytes = image.bytes();
    // The step of 7 is odd, so 256 bytes in a row all differ: from seed 0x10 they run 0x10, 0x17,
    // 0x1E and so on. A copy shifted by a few bytes therefore cannot match.
    for (std::size_t i = 0; i < configurationFileSize; ++i)
      bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    // The pattern could leave a 5 as some record's line kind, and a file with that kind may be
    // refused for its version. A fixed 1 keeps that rule out of the cases that do not test it.
    for (int i = 0; i < config::lineCount; ++i) image.record(i).setLineKind(1);
    // Has to follow the fill, which overwrites the model bytes as well. The result is type 1, no
    // cards, 8 lines.
    setModel(image.bytes().data(), 1, 0, 8);
    // The counter lies outside the bytes that are filled and compared, so a case can change it
    // without disturbing imageBytes.
    image.setChargeCounter(3, 0x1234);
  }

  // Takes a bare pointer because the model sits at the same offsets in the image, in a current
  // file and in an old-form file.
  static void setModel(std::uint8_t* bytes, int type, int cards, int lines) {
    bytes[config::header::exchangeType] = static_cast<std::uint8_t>(type);
    bytes[config::header::cardCount] = static_cast<std::uint8_t>(cards);
    bytes[config::header::lineCount] = static_cast<std::uint8_t>(lines);
  }

  // Copies only the part of the image that a configuration file holds, so it can be compared
  // directly with a file's contents.
  std::vector<std::uint8_t> imageBytes() const {
    const auto b = image.bytes();
    return {b.begin(), b.begin() + configurationFileSize};
  }

  // A current-form file written as another program would have written it.
  std::vector<std::uint8_t> writeCurrentFile(const std::string& name, int type, int cards, int lines,
                                             std::uint8_t seed = 0x40) {
    std::vector<std::uint8_t> bytes(configurationFileSize);
    // Steps by 3 where the image steps by 7, so contents taken from the file cannot be mistaken
    // for those already in the image.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 3);
    for (int i = 0; i < config::lineCount; ++i)
      bytes[recordsOffset + i * recordSize + config::record::lineKind] = 2;
    setModel(bytes.data(), type, cards, lines);
    tm.writeFile(name, bytesText(bytes));
    return bytes;
  }

  std::vector<std::uint8_t> fileBytes(const std::string& name) const {
    const std::string content = tm.readFile(name);
    return {content.begin(), content.end()};
  }

  // Host names in the root of C:, sorted.
  std::vector<std::string> hostNames() const {
    // Looks at the host directory itself, so the exact spelling of a name shows, and so does a
    // temporary file left behind.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(tm.root()))
      names.push_back(entry.path().filename().string());
    // The iterator gives entries in no fixed order, so they are sorted before a comparison.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Runs one load with the file dialog answering `path`; no value means that nothing was chosen.
  // The answer to the confirm question comes from screen.answerYes, which a case sets itself.
  LoadResult load(std::optional<std::string> path) {
    screen.log.clear();
    screen.chosenFile = std::move(path);
    return loadConfiguration(session);
  }

  // Runs one save with `name` typed at the prompt. It is given without the extension, which saving
  // adds.
  SaveResult save(std::optional<std::string> name) {
    screen.log.clear();
    screen.typedName = std::move(name);
    return saveConfiguration(session);
  }

  sim::TestMachine tm;
  text::TextTable texts;
  config::ExchangeImage image;
  serial::Link link;
  // Built from the image and the link, so both must be declared above it.
  Session session{image, link};
  // Comes after the session, which gets its pointer only in the constructor's body, when the
  // members have all been built.
  ScriptedScreen screen;
};

TEST_F(ConfigurationFileTest, SavedFileLoadsBackByteForByte) {
  const std::vector<std::uint8_t> saved = imageBytes();
  ASSERT_EQ(save("Round"), SaveResult::saved);
  EXPECT_EQ(screen.log, (Log{"ask <5>", "status <6>", "close"}));
  EXPECT_EQ(screen.askedLength, 8);
  // The file carries the name as typed, beside the program, without counters.
  EXPECT_EQ(hostNames(), (std::vector<std::string>{"Round.IC"}));
  EXPECT_EQ(fileBytes("Round.IC"), saved);
  EXPECT_FALSE(image.modified) << "saving leaves the modified flag alone";

  // Replaces the whole pattern, so the bytes compared after the load can only have come from the
  // file.
  fillImage(0x99);
  // Unsaved changes are what makes the load ask "<235>" first; the cases with the flag off go
  // straight to the file dialog.
  image.modified = true;
  image.setChargeCounter(3, 0x4321);
  // The file was saved as Round.IC; DOS names ignore case, so the upper-case path finds it.
  ASSERT_EQ(load("C:\\ROUND.IC"), LoadResult::loaded);
  EXPECT_EQ(screen.log, (Log{"confirm <235>", "choose <1> .IC", "status <2>", "close", "info", "modes"}));
  EXPECT_EQ(imageBytes(), saved);
  EXPECT_EQ(image.chargeCounter(3), 0x4321) << "a configuration file holds no counters";
  EXPECT_FALSE(image.modified);
  EXPECT_TRUE(screen.redrawConfiguration);
  EXPECT_TRUE(screen.redrawCharges);
}

TEST_F(ConfigurationFileTest, OldFileIsConvertedRewrittenAndThenReadDirectly) {
  std::vector<std::uint8_t> old(oldConfigurationFileSize);
  for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<std::uint8_t>(0x80 + i * 5);
  setModel(old.data(), 1, 0, 3);
  tm.writeFile("OLD.IC", bytesText(old));
  // The image before the load is kept because conversion takes from it the reserved bytes that the
  // old form does not have.
  const std::vector<std::uint8_t> before = imageBytes();

  ASSERT_EQ(load("C:\\OLD.IC"), LoadResult::converted);
  // Three stages show here: converting (<258>), writing the file in the current form (<6>) and
  // loading it (<2>).
  EXPECT_EQ(screen.log, (Log{"choose <1> .IC", "status <258>", "close", "status <6>", "close", "status <2>",
                             "close", "info", "modes"}));
  const std::vector<std::uint8_t> file = fileBytes("OLD.IC");
  ASSERT_EQ(file.size(), configurationFileSize);
  // The old header is 93 bytes long and is carried over unchanged; bytes 93 to 99 of the new one
  // are filled with defaults.
  EXPECT_TRUE(std::equal(old.begin(), old.begin() + 93, file.begin()));
  EXPECT_EQ(file[93], 0) << "special line";
  EXPECT_EQ(file[94], 49) << "language number, low byte";
  EXPECT_EQ(file[95], 0) << "language number, high byte";
  for (int i = 96; i < 100; ++i) EXPECT_EQ(file[i], 0) << "group mask byte " << i;
  for (int i = 100; i < 106; ++i) EXPECT_EQ(file[i], before[i]) << "reserved header byte " << i;
  for (int r = 0; r < config::lineCount; ++r) {
    const std::size_t at = recordsOffset + r * recordSize;
    // Old records are 17 bytes long and follow the 93-byte header directly, so record 2 starts at
    // 93 + 2 * 17 = 127. In the new file the same 17 bytes open a longer record.
    EXPECT_TRUE(std::equal(old.begin() + 93 + r * 17, old.begin() + 93 + (r + 1) * 17, file.begin() + at))
        << "record " << r;
    EXPECT_EQ(file[at + 17], 0) << "switchB of record " << r;
    // As with the header, reserved bytes of a record keep what the image held.
    for (int b = 18; b < 21; ++b) EXPECT_EQ(file[at + b], before[at + b]) << "record " << r << " byte " << b;
  }
  EXPECT_EQ(imageBytes(), file);

  // The second load must find the file already in the current form, so no conversion status
  // appears. The new fill makes sure that the image really is replaced.
  fillImage(0x22);
  ASSERT_EQ(load("C:\\OLD.IC"), LoadResult::loaded);
  EXPECT_EQ(screen.log, (Log{"choose <1> .IC", "status <2>", "close", "info", "modes"}));
  EXPECT_EQ(imageBytes(), file);
}

TEST_F(ConfigurationFileTest, FilesOfAnotherModelAreRefusedAndLeaveTheImageAsItWas) {
  struct Case {
    int imageLines;
    int type, cards, lines;  // the file's model
    bool fits;
    const char* nameShown;  // after TEXT 209 when refused
  };
  // Models with 3 and 8 lines accept each other's files, while 16 lines, another type or another
  // number of cards is refused. The name shown is that of the file's model, not the image's: 16
  // lines give M122, 8 lines give M121, and type 2 has no name to show.
  const Case cases[] = {
      {8, 1, 0, 3, true, ""},       {3, 1, 0, 8, true, ""},       {8, 1, 0, 8, true, ""},
      {8, 1, 0, 16, false, "M122"}, {3, 1, 0, 16, false, "M122"}, {16, 1, 0, 8, false, "M121"},
      {8, 2, 0, 8, false, ""},      {8, 1, 4, 8, false, "M121"},
  };
  for (const Case& c : cases) {
    const std::string what = "image with " + std::to_string(c.imageLines) + " lines, file type " +
                             std::to_string(c.type) + " cards " + std::to_string(c.cards) + " lines " +
                             std::to_string(c.lines);
    // An accepted file has replaced the image in an earlier pass, so it is filled again. The line
    // count is set afterwards because fillImage puts it back to 8.
    fillImage(0x10);
    setModel(image.bytes().data(), 1, 0, c.imageLines);
    // Set in every pass so that both outcomes show: an accepted load clears the flag, a refused
    // one leaves it.
    image.modified = true;
    const std::vector<std::uint8_t> before = imageBytes();
    const std::vector<std::uint8_t> file = writeCurrentFile("MODEL.IC", c.type, c.cards, c.lines);

    const LoadResult result = load("C:\\MODEL.IC");
    if (c.fits) {
      EXPECT_EQ(result, LoadResult::loaded) << what;
      EXPECT_EQ(imageBytes(), file) << what;
      EXPECT_FALSE(image.modified) << what;
    } else {
      EXPECT_EQ(result, LoadResult::modelMismatch) << what;
      // The status window has opened and closed before the refusal, so the file was already being
      // dealt with; the image must be untouched even so.
      EXPECT_EQ(screen.log, (Log{"confirm <235>", "choose <1> .IC", "status <2>", "close",
                                 std::string("message3 <207>|<208>|<209>") + c.nameShown}))
          << what;
      EXPECT_EQ(imageBytes(), before) << what;
      EXPECT_TRUE(image.modified) << what;
    }
  }
}

TEST_F(ConfigurationFileTest, VersionOfTheConnectedExchangeDecides) {
  struct Case {
    bool offline;
    int fileMajor, fileMinor;
    bool kindFive;  // some record of the file has line kind 5
    LoadResult result;
  };
  // The image's version is 1.95. Online and with line kind 5 in the file, the cases sit on the
  // edges of the refused range: 1.1 and 1.91 are refused, 1.0 and 1.92 are loaded. Without kind 5,
  // or offline, 1.50 loads as well.
  const Case cases[] = {
      {false, 1, 91, true, LoadResult::versionMismatch}, {false, 1, 1, true, LoadResult::versionMismatch},
      {false, 1, 92, true, LoadResult::loaded},          {false, 1, 0, true, LoadResult::loaded},
      {false, 2, 50, true, LoadResult::loaded},          {false, 1, 50, false, LoadResult::loaded},
      {true, 1, 50, true, LoadResult::loaded},           {true, 3, 7, false, LoadResult::loaded},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.offline ? "offline" : "online") + ", file version " +
                             std::to_string(c.fileMajor) + "." + std::to_string(c.fileMinor) +
                             (c.kindFive ? " with" : " without") + " line kind 5";
    fillImage(0x10);
    image.offline = c.offline;
    image.modified = false;
    image.bytes()[config::header::versionMajor] = 1;
    image.bytes()[config::header::versionMinor] = 95;
    const std::vector<std::uint8_t> before = imageBytes();
    std::vector<std::uint8_t> file(configurationFileSize);
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i);
    // The counting pattern would put a 5 into some record by itself, so the kinds are set to 1
    // before the case chooses.
    for (int i = 0; i < config::lineCount; ++i)
      file[recordsOffset + i * recordSize + config::record::lineKind] = 1;
    // Only record 40 gets the kind, far beyond the model's 8 lines, so a check limited to the
    // lines in use would miss it.
    if (c.kindFive) file[recordsOffset + 40 * recordSize + config::record::lineKind] = 5;
    setModel(file.data(), 1, 0, 8);
    file[config::header::versionMajor] = static_cast<std::uint8_t>(c.fileMajor);
    file[config::header::versionMinor] = static_cast<std::uint8_t>(c.fileMinor);
    tm.writeFile("VERSION.IC", bytesText(file));

    EXPECT_EQ(load("C:\\VERSION.IC"), c.result) << what;
    if (c.result == LoadResult::versionMismatch) {
      EXPECT_EQ(screen.log.back(), "message3 <207>|<210>|<211>") << what;
      EXPECT_EQ(imageBytes(), before) << what;
      continue;
    }
    // Offline the file's version is kept; online the exchange's wins.
    if (!c.offline) {
      // Turns `file` into the image expected after an online load: the file's contents with the
      // connected exchange's version 1.95 in place of its own.
      file[config::header::versionMajor] = 1;
      file[config::header::versionMinor] = 95;
    }
    EXPECT_EQ(imageBytes(), file) << what;
  }
}

TEST_F(ConfigurationFileTest, SaveThatFailsLeavesTheOldFileWhole) {
  tm.writeFile("KEEP.IC", "the old file");
  struct Case {
    const char* what;
    std::optional<std::uint64_t> diskSpace;
    std::optional<std::string> name;
    SaveResult result;
    Log log;
  };
  // The logs tell the two kinds of failure apart. A name that is refused brings message <7> with
  // no status window, while a failed write opens and closes the status first. "KEEPKEEPK" has nine
  // characters, one more than allowed.
  const Case cases[] = {
      {"disk full half-way",
       700,
       "keep",
       SaveResult::writeFailed,
       {"ask <5>", "status <6>", "close", "message <7>"}},
      {"disk already full",
       0,
       "KEEP",
       SaveResult::writeFailed,
       {"ask <5>", "status <6>", "close", "message <7>"}},
      {"cancelled", std::nullopt, std::nullopt, SaveResult::cancelled, {"ask <5>"}},
      // Names that would leave the program directory or that DOS could not
      // create are refused before anything is written.
      {"parent directory", std::nullopt, "..\\KEEP", SaveResult::cannotCreate, {"ask <5>", "message <7>"}},
      {"other drive", std::nullopt, "D:KEEP", SaveResult::cannotCreate, {"ask <5>", "message <7>"}},
      {"directory", std::nullopt, "SUB/KEEP", SaveResult::cannotCreate, {"ask <5>", "message <7>"}},
      {"dot", std::nullopt, "KEEP.OLD", SaveResult::cannotCreate, {"ask <5>", "message <7>"}},
      {"wildcard", std::nullopt, "KE*P", SaveResult::cannotCreate, {"ask <5>", "message <7>"}},
      {"empty", std::nullopt, "", SaveResult::cannotCreate, {"ask <5>", "message <7>"}},
      {"too long", std::nullopt, "KEEPKEEPK", SaveResult::cannotCreate, {"ask <5>", "message <7>"}},
  };
  for (const Case& c : cases) {
    // Set anew for each case, since the limit stays on the drive until it is changed.
    tm.drive().setDiskSpace(c.diskSpace);
    EXPECT_EQ(save(c.name), c.result) << c.what;
    EXPECT_EQ(screen.log, c.log) << c.what;
    EXPECT_EQ(tm.readFile("KEEP.IC"), "the old file") << c.what;
    EXPECT_EQ(hostNames(), (std::vector<std::string>{"KEEP.IC"}))
        << c.what << ": nothing else is left behind";
  }

  // Space for exactly one file has to be enough, and "keep" has to replace KEEP.IC without adding
  // a second file.
  tm.drive().setDiskSpace(configurationFileSize);
  EXPECT_EQ(save("keep"), SaveResult::saved);
  EXPECT_EQ(fileBytes("KEEP.IC"), imageBytes()) << "an existing file keeps its spelling";
}

TEST_F(ConfigurationFileTest, SavedFileLandsInTheProgramDirectoryWhateverIsCurrent) {
  tm.makeDirectory("PROG");
  tm.makeDirectory("OTHER");
  // A save that used a bare file name would now land in OTHER, which the last check would notice.
  ASSERT_EQ(tm.machine().dos().changeDirectory("C:\\OTHER"), 0);
  session.programDirectory = "C:\\PROG\\";
  ASSERT_EQ(save("cfg1"), SaveResult::saved);
  EXPECT_EQ(fileBytes("PROG\\cfg1.IC"), imageBytes());
  EXPECT_TRUE(fs::is_empty(tm.root() / "OTHER"));
}

TEST_F(ConfigurationFileTest, LoadsThatStopEarlyChangeNothing) {
  // One byte less and one byte more than a current file, so the length has to match exactly.
  tm.writeFile("SHORT.IC", std::string(configurationFileSize - 1, 'x'));
  tm.writeFile("LONG.IC", std::string(configurationFileSize + 1, 'x'));
  tm.makeDirectory("DIR.IC");
  struct Case {
    const char* what;
    bool modified, answerYes;
    std::optional<std::string> chosen;
    LoadResult result;
    Log log;
  };
  // Declining to drop the changes ends the load before the file dialog and without applying the
  // mode rules. The other stops here come after the dialog, and each of them ends with "modes".
  const Case cases[] = {
      {"changes kept", true, false, "C:\\SHORT.IC", LoadResult::declined, {"confirm <235>"}},
      {"nothing chosen", false, true, std::nullopt, LoadResult::cancelled, {"choose <1> .IC", "modes"}},
      {"too short",
       false,
       true,
       "C:\\SHORT.IC",
       LoadResult::wrongLength,
       {"choose <1> .IC", "message <3>", "modes"}},
      {"too long",
       true,
       true,
       "C:\\LONG.IC",
       LoadResult::wrongLength,
       {"confirm <235>", "choose <1> .IC", "message <3>", "modes"}},
      {"missing",
       false,
       true,
       "C:\\NONE.IC",
       LoadResult::cannotOpen,
       {"choose <1> .IC", "message <4>", "modes"}},
      {"directory",
       false,
       true,
       "C:\\DIR.IC",
       LoadResult::cannotOpen,
       {"choose <1> .IC", "message <4>", "modes"}},
  };
  for (const Case& c : cases) {
    image.modified = c.modified;
    screen.answerYes = c.answerYes;
    const std::vector<std::uint8_t> before = imageBytes();
    EXPECT_EQ(load(c.chosen), c.result) << c.what;
    EXPECT_EQ(screen.log, c.log) << c.what;
    EXPECT_EQ(imageBytes(), before) << c.what;
    EXPECT_EQ(image.modified, c.modified) << c.what;
    // Nothing resets this flag between the cases, so a single load that marked the window would
    // fail this pass and those after it.
    EXPECT_FALSE(screen.redrawConfiguration) << c.what;
  }
}

TEST_F(ConfigurationFileTest, OldFileThatCannotBeRewrittenIsStillTestedAndLoaded) {
  std::vector<std::uint8_t> old(oldConfigurationFileSize, 0x33);
  setModel(old.data(), 1, 0, 3);
  tm.writeFile("RO.IC", bytesText(old));
  // With no space left the converted contents cannot be written back, but the old file can still
  // be read.
  tm.drive().setDiskSpace(0);

  ASSERT_EQ(load("C:\\RO.IC"), LoadResult::convertedNotRewritten);
  // There is no "status <2>" here: the file on disk is still in the old form, so the image is
  // loaded from the converted contents in memory.
  EXPECT_EQ(screen.log, (Log{"choose <1> .IC", "status <258>", "close", "status <6>", "close", "message <7>",
                             "info", "modes"}));
  EXPECT_EQ(fileBytes("RO.IC"), old) << "the old file stays as it was";
  EXPECT_EQ(image.bytes()[config::header::lineCount], 3);
  // The old form has no language number, so the 49 shows that the image got the converted
  // contents.
  EXPECT_EQ(image.bytes()[config::header::languageNumber], 49);
  EXPECT_FALSE(image.modified);

  // Converted contents of another model are refused like any file's.
  setModel(old.data(), 1, 0, 16);
  tm.writeFile("RO.IC", bytesText(old));
  const std::vector<std::uint8_t> before = imageBytes();
  EXPECT_EQ(load("C:\\RO.IC"), LoadResult::modelMismatch);
  EXPECT_EQ(imageBytes(), before);
}

TEST(ConfigurationFileNames, OnlyPlainDosNamesOfUpToEightCharacters) {
  // "12345678" is the longest name allowed, and "123456789" below is the shortest that is too
  // long.
  for (const char* name : {"A", "CONFIG1", "my_cfg", "12345678", "A-B"})
    EXPECT_TRUE(validConfigurationName(name)) << name;
  // A dot is refused even in a name DOS would accept, such as "A.B", because the extension is not
  // the user's to choose. Separators and the colon would lead out of the program directory.
  for (const char* name : {"", "123456789", "A.B", ".", "..", "A\\B", "A/B", "C:A", "A?", "A B", "A*"})
    EXPECT_FALSE(validConfigurationName(name)) << name;
}

}  // namespace
}  // namespace session
