#include "cli/cliProgram.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "charges/chargeReport.h"
#include "charges/chargeSettings.h"
#include "charges/defaultsFile.h"
#include "cli/cliFiles.h"
#include "cli/cliLedger.h"
#include "cli/cliOptions.h"
#include "cli/configHistory.h"
#include "cli/configurationWords.h"
#include "cli/terminalScreen.h"
#include "config/exchangeImage.h"
#include "config/exchangeModel.h"
#include "config/imageLayout.h"
#include "ledger/imageReading.h"
#include "ledger/ledgerFile.h"
#include "ledger/usage.h"
#include "link/link.h"
#include "monitor/monitorMessage.h"
#include "pc/codePage437.h"
#include "pc/dos.h"
#include "pc/dosServices.h"
#include "pc/machine.h"
#include "pc/uart8250.h"
#include "session/configurationFile.h"
#include "session/protocol.h"
#include "session/session.h"
#include "settings/settings.h"
#include "settings/settingsFile.h"
#include "text/languageFile.h"
#include "text/textTable.h"

namespace cli {

namespace {

namespace fs = std::filesystem;

constexpr const char* programName = "pbxcon-cli";
// The console's files, found beside the program.
constexpr const char* settingsFileName = "PBXCON.CFG";
constexpr const char* defaultsFileName = "DEFAULT.DAT";
// The messages of the conversation that end an operation.
constexpr int refusedText = session::textNumber::refused;
constexpr int noAnswerText = session::textNumber::noAnswer;
// The load's refusal texts.
constexpr int otherModelText = 208;
constexpr int fileModelText = 209;
constexpr int otherVersionText = 210;
// A wait between looks at the clock while the conversation runs: short
// against a timer tick, and a serial byte or a signal ends it early.
constexpr unsigned pollMilliseconds = 5;
// Timer ticks with no operation running and none finished, after which the
// exchange is taken to have stopped answering.
constexpr int stalledTicks = 3;

void writeErr(std::string_view text) { pc::writeStderr(text); }

// What the program does before it ends, whichever way it ends: set while a
// conversation may have opened the link (Cli::closeLink).
std::function<void()> exitHook;

// Every end of the program goes through here, so that a session that opened
// the link always ends with the closing message.
[[noreturn]] void leave(int code) {
  if (const std::function<void()> hook = std::exchange(exitHook, nullptr)) hook();
  pc::exitProcess(code);
}

[[noreturn]] void fail(int code, std::string_view message) {
  std::string line = std::string(programName) + ": ";
  line += message;
  line += '\n';
  writeErr(line);
  leave(code);
}

int stoppedCode();

// The exit code of a device or address that could not be opened: a
// malformed address is the command line's fault, a busy device is worth a
// later try, anything else needs a look at the device or the address.
int openFailureCode(pc::LineOpen status) {
  switch (status) {
    case pc::LineOpen::badAddress:
      return badUsage;
    case pc::LineOpen::busy:
      return deviceBusy;
    case pc::LineOpen::stopped:
      return stoppedCode();
    default:
      return noDevice;
  }
}

// The exit code of a program stopped by a signal before it changed anything.
int stoppedCode() { return signalBase + std::max(pc::machine().stopSignal(), 0); }

std::string textOf(int n) {
  const char* t = text::text(n);
  return t ? pc::cp437ToUtf8(t) : std::string();
}

// Characters typed on the command line (UTF-8) as the code page of the
// language file and the report; those it lacks become '?'.
std::string utf8ToCp437(std::string_view utf8) {
  const std::vector<std::uint8_t> bytes = pc::textToCp437(utf8, '?');
  return std::string(bytes.begin(), bytes.end());
}

// "line 23 (record 2)": a record as the user knows it and as the wire does.
std::string lineName(int lineIndex) {
  return "line " + std::to_string(config::lineNumber(lineIndex)) + " (record " + std::to_string(lineIndex) +
         ")";
}

std::int64_t microCost(const Options& o, float stored);

// What goes on between the program and the exchange while the conversation
// runs: it decides when the operation is over and how its failures read.
enum class Operation { fetch, countersRead, send, countersWrite };

// The program's state: what the console keeps for a conversation, without
// its screen.
class Cli {
 public:
  Cli() {
    texts.makeCurrent();
    settings.makeCurrent();
    session.makeCurrent();
    session.screen = &screen;
    // No fetch at the first tick: the commands start what they need.
    session.linkRestartPending = false;
    const std::string& path = pc::machine().dos().programPath();
    const std::size_t slash = path.find_last_of('\\');
    if (slash != std::string::npos) programDirectory = path.substr(0, slash + 1);
    session.programDirectory = programDirectory;
    image.applyStartupDefaults();
    image.resetConfiguration();
    // The link's word about a stop comes on a line of its own, naming the
    // device like every other message.
    link.notice = [this](const std::string& line) {
      clearProgress();
      writeErr(std::string(programName) + ": " + device_ + ": " + line + "\n");
    };
    exitHook = [this] { closeLink(); };
  }
  ~Cli() { exitHook = nullptr; }
  Cli(const Cli&) = delete;
  Cli& operator=(const Cli&) = delete;

