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

// Runs `git -C directory arguments...` with `environment` ("NAME=value")
// added to the program's own, `input` on its standard input.
GitResult runGit(const std::string& directory, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment = {}, std::string_view input = {});

}  // namespace cli
