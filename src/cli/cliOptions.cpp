/*
 * Turns the program's arguments into a checked Options value and produces the help and version
 * texts. Two tables, commands and options, drive it: CommandLine builds the CLI11 parser from
 * them, UsageFormatter prints its help from them, and the error messages look options up in them.
 * parseOptions splits the arguments at "--", lets CLI11 read the first part, finds the command,
 * takes options and operands in the order given, and last checks what the command needs as a
 * whole. The command must be known before any option is taken, because the same option can mean
 * different things to different commands.
 */
#include "cli/cliOptions.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

#include "charges/chargeSettings.h"
#include "ledger/readingCheck.h"
#include "pc/codePage437.h"

#ifndef PBXCON_VERSION
// Used when the build defines no version. Whatever the build defines must be a string, since
// versionText appends it to one.
#define PBXCON_VERSION "unknown"
#endif

namespace cli {

namespace {

constexpr const char* programName = "pbxcon-cli";

// The commands by the words that name them, and their usage lines and what
// they do; the help lists them in this order. "counters" and "ledger" hold
// commands of their own.
struct CommandSpec {
  Command command;
  // One word, or a group and a command parted by a single space; CommandLine splits at that space
  // and commandNamed compares the whole.
  std::string_view words;
  // The first line starts at the margin because the full help puts two spaces before it; the later
  // lines carry their own indentation. The text ends with a line break, as the usages are joined
  // without one.
  std::string_view usage;
};

// A group such as "ledger" has no row of its own: CommandLine makes it when it meets the first row
// that starts with that word.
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
    CommandSpec{Command::countersReset, "counters reset",
                R"(counters reset [--line N] [--port DEVICE] [--password-file FILE]
    Set the exchange's charge counters to 0: all of them, or one line's.
    Needs the access password, as send does.
)"},
    CommandSpec{Command::show, "show",
                R"(show FILE.IC [--json]          (or show --port DEVICE)
    The configuration in words. With --textconv, as the history's git
    runs it, a file that is no configuration is one line saying what it
    is, and no error.
)"},
    CommandSpec{Command::diff, "diff",
                R"(diff A B [--json]
    What differs between two configurations; A or B may be a file,
    --port DEVICE or --live (the exchange on the console's port).
)"},
    CommandSpec{Command::ledgerReport, "ledger report",
                R"(ledger report [--ledger FILE] [--exchange NAME] [--from DATE] [--to DATE]
       [--by day|month] [--csv | --json | --html] [-o FILE]
    Units and cost per line and period from the ledger, every row of the
    range (dates YYYY-MM-DD, both included). The cost is that of the cost
    per unit in force at each reading. Counters that went down without a
    reset by pbxcon are listed in the notes (CSV: on standard error).
    --html writes one page with a chart of units per line. An --exchange
    the ledger has no readings of is bad usage; the message lists those
    it has.
)"},
    CommandSpec{Command::ledgerImport, "ledger import",
                R"(ledger import FILE... [--ledger FILE] [--exchange NAME] [--cost X]
       [--currency TEXT] [--heading TEXT]
    Takes counters files (fetch --counters) into the ledger as readings
    taken at their modification times. A reading the ledger holds already
    (the same exchange, time and counters) is skipped; standard error says
    how many were imported and how many skipped.
)"},
    CommandSpec{Command::ledgerExchanges, "ledger exchanges",
                R"(ledger exchanges [--ledger FILE] [--json]
    The exchanges the ledger holds readings of, each with its first and
    last reading and the number of its readings.
)"},
    CommandSpec{Command::backup, "backup",
                R"(backup --history DIR [--exchange NAME] [--port DEVICE] [--history-adopt]
    Fetch the configuration and commit it to the git repository in DIR
    (made on first use) when it differs from the last one committed; the
    commit message is the difference in words, as diff gives it, the
    changes of the configuration before the language number that every
    send stamps. A repository that pbxcon did not make is used only with
    --history-adopt, which marks it as a history from then on.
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

// The help text around the commands' usages.
constexpr std::string_view introText = R"(Usage: pbxcon-cli COMMAND [OPTIONS]
       pbxcon-cli COMMAND -h | help [COMMAND] | --version

The exchange's configuration and call charges from the command line, spoken
to the exchange as the console does.

Commands:
)";
constexpr std::string_view closingText = R"(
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

// The options each command takes, with the word for its value and what it
// does there.
constexpr unsigned bit(Command c) { return 1u << static_cast<unsigned>(c); }

// One option as some of the commands take it. A name may have several rows with different
// descriptions, as long as no command is in two of them: optionFor stops at the first match, and
// CommandLine registers each matching row.
struct OptionSpec {
  std::string_view name;
  std::string_view value;  // empty: a flag
  std::string_view description;
  unsigned takenBy;  // bits of the commands
};

using enum Command;
// A row makes the parser accept the option and the help list it; the value reaches Options only
// through a branch for the name in takeValue or, for a flag, in takeFlag.
constexpr std::array options{
    OptionSpec{"--port", "DEVICE", "The exchange's serial device; without it, the console's port",
               bit(fetch) | bit(send) | bit(report) | bit(countersReset) | bit(show) | bit(backup)},
    OptionSpec{"--port", "DEVICE", "The exchange on DEVICE as one of the two", bit(diff)},
    OptionSpec{"-o", "FILE", "Where the configuration file goes (-: standard output)", bit(fetch)},
    OptionSpec{"-o", "FILE", "Where the report goes (-: standard output)", bit(report) | bit(ledgerReport)},
    OptionSpec{"--counters", "FILE", "Also write the header and the counters to FILE", bit(fetch)},
    OptionSpec{"--counters", "FILE", "Read the counters from FILE, not from the exchange", bit(report)},
    OptionSpec{"--password-file", "FILE", "Read the access password from the first line of FILE",
               bit(send) | bit(report) | bit(countersReset)},
    OptionSpec{"--line", "N", "Line N alone", bit(report) | bit(countersReset)},
    OptionSpec{"--cost", "X", "The cost of one unit, from 0 to 999999", bit(report) | bit(ledgerImport)},
    OptionSpec{"--currency", "TEXT", "The currency, at most 12 characters", bit(report) | bit(ledgerImport)},
    OptionSpec{"--heading", "TEXT", "The report's heading, at most 59 characters",
               bit(report) | bit(ledgerImport)},
    OptionSpec{"--csv", "", "Comma-separated rows, for spreadsheets", bit(report) | bit(ledgerReport)},
    OptionSpec{"--reset", "", "Then set the reported counters to 0", bit(report)},
    OptionSpec{"--dry-run", "", "Show what would change and send nothing", bit(send)},
    OptionSpec{"--force", "", "Send even what the exchange holds already", bit(send)},
    OptionSpec{"--json", "", "As JSON", bit(show) | bit(diff) | bit(ledgerReport) | bit(ledgerExchanges)},
    OptionSpec{"--textconv", "", "As git's text conversion: a file that is no configuration is one line",
               bit(show)},
    OptionSpec{"--live", "", "The exchange on the console's port as one of the two", bit(diff)},
    OptionSpec{"--ledger", "FILE", "The ledger; without it, PBXCON.DB beside the program",
               bit(fetch) | bit(report) | bit(countersReset) | bit(ledgerReport) | bit(ledgerImport) |
                   bit(ledgerExchanges)},
    OptionSpec{"--exchange", "NAME", "The exchange's name in the ledger and the history",
               bit(fetch) | bit(send) | bit(report) | bit(countersReset) | bit(ledgerReport) |
                   bit(ledgerImport) | bit(backup)},
    OptionSpec{"--from", "DATE", "The first day, YYYY-MM-DD", bit(ledgerReport)},
    OptionSpec{"--to", "DATE", "The last day, YYYY-MM-DD", bit(ledgerReport)},
    OptionSpec{"--by", "day|month", "The period of a row", bit(ledgerReport)},
    OptionSpec{"--html", "", "One page with a chart of units per line", bit(ledgerReport)},
    OptionSpec{"--history", "DIR", "The history's git repository; without it, the current directory",
               bit(backup) | bit(history) | bit(send)},
    OptionSpec{"--since", "DATE", "Leave out the changes before DATE", bit(history)},
    OptionSpec{"--from-history", "REV", "Send the configuration committed as REV", bit(send)},
    OptionSpec{"--history-adopt", "", "Use, and mark as a history, a repository pbxcon did not make",
               bit(backup)},
};

// The row of the option for this command, or null when the command does not take it. For --port,
// diff gets the second row and send the first.
const OptionSpec* optionFor(Command c, std::string_view name) {
  for (const OptionSpec& spec : options) {
    if (spec.name == name && (spec.takenBy & bit(c)) != 0) return &spec;
  }
  return nullptr;
}

// The text must be a number from end to end: "12a" stops at the "a" and gives nothing, as do an
// empty text, a leading space or plus sign, and a number too large for an int. A minus sign is
// accepted, so callers check the range themselves.
std::optional<int> wholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> amount(std::string_view text) {
  // strtod needs a terminating zero, which a string_view does not promise.
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  // The end pointer shows whether the whole text was used, so "2.5x" is refused. "inf", "nan" and
  // a number too large for a double, such as "1e999", fail the finite test.
  if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The cost per unit a report can print: what DEFAULT.DAT keeps.
constexpr double largestCost = 999999;

// "YYYY-MM-DD" with a month and day that can be.
bool isDate(std::string_view text) {
  // The length is tested first, so the fixed positions read after it exist. The day is only held
  // to 1 to 31: "2024-02-31" passes here, and takeValue applies the calendar to the bounds of a
  // report.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  const auto month = wholeNumber(text.substr(5, 2));
  const auto day = wholeNumber(text.substr(8, 2));
  return wholeNumber(text.substr(0, 4)) && month && day && *month >= 1 && *month <= 12 && *day >= 1 &&
         *day <= 31;
}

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
      // The true marks the operand as an exchange, not a file. It joins the list at its place on
      // the command line, so "diff --port DEVICE B" compares the exchange first and B second.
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
    // The name for standard output, which -o accepts, is refused here.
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
    // Zero and negative numbers are refused here; whether the exchange has such a line is not
    // tested at this point.
    if (!o.line || *o.line < 1) {
      error = "--line needs a line number";
      return false;
    }
  } else if (option == "--cost") {
    o.cost = amount(value);
    // Both ends of the range are allowed, so a cost of exactly 0 or 999999 passes.
    if (!o.cost || *o.cost < 0 || *o.cost > largestCost) {
      error = "--cost needs an amount from 0 to 999999";
      return false;
    }
  } else if (option == "--currency") {
    // The length is counted in characters, not bytes. The 12 is written out in this message and in
    // the option's description, so a change of charges::currencyLength must be carried to both.
    if (pc::utf8Characters(value) > static_cast<std::size_t>(charges::currencyLength)) {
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
    // First the shape, for all three options; --since needs nothing more, while the two bounds of
    // a report must also be real days.
    if (!isDate(value)) {
      error = std::string(option) + " needs a date, YYYY-MM-DD";
      return false;
    }
    // A report's bounds are days of the calendar: a bound such as February
    // 31st would pass for a day that no reading is ever taken on.
    if (option != "--since" && !ledger::isDateText(value)) {
      error = std::string(option) + " needs a date, YYYY-MM-DD; the calendar has no " + std::string(value);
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
    // The test for a leading "-" keeps an option's name from being taken as the revision.
    if (value.empty() || value.starts_with("-")) {
      error = "--from-history needs a revision";
      return false;
    }
    o.fromHistory = std::string(value);
  } else if (option == "--heading") {
    // As with the currency, the 59 here and in the option's description has to follow
    // charges::headingLength.
    if (pc::utf8Characters(value) > static_cast<std::size_t>(charges::headingLength)) {
      error = "--heading takes at most 59 characters";
      return false;
    }
    o.heading = std::string(value);
  }
  return true;
}

// For ledger report the three forms are one choice, and since flags come in the order given, the
// last one holds: "--csv --html" gives HTML. For the other commands each flag sets a field of its
// own, so --csv and --json end up in different fields of Options depending on the command.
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
  if (option == "--textconv") o.textconv = true;
  if (option == "--history-adopt") o.historyAdopt = true;
  // An exchange with an empty path stands for the console's port, whereas --port puts its device
  // there.
  if (option == "--live") operands.push_back({true, {}});
}

// What the command needs besides its options; false with `error` set.
bool checkOperands(Options& o, std::string_view name, const std::vector<Source>& operands,
                   std::string& error) {
  // The count must be exact, so a surplus operand is refused with the same message as a missing
  // one.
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
      // The output is known to be non-empty by now, so a --counters that was not given, and is
      // therefore empty, cannot match it.
      if (o.counters == o.output) {
        error = "-o and --counters name the same file";
        return false;
      }
      return true;
    case Command::send:
      // The revision takes the place of the file, so no operand is allowed and o.file stays unset.
      // The test on --dry-run and --force is repeated here because this branch returns before the
      // shared one below.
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
      // send with a file goes on into the checks of show. Each test there that concerns one
      // command is idle for the other: the option table gives --textconv to show alone, and
      // --dry-run and --force to send alone.
      [[fallthrough]];
    case Command::show:
      if (o.textconv && o.port) {
        error = "show --textconv reads a file, not --port";
        return false;
      }
      // show may also read the exchange: show --port DEVICE.
      if (o.command == Command::show && operands.empty() && o.port) {
        // The exchange becomes the first source, in the form diff uses for its operands, with the
        // device as its path.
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
      // Only a reset needs the password, so a password file without one is refused rather than
      // ignored.
      if (!o.reset && !o.passwordFile.empty()) {
        error = "report takes --password-file only with --reset";
        return false;
      }
      return true;
    case Command::countersReset:
      return needOperands(0, "no operand");
    case Command::diff:
      if (!needOperands(2, "two configurations: files, --port DEVICE or --live")) return false;
      // Catches --port together with --live as well as either of them given twice, since both
      // arrive as operands marked as exchanges.
      if (operands[0].exchange && operands[1].exchange) {
        error = "diff compares at most one exchange";
        return false;
      }
      o.first = operands[0];
      o.second = operands[1];
      return true;
    case Command::ledgerReport:
      if (!needOperands(0, "no operand")) return false;
      // Comparing the texts is comparing the dates, because the year, month and day stand in that
      // order at fixed widths: "2024-09-30" sorts before "2024-10-01". An empty bound is open and
      // is not compared; equal bounds ask for a single day.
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
      // The files keep the order of the command line, those after "--" last.
      for (const Source& operand : operands) o.files.push_back(operand.path);
      return true;
    case Command::ledgerExchanges:
      return needOperands(0, "no operand");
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

// The help as the user reads it: the whole text lists every command's usage
// lines between its introduction and its closing words; a command's own
// help gives its usage lines and then its options, and that of "counters" or
// "ledger" the usage lines of the commands it holds.
class UsageFormatter : public CLI::Formatter {
 public:
  std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode mode) const override {
    // Only the program itself has no parent, so this branch gives the whole help and the rest
    // serves a command or a group.
    if (!app->get_parent()) {
      std::string text = app->get_description();
      for (const CLI::App* command : commandsOf(app)) text += "  " + usageLines(command);
      return text + app->get_footer();
    }
    std::string text = "Usage: " + std::string(programName) + " " + usageLines(app);
    // A group has commands below it and gets no list of options, as each of its commands takes
    // different ones.
    if (commandsOf(app).empty()) text += make_groups(app, mode);
    return text;
  }

 private:
  static std::vector<const CLI::App*> commandsOf(const CLI::App* app) {
    // With a filter CLI11 goes through the commands that were defined; without one it gives those
    // met while parsing. The help needs the former, so the filter accepts everything.
    return app->get_subcommands([](const CLI::App*) { return true; });
  }
  // A command's description is its usage text. A group was made without a description, so what it
  // prints comes from the commands one level below it.
  static std::string usageLines(const CLI::App* app) {
    std::string text = app->get_description();
    for (const CLI::App* command : commandsOf(app)) text += command->get_description();
    return text;
  }
};

// Searches the commands defined directly under app, whether or not they were given; null when none
// has the name.
CLI::App* subcommandNamed(CLI::App* app, std::string_view name) {
  const auto found = app->get_subcommands([name](CLI::App* command) { return command->get_name() == name; });
  return found.empty() ? nullptr : found.front();
}

// The command line as CLI11 reads it: a subcommand per command, "counters"
// and "ledger" each holding theirs. A command takes its options and any
// number of operands; what it takes stays with it, unknown options too, so
// that the checks below count the operands and name what is wrong in the
// words of the command.
class CommandLine {
 public:
  // Builds the parser from the two tables. For "ledger report" it makes the group "ledger" and
  // puts "report" under it; "ledger import" then finds the group already there.
  CommandLine() {
    app.name(programName);
    app.description(std::string(introText));
    app.footer(std::string(closingText));
    app.formatter(std::make_shared<UsageFormatter>());
    app.set_help_flag("-h,--help", "This text");
    // Words that CLI11 cannot place are collected instead of raising an error, which lets
    // commandGiven name them in its own words. Commands and groups do the same for theirs.
    app.allow_extras();
    // One command: a command's name among its operands is an operand.
    app.require_subcommand(0, 1);
    version = app.add_flag("--version")->description("The program's version");
    for (const CommandSpec& spec : commands) {
      CLI::App* parent = &app;
      std::string_view name = spec.words;
      if (const std::size_t space = name.find(' '); space != std::string_view::npos) {
        const std::string group(name.substr(0, space));
        parent = subcommandNamed(&app, group);
        if (!parent) {
          parent = app.add_subcommand(group);
          parent->allow_extras();
          parent->require_subcommand(0, 1);
        }
        name = name.substr(space + 1);
      }
      CLI::App* command = parent->add_subcommand(std::string(name), std::string(spec.usage));
      command->allow_extras();
      // Without an upper limit here, surplus operands still reach checkOperands, which counts them
      // and says what the command needs.
      command->add_option("operands")->expected(0, CLI::detail::expected_max_vector_size)->allow_extra_args();
      for (const OptionSpec& option : options) {
        if ((option.takenBy & bit(spec.command)) == 0) continue;
        if (option.value.empty()) {
          command->add_flag(std::string(option.name))
              ->description(std::string(option.description))
              ->disable_flag_override();
        } else {
          command->add_option(std::string(option.name))
              ->description(std::string(option.description))
              ->type_name(std::string(option.value))
              ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        }
      }
    }
  }

  // The commands given, outermost first: "ledger", then "report".
  std::vector<CLI::App*> chosen() {
    std::vector<CLI::App*> chain;
    // get_subcommands without a filter gives the commands met while parsing, so the walk goes down
    // from the program until nothing further was given. An empty chain means no command.
    for (CLI::App* at = &app; !at->get_subcommands().empty();) {
      at = at->get_subcommands().front();
      chain.push_back(at);
    }
    return chain;
  }

  // Finds a command by its words whether or not it was given. For "ledger report" the first pass
  // looks up characters 0 to 5 and the second starts at 7; the min ends the last word at the end
  // of the text. An unknown word gives null, and empty words give the program itself.
  CLI::App* named(std::string_view words) {
    CLI::App* at = &app;
    std::size_t start = 0;
    while (at && start < words.size()) {
      const std::size_t end = std::min(words.find(' ', start), words.size());
      at = subcommandNamed(at, words.substr(start, end - start));
      start = end + 1;
    }
    return at;
  }

  CLI::App app;
  // Belongs to app and lives as long as it does.
  CLI::Option* version = nullptr;
};

// Puts the chain back into the form of CommandSpec::words, such as "ledger report", so that
// commandNamed can find it.
std::string wordsOf(const std::vector<CLI::App*>& chain) {
  std::string words;
  for (const CLI::App* command : chain) words += (words.empty() ? "" : " ") + command->get_name();
  return words;
}

// Compares the whole text, so a group's name alone, such as "counters", finds nothing.
const CommandSpec* commandNamed(std::string_view words) {
  for (const CommandSpec& spec : commands) {
    if (spec.words == words) return &spec;
  }
  return nullptr;
}

// A command that holds commands, given without one of them.
std::string needsWhatToDo(const CLI::App* group) {
  // For "ledger" the choices read "ledger report or ledger import or ledger exchanges", in the
  // order of the command table.
  std::string choices;
  for (const CLI::App* command : group->get_subcommands([](const CLI::App*) { return true; }))
    choices += (choices.empty() ? "" : " or ") + group->get_name() + " " + command->get_name();
  return group->get_name() + " needs what to do: " + choices;
}

// A value missing at the end of the command line, or one given to a flag;
// CLI11 names the option at the start of its message.
std::string valueError(const CLI::ArgumentMismatch& e, Command command) {
  const std::string what = e.what();
  std::string name = what.substr(0, what.find_first_of(": "));
  // A name that comes without dashes gets them here, because the option table is searched with
  // them: "csv" becomes "--csv".
  if (!name.starts_with("-")) name = "--" + name;
  const OptionSpec* spec = optionFor(command, name);
  // What the table does not know for this command is reported in CLI11's own words.
  if (!spec) return what;
  return name + (spec->value.empty() ? " takes no value" : " needs a value");
}

// help [COMMAND]
bool takeHelp(Options& o, const std::vector<std::string>& words, std::string& error) {
  // A bare help leaves helpFor unset.
  if (words.empty()) return true;
  const bool known = std::any_of(commands.begin(), commands.end(), [&](const CommandSpec& spec) {
    // Only the first word of each row counts, so "ledger" is known although no row has just that
    // name. "help ledger report" is refused as a known name "and more"; "help ledger" lists the
    // group's commands.
    return spec.words.substr(0, spec.words.find(' ')) == words[0];
  });
  if (!known || words.size() > 1) {
    error = "help takes one command name: " + words[0] + (known ? " and more" : " is none");
    return false;
  }
  o.helpFor = words[0];
  return true;
}

// The arguments before "--" as CLI11 takes them: last first. CLI11 reads
// "--port=" as "--port" and takes the next argument as its value; given as
// two, the empty value is the option's own, and refused as such.
std::vector<std::string> cliArguments(std::vector<std::string_view>::const_iterator begin,
                                      std::vector<std::string_view>::const_iterator end) {
  std::vector<std::string> reversed;
  for (auto at = std::make_reverse_iterator(end); at != std::make_reverse_iterator(begin); ++at) {
    // The argument without its last character. For an empty argument the length wraps round to the
    // largest value, which substr cuts back to the text's end; the name is then empty and the test
    // for "--" fails.
    const std::string_view name = at->substr(0, at->size() - 1);
    const bool emptyValue =
        at->starts_with("--") && at->ends_with('=') && name.find('=') == std::string_view::npos &&
        std::any_of(options.begin(), options.end(),
                    [name](const OptionSpec& spec) { return spec.name == name && !spec.value.empty(); });
    // The value goes in before the name because the list runs backwards: "--port=" ends up as ""
    // and then "--port", which CLI11 reads from the back as the option followed by its empty
    // value. Flags are left out of this, so "--csv=" reaches CLI11 unchanged.
    if (emptyValue) reversed.emplace_back();
    reversed.emplace_back(emptyValue ? name : *at);
  }
  return reversed;
}

// The command that the words read name, or null with `error` set: no
// command, an unknown one, "counters" or "ledger" without theirs, or an
// option the command does not take.
CLI::App* commandGiven(CommandLine& line, std::string& error) {
  // Words left over at the top level belong to no command, so the first of them is reported as an
  // unknown one.
  if (const auto unknown = line.app.remaining(); !unknown.empty()) {
    error = "unknown command: " + unknown.front();
    return nullptr;
  }
  const std::vector<CLI::App*> chain = line.chosen();
  if (chain.empty()) {
    error = "no command given";
    return nullptr;
  }
  CLI::App* const given = chain.back();
  // Two cases share this message: the last command given is itself a group, as in a bare "ledger",
  // or a stray word stands between the group and its command, as in "ledger foo report".
  if (!given->get_subcommands([](const CLI::App*) { return true; }).empty() ||
      (chain.size() > 1 && !chain.front()->remaining().empty())) {
    error = needsWhatToDo(chain.front());
    return nullptr;
  }
  if (const auto unknown = given->remaining(); !unknown.empty()) {
    // Only the part before "=" is named: "--colour=red" is reported as "--colour".
    error = chain.front()->get_name() + " takes no option " +
            unknown.front().substr(0, unknown.front().find('='));
    return nullptr;
  }
  return given;
}

// Takes the command's options and operands into `o` in the order given:
// diff's operands are files and exchanges alike, and of an option given
// twice the last holds.
bool takeArguments(const CLI::App& given, Options& o, std::vector<Source>& operands, std::string& error) {
  std::map<const CLI::Option*, std::size_t> taken;
  for (const CLI::Option* option : given.parse_order()) {
    const std::string& value = option->results()[taken[option]++];
    // The only positional option is "operands", and what it holds are files; exchanges enter the
    // list through --port and --live.
    if (option->get_positional()) {
      operands.push_back({false, value});
      continue;
    }
    const std::string name = option->get_name();
    const OptionSpec* spec = optionFor(o.command, name);
    if (!spec) continue;
    if (spec->value.empty()) {
      takeFlag(o, name, operands);
    } else if (!takeValue(o, name, value, operands, error)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool parseOptions(const std::vector<std::string_view>& arguments, Options& o, std::string& error) {
  // Starts from the defaults, so nothing of an earlier parse remains in o.
  o = Options{};
  if (arguments.empty()) {
    error = "no command given";
    return false;
  }
  // What follows "--" is operands, whatever it starts with. CLI11 hands a
  // "--" to the parent of a command whose operands may be left out, so they
  // are kept apart here and follow the others.
  const auto marker = std::find(arguments.begin() + 1, arguments.end(), "--");
  CommandLine line;
  // Also used when parsing failed, to word the message for the command reached so far. A group
  // alone or no command has no row and counts as help.
  const auto chosenCommand = [&] {
    const CommandSpec* spec = commandNamed(wordsOf(line.chosen()));
    return spec ? spec->command : Command::help;
  };
  try {
    line.app.parse(cliArguments(arguments.begin(), marker));
  } catch (const CLI::CallForHelp&) {
    o.command = Command::help;
    // Without a command before -h, helpFor stays unset.
    if (const std::string words = wordsOf(line.chosen()); !words.empty()) o.helpFor = words;
    return true;
  } catch (const CLI::ArgumentMismatch& e) {
    error = valueError(e, chosenCommand());
    return false;
  } catch (const CLI::ParseError& e) {
    error = e.what();
    return false;
  }
  // Tested before commandGiven, which would refuse a command line that holds --version and no
  // command.
  if (line.version->count() > 0) {
    o.command = Command::version;
    return true;
  }
  const CLI::App* given = commandGiven(line, error);
  if (!given) return false;
  // Must come before takeArguments: optionFor, takeValue and takeFlag decide by o.command.
  o.command = chosenCommand();
  std::vector<Source> operands;
  if (!takeArguments(*given, o, operands, error)) return false;
  if (marker != arguments.end()) {
    // These are marked as files, so "diff -- --live B" compares a file named "--live" with B.
    for (auto at = marker + 1; at != arguments.end(); ++at) operands.push_back({false, std::string(*at)});
  }
  if (o.command == Command::help) {
    std::vector<std::string> words;
    for (const Source& operand : operands) words.push_back(operand.path);
    // help has its own check of its words, so it returns before checkOperands.
    return takeHelp(o, words, error);
  }
  // Messages name "counters" and "ledger", not the commands they hold.
  const std::string words = wordsOf(line.chosen());
  // For a command of one word find gives npos and substr keeps the whole text.
  return checkOperands(o, words.substr(0, words.find(' ')), operands, error);
}

// Words that name no command get the whole help, as do empty ones. A group's name, such as
// "counters", gets the usage lines of the commands it holds.
std::string usageText(std::string_view words) {
  CommandLine line;
  CLI::App* command = line.named(words);
  return command ? command->help() : line.app.help();
}

std::string usageText() { return CommandLine().app.help(); }

std::string versionText() { return std::string(programName) + " " + PBXCON_VERSION + "\n"; }

}  // namespace cli
