#include "cli/configHistory.h"

#include <filesystem>

#include "cli/cliFiles.h"
#include "cli/gitCommand.h"

namespace cli {

namespace {

namespace fs = std::filesystem;

constexpr const char* attributesName = ".gitattributes";
// Configuration files are bytes to git, shown through the driver.
constexpr const char* attributes = "*.IC -text diff=pbxcon\n";
constexpr const char* committerName = "pbxcon-cli";
constexpr const char* committerEmail = "pbxcon-cli@localhost";

bool gitOk(const GitResult& result, const std::string& what, std::string& error) {
  if (result.ok()) return true;
  error = what + ": " + result.reason();
  return false;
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

bool prepareHistory(const std::string& directory, const std::string& showCommand, std::string& error) {
  std::error_code ec;
  fs::create_directories(directory, ec);
  if (ec) {
    error = directory + ": " + ec.message();
    return false;
  }
  if (!fs::exists(fs::path(directory) / ".git", ec)) {
    if (!gitOk(runGit(directory, {"init", "-q"}), directory + ": git init", error)) return false;
  }
  if (!gitOk(runGit(directory, {"config", "diff.pbxcon.textconv", showCommand}), directory, error))
    return false;
  if (!runGit(directory, {"config", "user.email"}).ok()) {
    if (!gitOk(runGit(directory, {"config", "user.name", committerName}), directory, error) ||
        !gitOk(runGit(directory, {"config", "user.email", committerEmail}), directory, error))
      return false;
  }
  const std::string path = (fs::path(directory) / attributesName).string();
  if (!fs::exists(path, ec)) return writeHostFile(path, attributes, error);
  return true;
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

bool commitFile(const std::string& directory, const std::string& name, const std::string& bytes,
                const std::string& message, const std::string& date, std::string& error) {
  if (!writeHostFile((fs::path(directory) / name).string(), bytes, error)) return false;
  const std::vector<std::string> dated{"GIT_AUTHOR_DATE=" + date, "GIT_COMMITTER_DATE=" + date};
  return gitOk(runGit(directory, {"add", "--", name, attributesName}), directory + ": git add", error) &&
         gitOk(runGit(directory, {"commit", "-q", "-F", "-", "--", name, attributesName}, dated, message),
               directory + ": git commit", error);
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
