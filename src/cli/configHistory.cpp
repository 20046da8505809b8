#include "cli/configHistory.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "cli/cliFiles.h"
#include "cli/configurationWords.h"
#include "cli/gitCommand.h"
#include "config/imageLayout.h"

namespace cli {

namespace {

namespace fs = std::filesystem;

constexpr const char* attributesName = ".gitattributes";
// Configuration files are bytes to git, shown through the driver.
constexpr const char* attributesLine = "*.IC -text diff=pbxcon";
constexpr const char* markKey = "pbxcon.history";
constexpr const char* driverKey = "diff.pbxcon.textconv";
// The committer where git knows none, given to each commit.
constexpr const char* committerName = "pbxcon-cli";
constexpr const char* committerEmail = "pbxcon-cli@localhost";
// The longest subject line that takes a further change.
constexpr std::size_t subjectLength = 100;

bool gitOk(const GitResult& result, const std::string& what, std::string& error) {
  if (result.ok()) return true;
  error = what + ": " + result.reason();
  return false;
}

// Makes the repository in `directory`: git init in a temporary directory
// beside the .git to be, whose .git, marked, is renamed into place. On a
// failure the temporary directory goes, and so does `directory` when this
// run made it and it is still empty.
bool makeHistory(const std::string& directory, bool directoryMade, std::string& error) {
  std::string temporary = (fs::path(directory) / ".pbxcon-init-XXXXXX").string();
  bool made = false;
  if (::mkdtemp(temporary.data()) == nullptr) {
    error = directory + ": " + std::strerror(errno);
  } else if (gitOk(runGit(temporary, {"init", "-q"}), directory + ": git init", error) &&
             gitOk(runGit(temporary, {"config", markKey, "true"}), directory + ": git config", error)) {
    std::error_code ec;
    fs::rename(fs::path(temporary) / ".git", fs::path(directory) / ".git", ec);
    made = !ec;
    if (ec) error = directory + ": " + ec.message();
  }
  std::error_code ignored;
  fs::remove_all(temporary, ignored);
  if (!made && directoryMade) fs::remove(directory, ignored);
  return made;
}

// Puts the driver's line into the .gitattributes, keeping what else it says.
bool writeAttributes(const std::string& directory, std::string& error) {
  const std::string path = (fs::path(directory) / attributesName).string();
  std::error_code ec;
  if (!fs::exists(path, ec)) return writeHostFile(path, std::string(attributesLine) + "\n", error);
  const auto bytes = readHostFile(path, error);
  if (!bytes) return false;
  std::string text(bytes->begin(), bytes->end());
  if (("\n" + text).find("\n" + std::string(attributesLine) + "\n") != std::string::npos) return true;
  if (!text.empty() && !text.ends_with('\n')) text += '\n';
  return writeHostFile(path, text + attributesLine + "\n", error);
}

// The changes of a diff's text one a line: an exchange field's as it stands,
// a line's with the line's title before it.
std::vector<std::string> changeItems(const std::string& words) {
  std::vector<std::string> items;
  std::string title;
  std::size_t start = 0;
  while (start < words.size()) {
    const std::size_t end = std::min(words.find('\n', start), words.size());
    const std::string line = words.substr(start, end - start);
    start = end + 1;
    if (line.starts_with(' ')) {
      items.push_back(title + " " + line.substr(line.find_first_not_of(' ')));
    } else if (line.find(" -> ") != std::string::npos) {
      items.push_back(line);
    } else {
      title = line;
    }
  }
  return items;
}

}  // namespace

std::string historyFileName(const std::string& exchange) {
  std::string name;
  for (char c : exchange) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == '_';
    name += plain ? c : '_';
  }
  // No hidden file and no name git would take for something else.
  if (name.empty() || name[0] == '.' || name[0] == '-') name.insert(name.begin(), '_');
  return name + ".IC";
}

