#include "cli/cliOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "charges/chargeSettings.h"

namespace cli {

namespace {

// The arguments not yet taken, one at a time.
class Arguments {
 public:
  explicit Arguments(const std::vector<std::string_view>& all) : all_(all) {}
  bool more() const { return next_ < all_.size(); }
  std::string_view take() { return all_[next_++]; }

 private:
  const std::vector<std::string_view>& all_;
  std::size_t next_ = 0;
};

std::optional<Command> commandNamed(std::string_view name) {
  if (name == "fetch") return Command::fetch;
  if (name == "send") return Command::send;
  if (name == "report") return Command::report;
  if (name == "show") return Command::show;
  if (name == "diff") return Command::diff;
  if (name == "help" || name == "--help" || name == "-h") return Command::help;
  return std::nullopt;
}

// The options each command takes.
bool takes(Command c, std::string_view option) {
  if (option == "--port") return c != Command::help;
  if (option == "-o") return c == Command::fetch || c == Command::report;
  if (option == "--counters") return c == Command::fetch || c == Command::report;
  if (option == "--password-file") return c == Command::send;
  if (option == "--line" || option == "--cost" || option == "--currency" || option == "--heading" ||
      option == "--csv")
    return c == Command::report;
  if (option == "--json") return c == Command::show || c == Command::diff;
  if (option == "--live") return c == Command::diff;
  return false;
}

bool hasValue(std::string_view option) {
  return option != "--csv" && option != "--json" && option != "--live";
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

}  // namespace

bool parseOptions(const std::vector<std::string_view>& arguments, Options& o, std::string& error) {
  o = Options{};
  Arguments args(arguments);
  if (!args.more()) {
    error = "no command given";
    return false;
  }
  const std::string_view name = args.take();
  const std::optional<Command> command = commandNamed(name);
  if (!command) {
    error = "unknown command: " + std::string(name);
    return false;
  }
  o.command = *command;
  if (o.command == Command::help) return true;

  std::vector<Source> operands;
  while (args.more()) {
    std::string_view arg = args.take();
    if (arg == "--help" || arg == "-h") {
      o.command = Command::help;
      return true;
    }
    if (arg.size() < 2 || arg[0] != '-') {
      operands.push_back({false, std::string(arg)});
      continue;
    }
    std::string_view option = arg;
    std::optional<std::string_view> value;
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      option = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    if (!takes(o.command, option)) {
      error = std::string(name) + " takes no option " + std::string(option);
      return false;
    }
    if (hasValue(option) && !value) {
      if (!args.more()) {
        error = std::string(option) + " needs a value";
        return false;
      }
      value = args.take();
    }
    if (!hasValue(option) && value) {
      error = std::string(option) + " takes no value";
      return false;
    }
    if (option == "--port") {
      if (value->empty()) {
        error = "--port needs a device";
        return false;
      }
      // diff takes the exchange as one of its two operands.
      if (o.command == Command::diff) {
        operands.push_back({true, std::string(*value)});
      } else {
        o.port = std::string(*value);
      }
    } else if (option == "--live") {
      operands.push_back({true, {}});
    } else if (option == "-o") {
      o.output = std::string(*value);
    } else if (option == "--counters") {
      o.counters = std::string(*value);
    } else if (option == "--password-file") {
      o.passwordFile = std::string(*value);
    } else if (option == "--line") {
      o.line = wholeNumber(*value);
      if (!o.line || *o.line < 1) {
        error = "--line needs a line number";
        return false;
      }
    } else if (option == "--cost") {
      o.cost = amount(*value);
      if (!o.cost || *o.cost < 0 || *o.cost > largestCost) {
        error = "--cost needs an amount from 0 to 999999";
        return false;
      }
    } else if (option == "--currency") {
      if (characters(*value) > static_cast<std::size_t>(charges::currencyLength)) {
        error = "--currency takes at most 12 characters";
        return false;
      }
      o.currency = std::string(*value);
    } else if (option == "--heading") {
      if (characters(*value) > static_cast<std::size_t>(charges::headingLength)) {
        error = "--heading takes at most 59 characters";
        return false;
      }
      o.heading = std::string(*value);
    } else if (option == "--csv") {
      o.csv = true;
    } else if (option == "--json") {
      o.json = true;
    }
  }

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
      break;
    case Command::send:
    case Command::show:
      // show may also read the exchange: show --port DEVICE.
      if (o.command == Command::show && operands.empty() && o.port) {
        o.first = {true, *o.port};
        break;
      }
      if (!needOperands(1, "one configuration file")) return false;
      o.file = operands[0].path;
      o.first = operands[0];
      break;
    case Command::report:
      if (!needOperands(0, "no file but -o FILE")) return false;
      if (o.port && !o.counters.empty()) {
        error = "report reads --port or --counters, not both";
        return false;
      }
      break;
    case Command::diff:
      if (!needOperands(2, "two configurations: files, --port DEVICE or --live")) return false;
      if (operands[0].exchange && operands[1].exchange) {
        error = "diff compares at most one exchange";
        return false;
      }
      o.first = operands[0];
      o.second = operands[1];
      break;
    case Command::help:
      break;
  }
  return true;
}

std::string usageText() {
  return R"(Usage: pbxcon-cli COMMAND [OPTIONS]

The exchange's configuration and call charges from the command line, spoken
to the exchange as the console does.

Commands:
  fetch -o FILE.IC [--counters FILE] [--port DEVICE]
      Fetch the configuration and write it as a configuration file the
      console loads; --counters also keeps the header and charge counters.
  send FILE.IC [--port DEVICE] [--password-file FILE]
      Send a configuration file to the exchange, after the console's load
      tests against the exchange's own model and software. Asks for the
      access password on the terminal, or reads it from the first line of
      --password-file (a file only its owner may read).
  report [--port DEVICE | --counters FILE] [--line N] [--cost X]
         [--currency TEXT] [--heading TEXT] [--csv] [-o FILE]
      The call-charge report, from the exchange or a counters file, with
      the charge settings of DEFAULT.DAT unless given here; --csv gives one
      row per line (line, units, cost) for spreadsheets.
  show FILE.IC [--json]          (or show --port DEVICE)
      The configuration in words.
  diff A B [--json]
      What differs between two configurations; A or B may be a file,
      --port DEVICE or --live (the exchange on the console's port).
  help
      This text.

--port defaults to the console's port: its settings file and PBXCON_COMn.

Exit codes:
  0  done (diff: no differences)
  1  diff: the configurations differ
  2  bad usage
  3  the exchange did not answer
  4  the exchange refused
  5  a file could not be read or written
  6  the file does not fit the exchange's model or software
  7  no access password given, or a wrong one
)";
}

}  // namespace cli