  // Ends what the conversation began on the line: a link that was opened
  // gets the closing message (unless a message was left unfinished on it)
  // and is closed.
  void closeLink();

  void loadTexts();
  void loadSettings();
  // Puts the exchange's device on the console's port: `device`, or the one
  // the machine's set-up names for that port.
  void connect(const std::optional<std::string>& device);
  // The whole configuration with its counters; or the header and counters
  // alone, all that a report or a counter reset needs.
  void fetch();
  void fetchCounters();
  void send(const session::ConfigurationBytes& file);
  // Writes the image's counters to the exchange.
  void writeCounters();
  // A configuration from a source: a file, or the exchange fetched.
  session::ConfigurationBytes configurationFrom(const Source& source);
  charges::ChargeSettings chargeSettings(const Options& o);
  void checkPassword(const Options& o, std::string_view nothingDone);
  // The exchange's name in the ledger and the history: --exchange, else the
  // port as named (the console's own port: "COM1").
  std::string exchangeName(const Options& o) const;
  std::string ledgerPath(const Options& o) const;
  // Records the image's counters in the ledger; a ledger that cannot be
  // written ends the program, `done` saying what had happened by then.
  void record(const Options& o, ledger::Kind kind, std::string_view done);

  text::TextTable texts;
  config::ExchangeImage image;
  serial::Link link;
  settings::Settings settings;
  session::Session session{image, link};
  TerminalScreen screen;
  std::string programDirectory;

 private:
  void run(Operation operation);
  bool finished(Operation operation) const;
  [[noreturn]] void failed(Operation operation, bool silent);
  // Ends the program when the device went away (a connection closed, an
  // adapter unplugged) during the operation, without waiting for the
  // exchange's time-outs. Called once per tick.
  void checkLine(Operation operation);
  // Returns only when the operation ended whole all the same.
  void stopped(Operation operation);
  // What the exchange holds of a send that ended before its end.
  std::string sendState(bool refusedLast = false) const;
  // The step the exchange failed: what the last command asked for, and the
  // same as "no answer to ..." with what went missing.
  std::string stepName() const;
  std::string silentStep() const;
  void showProgress(Operation operation, pc::Micros start, int& firstDone);
  void clearProgress();

