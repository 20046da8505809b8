#pragma once

#include <string>
#include <string_view>
#include <vector>

// git run as a program of its own, with an argument vector (no shell sees
// the arguments), its output collected.

namespace cli {

struct GitResult {
  // False when git could not be started at all (not installed).
  bool started = false;
  // The exit status; -1 when git did not end normally.
  int status = -1;
  std::string out;
  std::string err;

  bool ok() const { return started && status == 0; }
  // The first line of what git said, for a message.
  std::string reason() const;
};

// Runs `git -C directory arguments...` with `input` on its standard input,
// in the program's environment without any GIT_ variable (an inherited
// GIT_DIR, GIT_WORK_TREE, GIT_INDEX_FILE or GIT_CONFIG_* would send it to
// another repository or configuration) and with `environment` ("NAME=value")
// added. HOME, PATH and the rest stay, so the user's own git settings hold.
GitResult runGit(const std::string& directory, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment = {}, std::string_view input = {});

}  // namespace cli
