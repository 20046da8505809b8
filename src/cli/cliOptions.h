#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The command line of the command-line program: one command and its
// options, checked before anything is opened.

namespace cli {

// What the program's exit code says.
enum ExitCode : int {
  done = 0,
  differences = 1,   // diff: the configurations differ
  badUsage = 2,      // the command line is wrong
  noAnswer = 3,      // the exchange did not answer
  refused = 4,       // the exchange refused
  fileError = 5,     // a file could not be read or written
  otherModel = 6,    // the file does not fit the exchange's model or software
  accessDenied = 7,  // send: no access password, or a wrong one
};

enum class Command { help, fetch, send, report, show, diff };

// Where a configuration comes from: a file, or the exchange on a device
// (empty: the console's port).
struct Source {
  bool exchange = false;
  std::string path;  // the file, or the device
};

struct Options {
  Command command = Command::help;
  // --port: the device of the exchange; empty for the console's port.
  std::optional<std::string> port;
  // fetch and report -o; send's and show's file.
  std::string output;
  std::string file;
  // fetch --counters (written), report --counters (read).
  std::string counters;
  std::string passwordFile;
  // report
  std::optional<int> line;  // the line number the user sees
  std::optional<double> cost;
  std::optional<std::string> currency;
  std::optional<std::string> heading;
  bool csv = false;
  // show and diff
  bool json = false;
  Source first, second;
};

// Reads the command line after the program name into `options`; false, with
// `error` set to one line, when it is wrong.
bool parseOptions(const std::vector<std::string_view>& arguments, Options& options, std::string& error);

// The help text: commands, options and exit codes.
std::string usageText();

}  // namespace cli
