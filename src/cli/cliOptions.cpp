#include "cli/cliOptions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "charges/chargeSettings.h"

#ifndef PBXCON_VERSION
#define PBXCON_VERSION "unknown"
#endif

namespace cli {

namespace {

// The arguments not yet taken, one at a time.
class Arguments {
 public:
  explicit Arguments(const std::vector<std::string_view>& all) : all_(all) {}
  bool more() const { return next_ < all_.size(); }
  std::string_view take() { return all_[next_++]; }
  std::string_view peek() const { return all_[next_]; }

 private:
  const std::vector<std::string_view>& all_;
  std::size_t next_ = 0;
};

// The commands by the words that name them, and their usage lines.
struct CommandSpec {
  Command command;
  std::string_view name;
  std::string_view usage;
};

constexpr std::array commands{
    CommandSpec{Command::fetch, "fetch",
                R"(fetch -o FILE.IC [--counters FILE] [--port DEVICE]
    Fetch the configuration and write it as a configuration file the
    console loads ("-o -": standard output); --counters also keeps the
    header and charge counters, all a report needs.
)"},
    CommandSpec{Command::send, "send",
                R"(send FILE.IC [--port DEVICE] [--password-file FILE] [--dry-run] [--force]
send --from-history REV [--history DIR] [--exchange NAME] [...]
    Send a configuration file to the exchange, after the console's load
    tests against the exchange's own model and software. A file equal to
    what the exchange holds is not sent (--force sends it all the same);
    --dry-run shows what would change, as diff does, and sends nothing.
    Asks for the access password on the terminal, or reads it from the
    first line of --password-file (a file only its owner may read).
    --from-history sends the configuration that backup committed as REV.
)"},
    CommandSpec{Command::report, "report",
                R"(report [--port DEVICE | --counters FILE] [--line N] [--cost X]
       [--currency TEXT] [--heading TEXT] [--csv] [-o FILE]
       [--reset [--password-file FILE]]
    The call-charge report, from the exchange or a counters file, with the
    charge settings of DEFAULT.DAT unless given here; --csv gives one row
    per line of the exchange (line, units, cost) for spreadsheets. --reset
    then sets the reported counters to 0 on the exchange, once the report
    is written whole (needs the access password).
)"},
    CommandSpec{Command::countersReset, "counters",
                R"(counters reset [--line N] [--port DEVICE] [--password-file FILE]
    Set the exchange's charge counters to 0: all of them, or one line's.
    Needs the access password, as send does.
)"},
    CommandSpec{Command::show, "show",
                R"(show FILE.IC [--json]          (or show --port DEVICE)
    The configuration in words.
)"},
    CommandSpec{Command::diff, "diff",
                R"(diff A B [--json]
    What differs between two configurations; A or B may be a file,
    --port DEVICE or --live (the exchange on the console's port).
)"},
    CommandSpec{Command::ledgerReport, "ledger",
                R"(ledger report [--ledger FILE] [--exchange NAME] [--from DATE] [--to DATE]
       [--by day|month] [--csv | --json | --html] [-o FILE]
    Units and cost per line and period from the ledger, every row of the
    range (dates YYYY-MM-DD, both included). The cost is that of the cost
    per unit in force at each reading. Counters that went down without a
    reset by pbxcon are listed in the notes (CSV: on standard error).
    --html writes one page with a chart of units per line.
ledger import FILE... [--ledger FILE] [--exchange NAME] [--cost X]
       [--currency TEXT] [--heading TEXT]
    Takes counters files (fetch --counters) into the ledger as readings
    taken at their modification times.
)"},
    CommandSpec{Command::backup, "backup",
                R"(backup --history DIR [--exchange NAME] [--port DEVICE]
    Fetch the configuration and commit it to the git repository in DIR
    (made on first use) when it differs from the last one committed; the
    commit message is the difference in words, as diff gives it.
)"},
    CommandSpec{Command::history, "history",
                R"(history [--history DIR] [--since DATE]
    The configuration changes committed by backup, newest first, with
    their dates and revisions (DIR: the current directory by default).
)"},
    CommandSpec{Command::help, "help",
                R"(help [COMMAND]
    This text, or one command's.
)"},
};

const CommandSpec* commandNamed(std::string_view name) {
  for (const CommandSpec& spec : commands) {
    if (spec.name == name) return &spec;
  }
  return nullptr;
}

const CommandSpec& specOf(Command command) {
  const Command shown = command == Command::version        ? Command::help
                        : command == Command::ledgerImport ? Command::ledgerReport
                                                           : command;
  return *std::find_if(commands.begin(), commands.end(),
                       [shown](const CommandSpec& spec) { return spec.command == shown; });
}

// The options each command takes.
constexpr unsigned bit(Command c) { return 1u << static_cast<unsigned>(c); }

struct OptionSpec {
  std::string_view name;
  bool hasValue;
  unsigned takenBy;  // bits of the commands
};

using enum Command;
constexpr std::array options{
    OptionSpec{
        "--port", true,
        bit(fetch) | bit(send) | bit(report) | bit(countersReset) | bit(show) | bit(diff) | bit(backup)},
    OptionSpec{"-o", true, bit(fetch) | bit(report) | bit(ledgerReport)},
    OptionSpec{"--counters", true, bit(fetch) | bit(report)},
    OptionSpec{"--password-file", true, bit(send) | bit(report) | bit(countersReset)},
    OptionSpec{"--line", true, bit(report) | bit(countersReset)},
    OptionSpec{"--cost", true, bit(report) | bit(ledgerImport)},
    OptionSpec{"--currency", true, bit(report) | bit(ledgerImport)},
    OptionSpec{"--heading", true, bit(report) | bit(ledgerImport)},
    OptionSpec{"--csv", false, bit(report) | bit(ledgerReport)},
    OptionSpec{"--reset", false, bit(report)},
    OptionSpec{"--dry-run", false, bit(send)},
    OptionSpec{"--force", false, bit(send)},
    OptionSpec{"--json", false, bit(show) | bit(diff) | bit(ledgerReport)},
    OptionSpec{"--live", false, bit(diff)},
    OptionSpec{"--ledger", true,
               bit(fetch) | bit(report) | bit(countersReset) | bit(ledgerReport) | bit(ledgerImport)},
    OptionSpec{"--exchange", true,
               bit(fetch) | bit(send) | bit(report) | bit(countersReset) | bit(ledgerReport) |
                   bit(ledgerImport) | bit(backup)},
    OptionSpec{"--from", true, bit(ledgerReport)},
    OptionSpec{"--to", true, bit(ledgerReport)},
    OptionSpec{"--by", true, bit(ledgerReport)},
    OptionSpec{"--html", false, bit(ledgerReport)},
    OptionSpec{"--history", true, bit(backup) | bit(history) | bit(send)},
    OptionSpec{"--since", true, bit(history)},
    OptionSpec{"--from-history", true, bit(send)},
};

const OptionSpec* optionFor(Command c, std::string_view name) {
  for (const OptionSpec& spec : options) {
    if (spec.name == name && (spec.takenBy & bit(c)) != 0) return &spec;
  }
  return nullptr;
}

std::optional<int> wholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> amount(std::string_view text) {
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Characters of UTF-8 text: every byte but the continuation bytes.
std::size_t characters(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(
      utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The cost per unit a report can print: what DEFAULT.DAT keeps.
constexpr double largestCost = 999999;

// "YYYY-MM-DD" with a month and day that can be.
bool isDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  const auto month = wholeNumber(text.substr(5, 2));
  const auto day = wholeNumber(text.substr(8, 2));
  return wholeNumber(text.substr(0, 4)) && month && day && *month >= 1 && *month <= 12 && *day >= 1 &&
         *day <= 31;
}

bool isHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }

// Takes one option's value into `o`; false with `error` set when it is not
// one the option takes.
bool takeValue(Options& o, std::string_view option, std::string_view value, std::vector<Source>& operands,
               std::string& error) {
  if (option == "--port") {
    if (value.empty()) {
      error = "--port needs a device";
      return false;
    }
    // diff takes the exchange as one of its two operands.
    if (o.command == Command::diff) {
      operands.push_back({true, std::string(value)});
    } else {
      o.port = std::string(value);
    }
  } else if (option == "-o") {
    if (value.empty()) {
      error = "-o needs a file, or - for standard output";
      return false;
    }
    o.output = std::string(value);
  } else if (option == "--counters") {
    if (value.empty() || value == standardOutput) {
      error = "--counters needs a file";
      return false;
    }
    o.counters = std::string(value);
  } else if (option == "--password-file") {
    if (value.empty()) {
      error = "--password-file needs a file";
      return false;
    }
    o.passwordFile = std::string(value);
  } else if (option == "--line") {
    o.line = wholeNumber(value);
    if (!o.line || *o.line < 1) {
      error = "--line needs a line number";
      return false;
    }
  } else if (option == "--cost") {
    o.cost = amount(value);
    if (!o.cost || *o.cost < 0 || *o.cost > largestCost) {
      error = "--cost needs an amount from 0 to 999999";
      return false;
    }
  } else if (option == "--currency") {
    if (characters(value) > static_cast<std::size_t>(charges::currencyLength)) {
      error = "--currency takes at most 12 characters";
      return false;
    }
    o.currency = std::string(value);
  } else if (option == "--ledger" || option == "--history") {
    if (value.empty()) {
      error = std::string(option) + (option == "--ledger" ? " needs a file" : " needs a directory");
      return false;
    }
    (option == "--ledger" ? o.ledger : o.historyDirectory) = std::string(value);
  } else if (option == "--exchange") {
    if (value.empty()) {
      error = "--exchange needs a name";
      return false;
    }
    o.exchange = std::string(value);
  } else if (option == "--from" || option == "--to" || option == "--since") {
    if (!isDate(value)) {
      error = std::string(option) + " needs a date, YYYY-MM-DD";
      return false;
    }
    (option == "--from" ? o.from : option == "--to" ? o.to : o.since) = std::string(value);
  } else if (option == "--by") {
    if (value != "day" && value != "month") {
      error = "--by takes day or month";
      return false;
    }
    o.by = value == "day" ? ReportPeriod::day : ReportPeriod::month;
  } else if (option == "--from-history") {
    if (value.empty() || value.starts_with("-")) {
      error = "--from-history needs a revision";
      return false;
    }
    o.fromHistory = std::string(value);
  } else if (option == "--heading") {
    if (characters(value) > static_cast<std::size_t>(charges::headingLength)) {
      error = "--heading takes at most 59 characters";
      return false;
    }
    o.heading = std::string(value);
  }
  return true;
}

void takeFlag(Options& o, std::string_view option, std::vector<Source>& operands) {
  if (o.command == Command::ledgerReport) {
    if (option == "--csv") o.form = ReportForm::csv;
    if (option == "--json") o.form = ReportForm::json;
    if (option == "--html") o.form = ReportForm::html;
    return;
  }
  if (option == "--csv") o.csv = true;
  if (option == "--reset") o.reset = true;
  if (option == "--dry-run") o.dryRun = true;
  if (option == "--force") o.force = true;
  if (option == "--json") o.json = true;
  if (option == "--live") operands.push_back({true, {}});
}

// What the command needs besides its options; false with `error` set.
bool checkOperands(Options& o, std::string_view name, const std::vector<Source>& operands,
                   std::string& error) {
  const auto needOperands = [&](std::size_t n, const char* what) {
    if (operands.size() == n) return true;
    error = std::string(name) + " needs " + what;
    return false;
  };
  switch (o.command) {
    case Command::fetch:
      if (!needOperands(0, "no file but -o FILE")) return false;
      if (o.output.empty()) {
        error = "fetch needs -o FILE";
        return false;
      }
      if (o.counters == o.output) {
        error = "-o and --counters name the same file";
        return false;
      }
      return true;
    case Command::send:
      if (o.fromHistory) {
        if (!needOperands(0, "no file with --from-history")) return false;
        if (o.dryRun && o.force) {
          error = "send takes --dry-run or --force, not both";
          return false;
        }
        return true;
      }
      if (o.historyDirectory) {
        error = "send takes --history only with --from-history";
        return false;
      }
      [[fallthrough]];
    case Command::show:
      // show may also read the exchange: show --port DEVICE.
      if (o.command == Command::show && operands.empty() && o.port) {
        o.first = {true, *o.port};
        return true;
      }
      if (!needOperands(1, "one configuration file")) return false;
      if (o.dryRun && o.force) {
        error = "send takes --dry-run or --force, not both";
        return false;
      }
      o.file = operands[0].path;
      o.first = operands[0];
      return true;
    case Command::report:
      if (!needOperands(0, "no file but -o FILE")) return false;
      if (o.port && !o.counters.empty()) {
        error = "report reads --port or --counters, not both";
        return false;
      }
      if (o.reset && !o.counters.empty()) {
        error = "report --reset resets the exchange's counters: it reads the exchange, not --counters";
        return false;
      }
      if (!o.reset && !o.passwordFile.empty()) {
        error = "report takes --password-file only with --reset";
        return false;
      }
      return true;
    case Command::countersReset:
      return needOperands(0, "no operand");
    case Command::diff:
      if (!needOperands(2, "two configurations: files, --port DEVICE or --live")) return false;
      if (operands[0].exchange && operands[1].exchange) {
        error = "diff compares at most one exchange";
        return false;
      }
      o.first = operands[0];
      o.second = operands[1];
      return true;
    case Command::ledgerReport:
      if (!needOperands(0, "no operand")) return false;
      if (!o.from.empty() && !o.to.empty() && o.from > o.to) {
        error = "--from " + o.from + " comes after --to " + o.to;
        return false;
      }
      return true;
    case Command::ledgerImport:
      if (operands.empty()) {
        error = "ledger import needs counters files";
        return false;
      }
      for (const Source& operand : operands) o.files.push_back(operand.path);
      return true;
    case Command::backup:
      if (!needOperands(0, "no operand but --history DIR")) return false;
      if (!o.historyDirectory) {
        error = "backup needs --history DIR";
        return false;
      }
      return true;
    case Command::history:
      return needOperands(0, "no operand");
    case Command::help:
    case Command::version:
      return true;
  }
  return true;
}

// ledger report, ledger import: the word after "ledger" chooses the command.
bool parseLedgerCommand(Arguments& args, Options& o, std::string& error) {
  if (args.more() && isHelp(args.peek())) {
    o.command = Command::help;
    o.helpFor = Command::ledgerReport;
    return true;
  }
  const std::string_view word = args.more() ? args.take() : std::string_view();
  if (word == "report") return true;
  if (word == "import") {
    o.command = Command::ledgerImport;
    return true;
  }
  error = "ledger needs what to do: ledger report or ledger import";
  return false;
}

// help [COMMAND]
bool parseHelp(Arguments& args, Options& o, std::string& error) {
  if (!args.more()) return true;
  const std::string_view word = args.take();
  const CommandSpec* spec = commandNamed(word);
  if (!spec || args.more()) {
    error = "help takes one command name: " + std::string(word) + (spec ? " and more" : " is none");
    return false;
  }
  o.helpFor = spec->command;
  return true;
}

}  // namespace

bool parseOptions(const std::vector<std::string_view>& arguments, Options& o, std::string& error) {
  o = Options{};
  Arguments args(arguments);
  if (!args.more()) {
    error = "no command given";
    return false;
  }
  const std::string_view name = args.take();
  if (isHelp(name)) return true;
  if (name == "--version") {
    o.command = Command::version;
    return true;
  }
  const CommandSpec* spec = commandNamed(name);
  if (!spec) {
    error = "unknown command: " + std::string(name);
    return false;
  }
  o.command = spec->command;
  if (o.command == Command::help) return parseHelp(args, o, error);
  if (o.command == Command::ledgerReport && !parseLedgerCommand(args, o, error)) return false;
  if (o.command == Command::help) return true;
  if (o.command == Command::countersReset) {
    if (args.more() && isHelp(args.peek())) {
      o.command = Command::help;
      o.helpFor = Command::countersReset;
      return true;
    }
    if (!args.more() || args.take() != "reset") {
      error = "counters needs what to do: counters reset";
      return false;
    }
  }

  std::vector<Source> operands;
  bool optionsEnded = false;
  while (args.more()) {
    std::string_view arg = args.take();
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && isHelp(arg)) {
      o.helpFor = o.command;
      o.command = Command::help;
      return true;
    }
    // "-" alone is a name (standard output where a file is written).
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      operands.push_back({false, std::string(arg)});
      continue;
    }
    std::string_view option = arg;
    std::optional<std::string_view> value;
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      option = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    const OptionSpec* optionSpec = optionFor(o.command, option);
    if (!optionSpec) {
      error = std::string(spec->name) + " takes no option " + std::string(option);
      return false;
    }
    if (optionSpec->hasValue && !value) {
      if (!args.more()) {
        error = std::string(option) + " needs a value";
        return false;
      }
      value = args.take();
    }
    if (!optionSpec->hasValue && value) {
      error = std::string(option) + " takes no value";
      return false;
    }
    if (optionSpec->hasValue) {
      if (!takeValue(o, option, *value, operands, error)) return false;
    } else {
      takeFlag(o, option, operands);
    }
  }
  return checkOperands(o, spec->name, operands, error);
}

std::string usageText(Command command) { return "Usage: pbxcon-cli " + std::string(specOf(command).usage); }

std::string usageText() {
  std::string text = R"(Usage: pbxcon-cli COMMAND [OPTIONS]
       pbxcon-cli COMMAND -h | help [COMMAND] | --version

The exchange's configuration and call charges from the command line, spoken
to the exchange as the console does.

Commands:
)";
  for (const CommandSpec& spec : commands) {
    text += "  ";
    text += spec.usage;
  }
  text += R"(
--port defaults to the console's port: its settings file and PBXCON_COMn.
fetch, report and counters reset record the counters they read, and the
resets they make, in the ledger (PBXCON.DB beside the program unless
--ledger FILE is given), under --exchange NAME or else the port's name.
"--" ends the options: a name after it is a file, whatever it starts with.

SIGINT (Ctrl+C), SIGTERM or SIGHUP during a transfer let the message on
the line end whole, then stop; a second one stops at the next packet.

Exit codes:
  0    done (diff: no differences)
  1    diff: the configurations differ
  2    bad usage
  3    the exchange did not answer
  4    the exchange refused
  5    a file could not be read or written
  6    the file does not fit the exchange's model or software
  7    no access password given, or a wrong one
  8    the device is missing or cannot be opened
  9    the device is busy: another program holds it
  10   the exchange was partly changed (a send or reset stopped midway)
  128+N  stopped by signal N before the exchange was changed (130: Ctrl+C)
)";
  return text;
}

std::string versionText() { return std::string("pbxcon-cli ") + PBXCON_VERSION + "\n"; }

}  // namespace cli
