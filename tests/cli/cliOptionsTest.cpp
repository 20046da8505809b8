#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cliOptions.h"
#include "support/testPaths.h"

// What the command line takes, against what its help, its bash completion
// and its manual page offer: the three are written apart from the parser, so
// an option added to one and forgotten in another shows here.

namespace {

using Names = std::set<std::string>;

std::string fileText(const std::string& relative) {
  std::ifstream in(sourceDir() + "/" + relative);
  EXPECT_TRUE(in) << relative;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The options the completion offers each command: the options='...' lines
// under the command's case label ("counters" stands for counters reset; the
// labels under "ledger" for its commands).
std::map<std::string, Names> completionOptions() {
  const std::map<std::string, std::string> alone{{"counters", "counters reset"}};
  std::map<std::string, Names> out;
  std::istringstream lines(fileText("completion/pbxcon-cli.bash"));
  std::string line, group, command;
  while (std::getline(lines, line)) {
    // A case label: spaces, a lower-case word and ")".
    const std::size_t indent = line.find_first_not_of(' ');
    const std::size_t close = line.find(')');
    if (indent != 0 && indent != std::string::npos && close != std::string::npos && close > indent &&
        std::all_of(line.begin() + indent, line.begin() + close,
                    [](char c) { return c >= 'a' && c <= 'z'; })) {
      command = line.substr(indent, close - indent);
      if (indent == 4) {
        group = command;
        if (alone.contains(command)) command = alone.at(command);
      } else {
        command = group + " " + command;
      }
    }
    const std::string key = "options='";
    if (const std::size_t start = line.find(key); start != std::string::npos) {
      const std::size_t from = start + key.size();
      std::istringstream names(line.substr(from, line.find('\'', from) - from));
      for (std::string name; names >> name;) out[command].insert(name);
    }
  }
  return out;
}

// The options a command's own help lists, but for -h and --help.
Names helpOptions(const std::string& command) {
  Names out;
  std::istringstream lines(cli::usageText(command));
  bool inOptions = false;
  for (std::string line; std::getline(lines, line);) {
    if (line == "Options:") {
      inOptions = true;
    } else if (inOptions && line.starts_with("  -")) {
      const std::string name = line.substr(2, line.find_first_of(" ,", 2) - 2);
      if (name != "-h") out.insert(name);
    }
  }
  return out;
}

// Whether the command takes `option`, asked of the parser.
bool takes(const std::string& command, const std::string& option) {
  std::vector<std::string> words;
  std::istringstream in(command + " " + option + " X");
  for (std::string word; in >> word;) words.push_back(word);
  const std::vector<std::string_view> arguments(words.begin(), words.end());
  cli::Options options;
  std::string error;
  cli::parseOptions(arguments, options, error);
  return error.find("takes no option") == std::string::npos;
}

TEST(CliOptions, HelpCompletionAndManualOfferWhatEachCommandTakes) {
  const std::map<std::string, Names> completion = completionOptions();
  Names every;
  for (const auto& [command, names] : completion) every.insert(names.begin(), names.end());
  ASSERT_EQ(completion.size(), 11u) << "fetch to history, with the commands of counters and ledger";

  // The manual writes a hyphen as \-.
  std::string manual = fileText("man/pbxcon-cli.1");
  for (std::size_t at = manual.find("\\-"); at != std::string::npos; at = manual.find("\\-", at))
    manual.erase(at, 1);
  for (const auto& [command, offered] : completion) {
    SCOPED_TRACE(command);
    EXPECT_EQ(helpOptions(command), offered);
    for (const std::string& option : every)
      EXPECT_EQ(takes(command, option), offered.contains(option)) << option;
  }
  for (const std::string& option : every) EXPECT_NE(manual.find(option), std::string::npos) << option;
}

}  // namespace