  // The device as the user named it, for every message about the exchange.
  std::string device_;
  bool connected_ = false;
  bool progressShown_ = false;
};

void Cli::closeLink() {
  clearProgress();
  if (!link.open) return;
  monitor::sendClosingMessage();
  serial::linkClose();
}

void Cli::loadTexts() {
  std::FILE* file = pc::dosOpen(text::languageFileName, "r");
  if (!file) file = pc::dosOpen(programDirectory + text::languageFileName, "r");
  if (!file) {
    fail(fileError, std::string("no language file: ") + text::languageFileName +
                        " is neither in the current directory nor beside the program");
  }
  const std::optional<std::string> fault = text::readLanguageFile(file, texts);
  std::fclose(file);
  if (fault) fail(fileError, "the language file: " + pc::cp437ToUtf8(*fault));
}

void Cli::loadSettings() {
  // Without the console's settings file the console's own defaults hold.
  std::FILE* file = pc::dosOpen(programDirectory + settingsFileName, "rb");
  if (!file) return;
  settings::SettingsBytes bytes{};
  const bool read = pc::filelength(file) == settings::settingsLayout::size &&
                    std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
  std::fclose(file);
  if (!read) return;
  settings::takePortsAndPassword(settings, settings::decodeSettingsFile(bytes));
  settings.selectedPort = std::clamp(settings.selectedPort, 1, 4);
}

void Cli::connect(const std::optional<std::string>& device) {
  if (connected_) return;
  const int port = settings.selectedPort;
  const std::string n = std::to_string(port);
  std::string path = device ? *device : pc::machine().configuredSerialDevice(port);
  if (!path.empty()) {
    const pc::LineOpenResult opened = pc::machine().attachSerialDevice(port, path);
    if (opened.status != pc::LineOpen::opened) fail(openFailureCode(opened.status), opened.message);
  } else if (pc::machine().serialLineName(port).empty()) {
    fail(noDevice,
         "COM" + n + ", the console's port, has no device: give --port DEVICE or set PBXCON_COM" + n);
  }
  device_ = path.empty() ? pc::machine().serialLineName(port) : path;
  connected_ = true;
  // Told where someone watches, with the progress: a line that carries bytes
  // only runs at its far end's settings, whatever the program asks for.
  pc::Uart8250* uart = pc::machine().com(port);
  if (uart && !uart->line().carriesLineSettings() && pc::machine().streamIsTerminal(2))
    writeErr(std::string(programName) + ": " + device_ +
             ": bytes only; the line settings are those set at the terminal server\n");
}

void Cli::clearProgress() {
  if (!progressShown_) return;
  writeErr("\r\x1b[K");
  progressShown_ = false;
}

// One line on a terminal's standard error: the status, the record reached of
// those the operation moves, and the time left at the pace so far.
void Cli::showProgress(Operation operation, pc::Micros start, int& firstDone) {
  if (!pc::machine().streamIsTerminal(2) || screen.status().empty()) return;
  int done = -1, total = 0;
  if (operation == Operation::send) {
    total = session::recordsToSend(image);
    done = session.lastCommand == session::command::lineRecord ? session.lastRecordIndex : -1;
  } else if (operation == Operation::fetch && session.recordsAwaited) {
    total = session::lastExpectedRecord(image) + 1;
    done = session::arrivedRecordCount(session) - 1;
  }
  std::string line = "\r";
  line += pc::cp437ToUtf8(screen.status());
  if (done >= 0 && total > 0) {
    line += "  record " + std::to_string(std::min(done + 1, total)) + " of " + std::to_string(total);
    if (firstDone < 0) firstDone = done;
    const pc::Micros elapsed = pc::machine().now() - start;
    if (done > firstDone) {
      const pc::Micros perRecord = elapsed / static_cast<pc::Micros>(done - firstDone);
      const pc::Micros left = perRecord * static_cast<pc::Micros>(total - done) / 1000000;
      line += ", " + std::to_string(left) + " s left";
    }
  }
  line += "\x1b[K";
  writeErr(line);
  progressShown_ = true;
}

bool Cli::finished(Operation operation) const {
  switch (operation) {
    case Operation::fetch:
      return screen.fetchCompleted();
    case Operation::countersRead:
      // The counters reply clears the flag; a failed read does too, but its
      // message has ended the program before this is asked.
      return !session.countersOnly && !session.statusShown;
    case Operation::send:
      return !image.modified && !session.statusShown;
    case Operation::countersWrite:
      return !session.statusShown && session.timeoutCounter == session::noTimeout;
  }
  return false;
}

std::string Cli::stepName() const {
  switch (session.lastCommand) {
    case session::command::configuration:
      return "the configuration request";
    case session::command::counters:
      return "the counters request";
    case session::command::records:
      return "the records request";
    case session::command::lineRecord:
      return lineName(session.lastRecordIndex);
    case session::command::writeCounters:
      return "the counters write";
    default:
      return "the request the exchange asked to wait for";
  }
}

std::string Cli::silentStep() const {
  const std::string repeated = " (repeated once)";
  switch (session.lastCommand) {
    case session::command::records: {
      const std::vector<int> missing = session::missingRecords(session);
      if (missing.empty() || static_cast<int>(missing.size()) == session::lastExpectedRecord(image) + 1)
        return "no answer to the records request" + repeated;
      std::string names;
      for (std::size_t i = 0; i < missing.size(); ++i) {
        if (i > 0) names += ", ";
        names += lineName(missing[i]);
      }
      return std::to_string(missing.size()) + " line record" + (missing.size() == 1 ? "" : "s") +
             " did not arrive: " + names + repeated;
    }
    case session::command::lineRecord:
      return "no acknowledgement of " + lineName(session.lastRecordIndex) + repeated;
    case 0:
      return "the exchange asked to wait, then did not answer";
    default:
      return "no answer to " + stepName() + repeated;
  }
}

std::string Cli::sendState(bool refusedLast) const {
  const int total = session::recordsToSend(image);
  const std::string of = " of " + std::to_string(total);
  if (!session.headerSent)
    return "the exchange has part of the new header and none of the records; send again";
  std::string state = "the exchange has the new header and ";
  const int last = session.lastAcknowledged;
  if (last < 0) {
    state += "none of the " + std::to_string(total) + " records";
  } else if (last == 0) {
    state += "record 0" + of;
  } else {
    state += "records 0 to " + std::to_string(last) + of;
  }
  // A record that went out and was neither taken nor refused may or may not
  // be with the exchange.
  if (session.lastCommand == session::command::lineRecord && session.lastRecordIndex == last + 1 &&
      !refusedLast)
    state += " (no acknowledgement came for record " + std::to_string(session.lastRecordIndex) + ")";
  return state + "; send again to finish";
}

void Cli::failed(Operation operation, bool silent) {
  clearProgress();
  const std::string what = silent ? silentStep() : "the exchange refused " + stepName();
  if (operation == Operation::send) fail(partlyChanged, device_ + ": " + what + "; " + sendState(!silent));
  // A refused command takes no effect; one that went unanswered may have.
  if (operation == Operation::countersWrite && silent)
    fail(partlyChanged, device_ + ": " + what + "; the counters may or may not be reset, read them to see");
  if (operation == Operation::countersWrite) fail(refused, device_ + ": " + what + "; no counter was reset");
  fail(silent ? noAnswer : refused, device_ + ": " + what);
}

void Cli::checkLine(Operation operation) {
  pc::Uart8250* uart = pc::machine().com(settings.selectedPort);
  if (!uart || uart->pendingReceive() > 0) return;
  const std::string reason = uart->line().lostReason();
  if (reason.empty()) return;
  clearProgress();
  const std::string what = device_ + ": " + reason + " during the transfer";
  if (operation == Operation::send) fail(partlyChanged, what + "; " + sendState());
  if (operation == Operation::countersWrite)
    fail(partlyChanged, what + "; the counters may or may not be reset, read them to see");
  fail(noDevice, what);
}

void Cli::stopped(Operation operation) {
  // What is on its way finishes first: the acknowledgement of a record sent
  // whole, the exchange's word on counters written, so that what is said of
  // the exchange is what it holds.
  const auto awaited = [&] {
    if (serial::hurryRequested() || session.timeoutCounter == session::noTimeout) return false;
    if (operation == Operation::send)
      return session.lastCommand == session::command::lineRecord &&
             session.lastAcknowledged < session.lastRecordIndex;
    return operation == Operation::countersWrite && session.statusShown;
  };
  std::uint32_t lastTick = pc::biosTicks();
  while (awaited()) {
    while (pc::biosTicks() == lastTick && !serial::hurryRequested()) pc::delay(pollMilliseconds);
    lastTick = pc::biosTicks();
    session::tickHandler();
    static_cast<void>(screen.takeMessages());
  }
  clearProgress();
  if (finished(operation) && (operation == Operation::send || operation == Operation::countersWrite)) return;
  switch (operation) {
    case Operation::send:
      fail(partlyChanged, device_ + ": stopped; " + sendState());
    case Operation::countersWrite:
      fail(partlyChanged,
           device_ +
               ": stopped before the exchange confirmed the counters; they may or may not be reset, read "
               "them to see");
    default:
      fail(stoppedCode(), device_ + ": stopped; the exchange was not changed");
  }
}

// Runs the conversation on the timer ticks until the operation ended: done,
// or ended by the exchange's refusal or silence, or by a request to stop,
// which end the program.
void Cli::run(Operation operation) {
  std::uint32_t lastTick = pc::biosTicks();
  const pc::Micros start = pc::machine().now();
  int firstDone = -1;
  int quiet = 0;
  for (;;) {
    while (pc::biosTicks() == lastTick && !session::stopRequested()) pc::delay(pollMilliseconds);
    if (session::stopRequested()) {
      stopped(operation);
      return;
    }
    lastTick = pc::biosTicks();
    session::tickHandler();
    for (const std::string& message : screen.takeMessages()) {
      if (message == text::text(noAnswerText) || message == text::text(refusedText))
        failed(operation, message == text::text(noAnswerText));
      // Other messages (a reply of a kind the conversation does not know)
      // leave the operation running.
      clearProgress();
      writeErr(std::string(programName) + ": " + device_ + ": " + pc::cp437ToUtf8(message) + "\n");
    }
    if (finished(operation)) {
      clearProgress();
      return;
    }
    const bool running = session.statusShown || session.timeoutCounter != session::noTimeout;
    quiet = running ? 0 : quiet + 1;
    if (quiet > stalledTicks) {
      clearProgress();
      fail(operation == Operation::send ? partlyChanged : noAnswer,
           device_ + ": the exchange stopped answering before the end" +
               (operation == Operation::send ? "; " + sendState() : std::string()));
    }
    checkLine(operation);
    showProgress(operation, start, firstDone);
  }
}

void Cli::fetch() {
  image.applyStartupDefaults();
  image.resetConfiguration();
  image.modified = false;
  screen.resetFetchCompleted();
  session::fetchConfiguration();
  run(Operation::fetch);
}

void Cli::fetchCounters() {
  image.applyStartupDefaults();
  image.resetConfiguration();
  image.modified = false;
  session::fetchConfiguration();
  // The header's reply asks for the counters; with the flag set the counters
  // end the read instead of asking for the records.
  session.countersOnly = true;
  run(Operation::countersRead);
}

void Cli::send(const session::ConfigurationBytes& file) {
  session::putConfiguration(image, file);
  image.modified = true;
  session::sendConfiguration();
  run(Operation::send);
}

void Cli::writeCounters() {
  session.retried = false;
  session::sendCommand(session::command::writeCounters);
  run(Operation::countersWrite);
}

session::ConfigurationBytes Cli::configurationFrom(const Source& source) {
  if (source.exchange) {
    connect(source.path.empty() ? std::nullopt : std::optional<std::string>(source.path));
    fetch();
    return session::configurationBytes(image);
  }
  config::ExchangeImage blank;
  blank.applyStartupDefaults();
  blank.resetConfiguration();
  std::string error;
  const auto bytes = readConfiguration(source.path, session::configurationBytes(blank), error);
  if (!bytes) fail(fileError, error);
  return *bytes;
}

charges::ChargeSettings Cli::chargeSettings(const Options& o) {
  charges::ChargeSettings s;
  bool read = false;
  if (std::FILE* file = pc::dosOpen(programDirectory + defaultsFileName, "rb")) {
    std::array<std::uint8_t, charges::defaultsLayout::size> bytes{};
    read = pc::filelength(file) == static_cast<long>(bytes.size()) &&
           std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
           charges::decodeDefaults(bytes, s);
    std::fclose(file);
  }
  if (!read) charges::setDefaultCharges(s);
  if (o.cost) s.costPerUnit = static_cast<float>(*o.cost);
  const auto put = [](auto& field, const std::string& value) {
    const std::string bytes = utf8ToCp437(value);
    std::fill(field.begin(), field.end(), '\0');
    std::copy_n(bytes.begin(), std::min(bytes.size(), field.size() - 1), field.begin());
  };
  if (o.currency) put(s.currencyText, *o.currency);
  if (o.heading) put(s.reportHeading, *o.heading);
  return s;
}

void Cli::checkPassword(const Options& o, std::string_view nothingDone) {
  if (!settings::passwordRequired()) return;
  std::optional<std::string> entered;
  if (!o.passwordFile.empty()) {
    std::string error;
    entered = readPasswordFile(o.passwordFile, error);
    if (!entered) fail(accessDenied, error + "; " + std::string(nothingDone));
  } else {
    entered = pc::machine().readSecret("Access password: ");
    if (!entered && session::stopRequested())
      fail(stoppedCode(), "stopped at the password question; " + std::string(nothingDone));
    if (!entered) {
      fail(accessDenied,
           "the access password is needed: run this on a terminal, or give --password-file FILE; " +
               std::string(nothingDone));
    }
  }
  const bool matches = settings::passwordMatches(entered->c_str());
  std::fill(entered->begin(), entered->end(), '\0');
  if (!matches) fail(accessDenied, "wrong access password; " + std::string(nothingDone));
}

std::string Cli::exchangeName(const Options& o) const {
  if (o.exchange) return *o.exchange;
  if (o.port) return *o.port;
  return "COM" + std::to_string(settings.selectedPort);
}

std::string Cli::ledgerPath(const Options& o) const {
  if (o.ledger) return *o.ledger;
  const auto path = pc::machine().dos().hostPath(programDirectory + ledgerFileName);
  if (!path) fail(fileError, std::string("no place for the ledger beside the program: give --ledger FILE"));
  return path->string();
}

void Cli::record(const Options& o, ledger::Kind kind, std::string_view done) {
  const charges::ChargeSettings settings = chargeSettings(o);
  const ledger::Reading reading =
      readingOf(image, settings, microCost(o, settings.costPerUnit), exchangeName(o), kind);
  std::string error;
  if (!recordReading(ledgerPath(o), reading, error))
    fail(fileError, "the ledger: " + error + "; " + std::string(done));
}

// Output goes where -o says: standard output for none or "-".
bool toStandardOutput(const std::string& path) { return path.empty() || path == standardOutput; }

// Where a command's result goes: standard output for none or "-", else a
// file whose new content is made beside its path as the command starts. A
// path that cannot be written so ends the program before the exchange is
// spoken to: a fetch or a reset is not made for a result that would be lost.
// A command that ends before its result is written leaves the old file.
class Output {
 public:
  explicit Output(const std::string& path) {
    if (toStandardOutput(path)) return;
    file_.emplace(path);
    if (!file_->failure().empty()) fail(fileError, file_->failure());
  }