HistoryPrepared prepareHistory(const std::string& directory, const std::string& showCommand, bool adopt,
                               std::string& error) {
  std::error_code ec;
  const bool directoryMade = fs::create_directories(directory, ec);
  if (ec) {
    error = directory + ": " + ec.message();
    return HistoryPrepared::failed;
  }
  // "false" or "true" (inside a .git, or a repository without files), then
  // the directory's path below the top of its work tree.
  const GitResult where = runGit(directory, {"rev-parse", "--is-inside-git-dir", "--show-prefix"});
  const bool atTop = where.ok() && where.out == "false\n\n";
  if (where.ok() && where.out.starts_with("true")) {
    error = directory + ": a git repository's own directory, or one without a work tree; not a history";
    return HistoryPrepared::failed;
  }
  // A .git that git passed over: a half-made or damaged repository, not to
  // be made anew over it.
  if (!atTop && fs::symlink_status(fs::path(directory) / ".git", ec).type() != fs::file_type::not_found) {
    error = directory + "/.git is there, but git takes it for no repository" +
            (where.ok() ? std::string() : ": " + where.reason());
    return HistoryPrepared::failed;
  }
  // A directory inside another repository's work tree gets a repository of
  // its own, as one outside any does.
  if (!atTop) {
    if (!makeHistory(directory, directoryMade, error)) return HistoryPrepared::failed;
  } else {
    // An older pbxcon left its driver but no mark.
    const GitResult ours = runGit(
        directory, {"config", "--local", "--get-regexp", "^(pbxcon\\.history|diff\\.pbxcon\\.textconv)$"});
    if ((!ours.ok() || ours.out.empty()) && !adopt) {
      error = directory +
              " is a git repository that pbxcon did not make; give --history-adopt to keep the history in it";
      return HistoryPrepared::foreign;
    }
    if (ours.out.find(std::string(markKey) + " ") == std::string::npos &&
        !gitOk(runGit(directory, {"config", markKey, "true"}), directory, error))
      return HistoryPrepared::failed;
  }
  if (!gitOk(runGit(directory, {"config", driverKey, showCommand}), directory, error) ||
      !writeAttributes(directory, error))
    return HistoryPrepared::failed;
  return HistoryPrepared::ready;
}

std::optional<std::string> committedFile(const std::string& directory, const std::string& revision,
                                         const std::string& name, std::string& error) {
  const GitResult shown = runGit(directory, {"show", revision + ":" + name});
  if (!gitOk(shown, directory, error)) return std::nullopt;
  return shown.out;
}

std::optional<std::vector<std::string>> committedFiles(const std::string& directory,
                                                       const std::string& revision, std::string& error) {
  const GitResult listed = runGit(directory, {"ls-tree", "--name-only", revision});
  if (!gitOk(listed, directory, error)) return std::nullopt;
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < listed.out.size()) {
    const std::size_t end = listed.out.find('\n', start);
    const std::string name = listed.out.substr(start, end - start);
    if (name.ends_with(".IC")) names.push_back(name);
    start = end == std::string::npos ? listed.out.size() : end + 1;
  }
  return names;
}

std::string changeMessage(const std::string& exchange, const session::ConfigurationBytes& before,
                          const session::ConfigurationBytes& after) {
  // `before` with the language number of `after`: what lies between it and
  // `after` is what changed on the exchange, and what lies between `before`
  // and it is the stamp alone.
  session::ConfigurationBytes stamped = before;
  const auto language = static_cast<std::ptrdiff_t>(config::header::languageNumber);
  std::copy_n(after.begin() + language, 2, stamped.begin() + language);
  const std::string words =
      diffConfigurations(stamped, after, false) + diffConfigurations(before, stamped, false);
  const std::vector<std::string> items = changeItems(words);
  std::string subject = exchange + ":";
  std::size_t listed = 0;
  for (const std::string& item : items) {
    if (listed > 0 && subject.size() + 2 + item.size() > subjectLength) break;
    subject += (listed++ > 0 ? "; " : " ") + item;
  }
  if (listed < items.size()) subject += "; and " + std::to_string(items.size() - listed) + " more";
  return subject + "\n\n" + words;
}

bool commitFile(const std::string& directory, const std::string& name, const std::string& bytes,
                const std::string& message, const std::string& date, std::string& error) {
  if (!writeHostFile((fs::path(directory) / name).string(), bytes, error)) return false;
  const std::vector<std::string> dated{"GIT_AUTHOR_DATE=" + date, "GIT_COMMITTER_DATE=" + date};
  std::vector<std::string> commit;
  if (!runGit(directory, {"var", "GIT_COMMITTER_IDENT"}).ok()) {
    commit = {"-c", std::string("user.name=") + committerName, "-c",
              std::string("user.email=") + committerEmail};
  }
  for (const char* word : {"commit", "-q", "-F", "-", "--"}) commit.emplace_back(word);
  commit.insert(commit.end(), {name, attributesName});
  return gitOk(runGit(directory, {"add", "--", name, attributesName}), directory + ": git add", error) &&
         gitOk(runGit(directory, commit, dated, message), directory + ": git commit", error);
}

std::optional<std::string> historyLog(const std::string& directory, const std::string& since,
                                      std::string& error) {
  std::vector<std::string> arguments{"log", "--date=format:%Y-%m-%d %H:%M:%S", "--format=%h %ad %s"};
  if (!since.empty()) arguments.push_back("--since=" + since + " 00:00:00");
  const GitResult log = runGit(directory, arguments);
  if (!gitOk(log, directory, error)) return std::nullopt;
  return log.out;
}

}  // namespace cli
