#include "cli/cliProgram.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "charges/chargeReport.h"
#include "charges/chargeSettings.h"
#include "charges/defaultsFile.h"
#include "cli/cliFiles.h"
#include "cli/cliOptions.h"
#include "cli/configurationWords.h"
#include "cli/cp437.h"
#include "cli/terminalScreen.h"
#include "config/exchangeImage.h"
#include "config/exchangeModel.h"
#include "config/imageLayout.h"
#include "link/link.h"
#include "pc/codePage437.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "session/configurationFile.h"
#include "session/protocol.h"
#include "session/session.h"
#include "settings/settings.h"
#include "settings/settingsFile.h"
#include "text/languageFile.h"
#include "text/textTable.h"

namespace cli {

namespace {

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
// against a timer tick, and a serial byte ends it early.
constexpr unsigned pollMilliseconds = 5;
// Timer ticks with no operation running and none finished, after which the
// exchange is taken to have stopped answering.
constexpr int stalledTicks = 3;

void writeErr(std::string_view text) { pc::writeStderr(text); }

[[noreturn]] void fail(int code, std::string_view message) {
  std::string line = std::string(programName) + ": ";
  line += message;
  line += '\n';
  writeErr(line);
  pc::exitProcess(code);
}

std::string textOf(int n) {
  const char* t = text::text(n);
  return t ? cp437ToUtf8(t) : std::string();
}

// Characters typed on the command line (UTF-8) as the code page of the
// language file and the report; those it lacks become '?'.
std::string utf8ToCp437(std::string_view utf8) {
  const std::vector<std::uint8_t> bytes = pc::textToCp437(utf8, '?');
  return std::string(bytes.begin(), bytes.end());
}

enum class Operation { fetch, send };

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
  }

  void loadTexts();
  void loadSettings();
  // Puts the exchange's device on the console's port: `device`, or what the
  // port already has.
  void connect(const std::optional<std::string>& device);
  void fetch();
  void send(session::ConfigurationBytes file);
  // A configuration from a source: a file, or the exchange fetched.
  session::ConfigurationBytes configurationFrom(const Source& source);
  charges::ChargeSettings chargeSettings(const Options& o);
  void checkPassword(const Options& o);

  text::TextTable texts;
  config::ExchangeImage image;
  serial::Link link;
  settings::Settings settings;
  session::Session session{image, link};
  TerminalScreen screen{session};
  std::string programDirectory;
  bool connected = false;

 private:
  void run(Operation operation);
  void showProgress(Operation operation, pc::Micros start, int& firstDone);
  void clearProgress();
  bool progressShown_ = false;
};

void Cli::loadTexts() {
  std::FILE* file = pc::dosOpen(text::languageFileName, "r");
  if (!file) file = pc::dosOpen(programDirectory + text::languageFileName, "r");
  if (!file) {
    fail(fileError, std::string("no language file: ") + text::languageFileName +
                        " is neither in the current directory nor beside the program");
  }
  const std::optional<std::string> fault = text::readLanguageFile(file, texts);
  std::fclose(file);
  if (fault) fail(fileError, "the language file: " + cp437ToUtf8(*fault));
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
  if (connected) return;
  const int port = settings.selectedPort;
  std::string error;
  if (device) {
    if (!pc::machine().attachSerialDevice(port, *device, error)) fail(noAnswer, error);
  } else if (pc::machine().serialLineName(port).empty()) {
    const std::string n = std::to_string(port);
    fail(noAnswer,
         "COM" + n + ", the console's port, has no device: give --port DEVICE or set PBXCON_COM" + n);
  }
  connected = true;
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
  } else if (session.lastCommand == session::command::records && session.nextRecord >= 0) {
    total = session::lastExpectedRecord(image) + 1;
    done = session.nextRecord;
  }
  std::string line = "\r";
  line += cp437ToUtf8(screen.status());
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