  // Pre: called once.
  void write(std::string_view bytes) {
    append(bytes);
    finish();
  }

  // Adds `bytes` to the result: standard output has them at once, a file
  // only when it is finished. Pre: not finished.
  void append(std::string_view bytes) {
    if (!file_) {
      pc::writeStdout(bytes);
      return;
    }
    std::string error;
    if (!file_->write(bytes, error)) fail(fileError, error);
  }
  // Ends the result: the file takes the old one's place. Pre: called once.
  void finish() {
    if (!file_) {
      if (const auto reason = pc::machine().finishStdout()) fail(fileError, "standard output: " + *reason);
      return;
    }
    std::string error;
    if (!file_->finish({}, error)) fail(fileError, error);
  }

 private:
  std::optional<HostFileWrite> file_;
};

// A command's whole result on standard output.
void writeStandardOutput(std::string_view bytes) { Output({}).write(bytes); }

std::string_view bytesOf(const session::ConfigurationBytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void fetchCommand(Cli& c, const Options& o) {
  Output output(o.output);
  std::optional<Output> counters;
  if (!o.counters.empty()) counters.emplace(o.counters);
  c.connect(o.port);
  c.fetch();
  const session::ConfigurationBytes bytes = session::configurationBytes(c.image);
  if (counters) counters->write(countersFileBytes(c.image));
  output.write(bytesOf(bytes));
  c.record(o, ledger::Kind::reading, "the configuration was written");
}

// The bytes a send puts on the line for `image`: the header and the records
// as sendHeader and sendLineRecord take them, each record's first byte its
// index. Two images that give the same bytes leave the exchange the same.
std::string sentBytes(const config::ExchangeImage& image) {
  const auto header = image.header().bytes();
  std::string bytes(header.begin(), header.begin() + static_cast<std::ptrdiff_t>(
                                                         image.hasLongFormat() ? config::headerSize
                                                                               : config::shortHeaderSize));
  const std::size_t size = image.hasLongFormat() ? config::recordSize : config::shortRecordToExchange;
  for (int i = 0; i < session::recordsToSend(image); ++i) {
    const auto record = image.record(i).bytes();
    const std::size_t at = bytes.size();
    bytes.append(reinterpret_cast<const char*>(record.data()), size);
    bytes[at + config::record::index] = static_cast<char>(i);
  }
  return bytes;
}

std::string historyDirectory(const Options& o) { return o.historyDirectory.value_or("."); }

// The configuration committed as --from-history's revision: the exchange's
// file, or the one file the revision holds.
session::ConfigurationBytes historyConfiguration(const Options& o) {
  const std::string directory = historyDirectory(o);
  std::string error;
  std::string name;
  if (o.exchange) {
    name = historyFileName(*o.exchange);
  } else {
    const auto names = committedFiles(directory, *o.fromHistory, error);
    if (!names) fail(fileError, error);
    if (names->size() != 1)
      fail(badUsage, *o.fromHistory + " holds " + std::to_string(names->size()) +
                         " configurations: name the exchange with --exchange NAME");
    name = names->front();
  }
  const auto bytes = committedFile(directory, *o.fromHistory, name, error);
  if (!bytes) fail(fileError, error);
  session::ConfigurationBytes configuration{};
  if (bytes->size() != configuration.size())
    fail(fileError, *o.fromHistory + ":" + name + ": not a configuration file");
  std::copy(bytes->begin(), bytes->end(), configuration.begin());
  return configuration;
}

void sendCommand(Cli& c, const Options& o) {
  const std::optional<session::ConfigurationBytes> committed =
      o.fromHistory ? std::optional(historyConfiguration(o)) : std::nullopt;
  const std::string fileName = o.fromHistory ? *o.fromHistory : o.file;
  // The file is looked at before the exchange is: a file that is none is
  // refused without a word on the line.
  std::string error;
  const auto readFile = [&](const session::ConfigurationBytes& base) {
    return committed ? committed : readConfiguration(o.file, base, error);
  };
  if (!readFile(session::configurationBytes(c.image))) fail(fileError, error);
  if (!o.dryRun) c.checkPassword(o, "nothing was sent");
  c.connect(o.port);
  c.fetch();
  const session::ConfigurationBytes held = session::configurationBytes(c.image);
  // An old file is converted onto what the exchange holds.
  auto file = readFile(held);
  if (!file) fail(fileError, error);
  switch (session::checkAgainstImage(held, c.image.offline, *file)) {
    case session::LoadResult::modelMismatch:
      fail(otherModel, textOf(otherModelText) + " " + textOf(fileModelText) +
                           pc::cp437ToUtf8(config::modelName(session::headerOf(*file))) + " (exchange: " +
                           pc::cp437ToUtf8(config::modelName(c.image.header())) + "); nothing was sent");
    case session::LoadResult::versionMismatch:
      fail(otherModel, textOf(otherVersionText) +
                           " (a line kind this exchange's software does not know); nothing was sent");
    default:
      break;
  }
  // What the send would leave on the exchange. A file the exchange holds
  // already is not sent: every send stamps the header with the language
  // number of its sender, which alone is no change of the configuration.
  config::ExchangeImage after;
  session::putConfiguration(after, held);
  session::putConfiguration(after, *file);
  after.header().setLanguageNumber(c.image.header().languageNumber());
  const bool same = sentBytes(after) == sentBytes(c.image);
  if (same && !o.force) {
    writeErr(std::string(programName) + ": " + fileName +
             ": the exchange holds this configuration already; " +
             (o.dryRun ? "a send would send nothing" : "nothing was sent (--force sends it)") + "\n");
    return;
  }
  if (o.dryRun) {
    after.header().setLanguageNumber(text::languageNumber());
    writeStandardOutput(diffConfigurations(held, session::configurationBytes(after), false));
    return;
  }
  c.send(*file);
}

// The lineIndex of the line the user numbered `number`, among the lines the
// exchange has; -1 when it has none of that number.
int lineIndexOf(const config::ExchangeImage& image, int number) {
  for (int i = 0; i < config::lineCount; ++i) {
    if (config::lineNumber(i) == number && image.lineInUse(i)) return i;
  }
  return -1;
}

// The lineIndex that --line names, or allLines without it.
int chosenLine(const config::ExchangeImage& image, const Options& o) {
  if (!o.line) return charges::allLines;
  const int line = lineIndexOf(image, *o.line);
  if (line < 0) fail(badUsage, "line " + std::to_string(*o.line) + " is not a line of this exchange");
  return line;
}

// Millionths of the currency: a cost per unit and the products of it are
// counted in these, so that no rounding but the last one to cents happens.
constexpr double micros = 1e6;

// The cost per unit in millionths, as the decimal number it was typed as:
// DEFAULT.DAT keeps it as a float, which holds 0.12 as 0.119999997, and its
// entry takes at most six characters, so six digits give it back.
std::int64_t microCost(const Options& o, float stored) {
  if (o.cost) return std::llround(*o.cost * micros);
  return ledger::costMicrosOf(stored);
}

std::string csvText(const config::ExchangeImage& image, std::int64_t costMicros, int line) {
  std::string out = "line,units,cost\r\n";
  for (int i = 0; i < config::lineCount; ++i) {
    if (line == charges::allLines ? !image.lineInUse(i) : i != line) continue;
    const unsigned units = image.chargeCounter(i);
    // Rounded to cents as the ledger's reports round: as a bill does.
    out += std::to_string(config::lineNumber(i)) + ',' + std::to_string(units) + ',' +
           ledger::costText(units * costMicros) + "\r\n";
  }
  return out;
}

// Sets the chosen counters to 0 on the exchange: all, or one line's.
void resetCounters(Cli& c, int line) {
  for (int i = 0; i < config::lineCount; ++i) {
    if (line == charges::allLines || i == line) c.image.setChargeCounter(i, 0);
  }
  c.writeCounters();
}

void reportCommand(Cli& c, const Options& o) {
  Output output(o.output);
  if (o.reset) c.checkPassword(o, "no report was made and no counter reset");
  if (!o.counters.empty()) {
    std::string error;
    const auto bytes = readHostFile(o.counters, error);
    if (!bytes) fail(fileError, error);
    if (!putCountersFile(c.image, *bytes)) {
      fail(fileError, o.counters + ": not a counters file (" + std::to_string(bytes->size()) +
                          " bytes, not " + std::to_string(countersFileSize) + ")");
    }
  } else {
    c.connect(o.port);
    c.fetchCounters();
  }
  const int line = chosenLine(c.image, o);
  const charges::ChargeSettings settings = c.chargeSettings(o);
  if (o.csv) {
    output.write(csvText(c.image, microCost(o, settings.costPerUnit), line));
  } else {
    output.write(
        charges::reportFileBytes(charges::chargeReportText(c.image, settings, line, pc::localDateTime())));
  }
  // Only a report written whole, and counters kept in the ledger, are worth
  // a reset.
  if (o.counters.empty())
    c.record(o, ledger::Kind::reading,
             o.reset ? "the report was written; no counter was reset" : "the report was written");
  if (o.reset) {
    resetCounters(c, line);
    c.record(o, ledger::Kind::reset, "the report was written and the counters reset");
  }
}

void countersResetCommand(Cli& c, const Options& o) {
  c.checkPassword(o, "no counter was reset");
  c.connect(o.port);
  // One line's counter is reset by writing all 64: the others as they are.
  c.fetchCounters();
  const int line = chosenLine(c.image, o);
  c.record(o, ledger::Kind::reading, "no counter was reset");
  resetCounters(c, line);
  c.record(o, ledger::Kind::reset, "the counters were reset");
}

// The command git runs to show a configuration file in words: this
// program's show as the text conversion, which describes a file that is no
// configuration instead of failing git's log or diff.
// git runs it with a shell: the path is quoted, a quote in it closed,
// escaped and opened again.
std::string showCommandLine() {
  const auto self = pc::machine().dos().hostPath(pc::machine().dos().programPath());
  std::string quoted = "'";
  for (char ch : self ? fs::absolute(*self).string() : std::string(programName)) {
    quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  }
  return quoted + "' show --textconv";
}

std::string nowText() {
  const pc::DosDateTime t = pc::localDateTime();
  return ledger::timeText(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

void backupCommand(Cli& c, const Options& o) {
  const std::string directory = historyDirectory(o);
  std::string error;
  switch (prepareHistory(directory, showCommandLine(), o.historyAdopt, error)) {
    case HistoryPrepared::ready:
      break;
    case HistoryPrepared::foreign:
      fail(badUsage, error);
    case HistoryPrepared::failed:
      fail(fileError, error);
  }
  c.connect(o.port);
  c.fetch();
  const session::ConfigurationBytes fetched = session::configurationBytes(c.image);
  const std::string name = historyFileName(c.exchangeName(o));
  std::string message;
  if (const auto last = committedFile(directory, "HEAD", name, error);
      last && last->size() == fetched.size()) {
    session::ConfigurationBytes before{};
    std::copy(last->begin(), last->end(), before.begin());
    if (!configurationsDiffer(before, fetched)) return;
    message = changeMessage(c.exchangeName(o), before, fetched);
  } else {
    message = c.exchangeName(o) + ": the configuration as first backed up\n";
  }
  if (!commitFile(directory, name, std::string(bytesOf(fetched)), message, nowText(), error))
    fail(fileError, error);
}

void historyCommand(Cli&, const Options& o) {
  std::string error;
  const auto log = historyLog(historyDirectory(o), o.since, error);
  if (!log) fail(fileError, error);
  writeStandardOutput(*log);
}

void ledgerReportCommand(Cli& c, const Options& o) {
  Output output(o.output);
  LedgerFailure failure;
  std::vector<std::string> notes;
  // The report goes out a table at a time as the ledger is read; a ledger
  // found damaged stops it before its first byte.
  if (!writeLedgerReport(
          c.ledgerPath(o), o, [&](std::string_view bytes) { output.append(bytes); }, notes, failure))
    fail(failure.code, "the ledger: " + failure.message);
  output.finish();
  for (const std::string& note : notes) {
    std::string line(programName);
    writeErr(line.append(": note: ").append(note).append(1, '\n'));
  }
}

void ledgerImportCommand(Cli& c, const Options& o) {
  const charges::ChargeSettings settings = c.chargeSettings(o);
  std::string error;
  const auto readings =
      countersFileReadings(o.files, settings, microCost(o, settings.costPerUnit), c.exchangeName(o), error);
  if (!readings) fail(fileError, error + "; nothing was imported");
  auto file = ledger::LedgerFile::open(c.ledgerPath(o), true, error);
  const auto added = file ? file->addNew(*readings, error) : std::nullopt;
  if (!added) fail(fileError, "the ledger: " + error + "; nothing was imported");
  const auto readingsText = [](std::size_t n) {
    return std::to_string(n) + (n == 1 ? " reading" : " readings");
  };
  writeErr(std::string(programName) + ": imported " + readingsText(*added) + "; skipped " +
           readingsText(readings->size() - *added) + " the ledger held already\n");
}

void ledgerExchangesCommand(Cli& c, const Options& o) {
  LedgerFailure failure;
  const auto listed = ledgerExchanges(c.ledgerPath(o), o.json, failure);
  if (!listed) fail(failure.code, "the ledger: " + failure.message);
  writeStandardOutput(*listed);
}

void showCommand(Cli& c, const Options& o) {
  if (o.textconv) {
    // git shows every .IC file of the history through this. A file that is
    // no configuration (another program's, a cut copy) is described in one
    // line, so that git's log and diff go on past it.
    config::ExchangeImage blank;
    blank.applyStartupDefaults();
    blank.resetConfiguration();
    std::string error;
    if (const auto bytes = readConfiguration(o.file, session::configurationBytes(blank), error)) {
      writeStandardOutput(showConfiguration(*bytes, o.json));
      return;
    }
    std::error_code ec;
    const auto size = fs::file_size(o.file, ec);
    writeStandardOutput(ec ? "not a pbxcon configuration file (" + ec.message() + ")\n"
                           : "not a pbxcon configuration file (" + std::to_string(size) + " bytes)\n");
    return;
  }
  writeStandardOutput(showConfiguration(c.configurationFrom(o.first), o.json));
}

[[noreturn]] void diffCommand(Cli& c, const Options& o) {
  const session::ConfigurationBytes a = c.configurationFrom(o.first);
  const session::ConfigurationBytes b = c.configurationFrom(o.second);
  writeStandardOutput(diffConfigurations(a, b, o.json));
  leave(configurationsDiffer(a, b) ? differences : done);
}

}  // namespace

void runCli(int argc, char** argv) {
  std::vector<std::string_view> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  std::string error;
  Options parsed;
  const Options* options = parseOptions(arguments, parsed, error) ? &parsed : nullptr;
  if (!options) {
    writeErr(std::string(programName) + ": " + error + "\nTry '" + programName + " help'.\n");
    pc::exitProcess(badUsage);
  }
  if (options->command == Command::help || options->command == Command::version) {
    writeStandardOutput(options->command == Command::version ? versionText()
                        : options->helpFor                   ? usageText(*options->helpFor)
                                                             : usageText());
    pc::exitProcess(done);
  }

  // Big enough (the text table alone is some 60 KB) to keep off the stack.
  const auto cli = std::make_unique<Cli>();
  cli->loadTexts();
  cli->loadSettings();
  switch (options->command) {
    case Command::fetch:
      fetchCommand(*cli, *options);
      break;
    case Command::send:
      sendCommand(*cli, *options);
      break;
    case Command::report:
      reportCommand(*cli, *options);
      break;
    case Command::countersReset:
      countersResetCommand(*cli, *options);
      break;
    case Command::show:
      showCommand(*cli, *options);
      break;
    case Command::diff:
      diffCommand(*cli, *options);
    case Command::ledgerReport:
      ledgerReportCommand(*cli, *options);
      break;
    case Command::ledgerImport:
      ledgerImportCommand(*cli, *options);
      break;
    case Command::ledgerExchanges:
      ledgerExchangesCommand(*cli, *options);
      break;
    case Command::backup:
      backupCommand(*cli, *options);
      break;
    case Command::history:
      historyCommand(*cli, *options);
      break;
    case Command::help:
    case Command::version:
      break;
  }
  leave(done);
}

}  // namespace cli
