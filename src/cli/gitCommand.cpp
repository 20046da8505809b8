/*
 * Runs git as a child process and collects what it prints. runGit builds the argument and
 * environment lists, connects three pipes to the child's standard streams, feeds the input, drains
 * both outputs until they end, and then reaps the child for its exit status. The order matters:
 * each pipe end must be closed at its point for one side to see the end of the other's data.
 * GitResult::reason then condenses the outcome into one line.
 */
#include "cli/gitCommand.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

extern char** environ;

namespace cli {

namespace {

// A pipe whose ends are closed when it goes out of scope.
struct Pipe {
  std::array<int, 2> fd{-1, -1};
  bool open() { return ::pipe2(fd.data(), O_CLOEXEC) == 0; }
  void close(int end) {
    if (fd[end] >= 0) ::close(fd[end]);
    fd[end] = -1;
  }
  ~Pipe() {
    close(0);
    close(1);
  }
};

// The environment git runs in: `variables` (as `environ`) without the GIT_
// variables, after `added`.
std::vector<std::string> gitEnvironment(char** variables, const std::vector<std::string>& added) {
  // Only inherited variables are filtered, so a caller can still pass a GIT_ variable of its own
  // through `added`.
  std::vector<std::string> out = added;
  for (char** e = variables; e && *e; ++e) {
    const std::string_view variable(*e);
    if (!variable.starts_with("GIT_")) out.emplace_back(variable);
  }
  return out;
}

}  // namespace

std::string GitResult::reason() const {
  if (!started) return "git could not be started: " + err;
  // Standard error is preferred; standard output is the fallback because git prints some
  // explanations there.
  const std::string& said = err.empty() ? out : err;
  const std::string line = said.substr(0, said.find('\n'));
  // With both outputs empty and status 1 this gives "git ended with status 1".
  return line.empty() ? "git ended with status " + std::to_string(status) : line;
}

GitResult runGit(const std::string& directory, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment, std::string_view input) {
  GitResult result;
  std::vector<std::string> words{"git", "-C", directory};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers refer into the strings of `words`, which must stay unchanged until the spawn is
  // done.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables = gitEnvironment(environ, environment);
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);

  Pipe in, out, err;
  if (!in.open() || !out.open() || !err.open()) {
    result.err = std::strerror(errno);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in.fd[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err.fd[1], 2);
  pid_t pid = -1;
  // posix_spawnp returns the error number itself, so the failure text comes from `spawned` and not
  // from errno.
  const int spawned = posix_spawnp(&pid, "git", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    result.err = std::strerror(spawned);
    return result;
  }
  result.started = true;
  // Git holds its own copies of these ends. If this process kept the write ends of the outputs
  // open, the reads below would never reach end of file.
  in.close(0);
  out.close(1);
  err.close(1);
  // A reader that has gone away must not end this program with SIGPIPE.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  if (!input.empty()) {
    std::size_t written = 0;
    while (written < input.size()) {
      const ssize_t n = ::write(in.fd[1], input.data() + written, input.size() - written);
      if (n < 0 && errno == EINTR) continue;
      // A write to a reader that has gone fails with EPIPE here; the rest of the input is dropped
      // and git's output and status are still collected.
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
  }
  // Closing the write end is what gives git end of file on its standard input, also when the input
  // is empty.
  in.close(1);
  // Both outputs are read together, so that neither fills its pipe and
  // stops git while the other is read.
  std::array<pollfd, 2> fds{pollfd{out.fd[0], POLLIN, 0}, pollfd{err.fd[0], POLLIN, 0}};
  std::array<std::string*, 2> into{&result.out, &result.err};
  int openCount = 2;
  while (openCount > 0) {
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        // poll skips negative descriptors, so a finished stream is no longer watched. The Pipe
        // still owns the real descriptor and closes it.
        fds[i].fd = -1;
        --openCount;
      }
    }
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  sigaction(SIGPIPE, &previous, nullptr);
  // An exit with 128 is reported as 128; an end by a signal as -1.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace cli
