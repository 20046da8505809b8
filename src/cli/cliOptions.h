#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/exitCodes.h"

// The command line of the command-line program: one command and its
// options, checked before anything is opened.

namespace cli {

// The exit codes live with the console's, in one header.
using ExitCode = exitCode::Cli;
using enum exitCode::Cli;

enum class Command {
  help,
  version,
  fetch,
  send,
  report,
  countersReset,
  show,
  diff,
  ledgerReport,
  ledgerImport,
  ledgerExchanges,
  backup,
  history,
};

// How ledger report groups the units.
enum class ReportPeriod { day, month };
enum class ReportForm { text, csv, json, html };

// Where a configuration comes from: a file, or the exchange on a device
// (empty: the console's port).
struct Source {
  bool exchange = false;
  std::string path;  // the file, or the device
};

// The name that stands for standard output where a file is asked for.
inline constexpr std::string_view standardOutput = "-";

struct Options {
  Command command = Command::help;
  // help COMMAND, COMMAND -h: the words that name the command whose usage is
  // asked for ("fetch", "ledger", "ledger report").
  std::optional<std::string> helpFor;
  // --port: the device of the exchange; empty for the console's port.
  std::optional<std::string> port;
  // fetch and report -o ("-": standard output); send's and show's file.
  std::string output;
  std::string file;
  // fetch --counters (written), report --counters (read).
  std::string counters;
  std::string passwordFile;
  // report and counters reset
  std::optional<int> line;  // the line number the user sees
  std::optional<double> cost;
  std::optional<std::string> currency;
  std::optional<std::string> heading;
  bool csv = false;
  bool reset = false;
  // send
  bool dryRun = false;
  bool force = false;
  // show and diff; ledger exchanges
  bool json = false;
  Source first, second;
  // show as git's text conversion: a file that is no configuration is
  // described in one line, not refused.
  bool textconv = false;
  // The ledger: --ledger, or the one beside the program; the exchange's name
  // in it and in the history (--exchange; by default the port).
  std::optional<std::string> ledger;
  std::optional<std::string> exchange;
  // ledger report
  std::string from, to;  // "YYYY-MM-DD"
  ReportPeriod by = ReportPeriod::month;
  ReportForm form = ReportForm::text;
  // ledger import
  std::vector<std::string> files;
  // backup, history, send --from-history: the history repository.
  std::optional<std::string> historyDirectory;
  std::string since;
  std::optional<std::string> fromHistory;
  // backup into a repository that pbxcon did not make.
  bool historyAdopt = false;
};

// Reads the command line after the program name into `options`; false, with
// `error` set to one line, when it is wrong.
bool parseOptions(const std::vector<std::string_view>& arguments, Options& options, std::string& error);

// The help text: commands, options and exit codes; or the usage of the
// command that `words` name, with its options.
std::string usageText();
std::string usageText(std::string_view words);

// "pbxcon-cli VERSION".
std::string versionText();

}  // namespace cli