// Runs the conversation on the timer ticks until the operation ended: done,
// or ended by the exchange's refusal or its silence, which end the program.
void Cli::run(Operation operation) {
  std::uint32_t lastTick = pc::biosTicks();
  const pc::Micros start = pc::machine().now();
  int firstDone = -1;
  int quiet = 0;
  for (;;) {
    while (pc::biosTicks() == lastTick) pc::delay(pollMilliseconds);
    lastTick = pc::biosTicks();
    session::tickHandler();
    for (const std::string& message : screen.takeMessages()) {
      if (message == text::text(noAnswerText) || message == text::text(refusedText)) {
        clearProgress();
        const bool silent = message == text::text(noAnswerText);
        fail(silent ? noAnswer : refused,
             cp437ToUtf8(message) + (silent ? " (the exchange did not answer)" : " (the exchange refused)"));
      }
      // Other messages (a reply of a kind the conversation does not know)
      // leave the operation running.
      clearProgress();
      writeErr(std::string(programName) + ": " + cp437ToUtf8(message) + "\n");
    }
    const bool finished =
        operation == Operation::fetch ? screen.fetchCompleted() : !image.modified && !session.statusShown;
    if (finished) {
      clearProgress();
      return;
    }
    const bool running = session.statusShown || session.timeoutCounter != session::noTimeout;
    quiet = running ? 0 : quiet + 1;
    if (quiet > stalledTicks) {
      clearProgress();
      fail(noAnswer, "the exchange stopped answering before the end");
    }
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

void Cli::send(session::ConfigurationBytes file) {
  switch (session::checkAgainstImage(session::configurationBytes(image), image.offline, file)) {
    case session::LoadResult::modelMismatch:
      fail(otherModel, textOf(otherModelText) + " " + textOf(fileModelText) +
                           cp437ToUtf8(config::modelName(session::headerOf(file))) + " (exchange: " +
                           cp437ToUtf8(config::modelName(image.header())) + "); nothing was sent");
    case session::LoadResult::versionMismatch:
      fail(otherModel, textOf(otherVersionText) +
                           " (a line kind this exchange's software does not know); nothing was sent");
    default:
      break;
  }
  session::putConfiguration(image, file);
  image.modified = true;
  session::sendConfiguration();
  run(Operation::send);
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

void Cli::checkPassword(const Options& o) {
  if (!settings::passwordRequired()) return;
  std::optional<std::string> entered;
  if (!o.passwordFile.empty()) {
    std::string error;
    entered = readPasswordFile(o.passwordFile, error);
    if (!entered) fail(accessDenied, error + "; nothing was sent");
  } else {
    entered = pc::machine().readSecret("Access password: ");
    if (!entered) {
      fail(accessDenied,
           "send needs the access password: run it on a terminal, or give --password-file FILE; nothing was "
           "sent");
    }
  }
  const bool matches = settings::passwordMatches(entered->c_str());
  std::fill(entered->begin(), entered->end(), '\0');
  if (!matches) fail(accessDenied, "wrong access password; nothing was sent");
}

void write(const Options& o, const std::string& bytes) {
  if (o.output.empty()) {
    pc::writeStdout(bytes);
    return;
  }
  std::string error;
  if (!writeHostFile(o.output, bytes, error)) fail(fileError, error);
}

void fetchCommand(Cli& c, const Options& o) {
  c.connect(o.port);
  c.fetch();
  const session::ConfigurationBytes bytes = session::configurationBytes(c.image);
  std::string error;
  if (!writeHostFile(o.output, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                     error))
    fail(fileError, error);
  if (!o.counters.empty() && !writeHostFile(o.counters, countersFileBytes(c.image), error))
    fail(fileError, error);
}

void sendCommand(Cli& c, const Options& o) {
  // The file is looked at before the exchange is: a file that is none is
  // refused without a word on the line.
  std::string error;
  if (!readConfiguration(o.file, session::configurationBytes(c.image), error)) fail(fileError, error);
  c.checkPassword(o);
  c.connect(o.port);
  c.fetch();
  // An old file is converted onto what the exchange holds.
  const auto file = readConfiguration(o.file, session::configurationBytes(c.image), error);
  if (!file) fail(fileError, error);
  c.send(*file);
}

std::string csvText(const config::ExchangeImage& image, const charges::ChargeSettings& settings, int line) {
  std::string out = "line,units,cost\r\n";
  for (int i = 0; i < config::lineCount; ++i) {
    if (line == charges::allLines ? !charges::lineReported(image, i) : i != line) continue;
    const unsigned units = image.chargeCounter(i);
    // The cost as the report computes it.
    const float cost = static_cast<float>(units) * settings.costPerUnit;
    char row[64];
    std::snprintf(row, sizeof row, "%d,%u,%.2f\r\n", config::lineNumber(i), units, static_cast<double>(cost));
    out += row;
  }
  return out;
}

void reportCommand(Cli& c, const Options& o) {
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
    c.fetch();
  }
  int line = charges::allLines;
  if (o.line) {
    line = -1;
    for (int i = 0; i < config::lineCount; ++i) {
      if (config::lineNumber(i) == *o.line && charges::lineReported(c.image, i)) line = i;
    }
    if (line < 0) fail(badUsage, "line " + std::to_string(*o.line) + " is not a line of this exchange");
  }
  const charges::ChargeSettings settings = c.chargeSettings(o);
  if (o.csv) {
    write(o, csvText(c.image, settings, line));
  } else {
    write(o,
          charges::reportFileBytes(charges::chargeReportText(c.image, settings, line, pc::localDateTime())));
  }
}

void showCommand(Cli& c, const Options& o) {
  pc::writeStdout(showConfiguration(c.configurationFrom(o.first), o.json));
}

[[noreturn]] void diffCommand(Cli& c, const Options& o) {
  const session::ConfigurationBytes a = c.configurationFrom(o.first);
  const session::ConfigurationBytes b = c.configurationFrom(o.second);
  pc::writeStdout(diffConfigurations(a, b, o.json));
  pc::exitProcess(configurationsDiffer(a, b) ? differences : done);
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
  if (options->command == Command::help) {
    pc::writeStdout(usageText());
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
    case Command::show:
      showCommand(*cli, *options);
      break;
    case Command::diff:
      diffCommand(*cli, *options);
    case Command::help:
      break;
  }
  pc::exitProcess(done);
}

}  // namespace cli
