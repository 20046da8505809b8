#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "exchangeTestTools.h"
#include "support/testPaths.h"

extern char** environ;

namespace exchangetest {
namespace {

using Clock = std::chrono::steady_clock;

// Generous: the program answers within milliseconds, but a loaded machine
// may be slow to schedule it.
constexpr std::chrono::seconds patience{20};
const std::string program = binaryDir() + "/pbx-exchange-sim";

// Waits for `fd` to become readable until `deadline`; false when it did not.
bool readable(int fd, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, static_cast<int>(left));
    if (r > 0) return true;
    if (r < 0 && errno != EINTR) return false;
  }
}

// `count` bytes from `fd`, or fewer when they do not come in time.
Bytes readBytes(int fd, std::size_t count) {
  const Clock::time_point deadline = Clock::now() + patience;
  Bytes bytes;
  while (bytes.size() < count && readable(fd, deadline)) {
    std::uint8_t chunk[256];
    const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, count - bytes.size()));
    if (n <= 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  return bytes;
}

// pbx-exchange-sim started with pipes on its standard input and output.
class SimProgram {
 public:
  explicit SimProgram(const std::vector<std::string>& options) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // Its complaints about wrong arguments are not the test's output.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {program};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    output_ = out[0];
  }
  ~SimProgram() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    closeInput();
    if (output_ >= 0) ::close(output_);
  }

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // The first line of its standard output, without the line end.
  std::string firstLine() {
    std::string line;
    for (Bytes b = readBytes(output_, 1); b.size() == 1 && b[0] != '\n'; b = readBytes(output_, 1)) {
      line += static_cast<char>(b[0]);
    }
    return line;
  }
  void closeInput() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
  }
  // Its exit status once its standard output has closed (it ended); -1 when
  // it has not ended in time.
  int exitStatus() {
    const Clock::time_point deadline = Clock::now() + patience;
    char chunk[256];
    while (readable(output_, deadline)) {
      if (::read(output_, chunk, sizeof chunk) <= 0) {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
};

int openDevice(const std::string& path) { return ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC); }

void writeAll(int fd, const Bytes& bytes) {
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
}

TEST(ExchangeSimProgram, ServesTheExchangeOnItsPseudoTerminal) {
  SimProgram sim({"--model", "0", "--fault", "busy@6"});
  ASSERT_TRUE(sim.started());
  const std::string path = sim.firstLine();
  ASSERT_TRUE(path.starts_with("/dev/")) << path;

  int device = openDevice(path);
  ASSERT_GE(device, 0) << path;
  writeAll(device, frame({2}));
  const exchange::SimulatedExchange model0(exchange::ExchangeOptions{0, {}, {}});
  const auto header = model0.image().header().bytes();
  EXPECT_EQ(hex(readBytes(device, 36 * 4)), hex(frame(Bytes{23} + Bytes(header.begin(), header.end()))));

  // The console closes and re-opens its line; the exchange is still there.
  ::close(device);
  device = openDevice(path);
  ASSERT_GE(device, 0) << path;
  writeAll(device, frame({6}));
  EXPECT_EQ(hex(readBytes(device, 4)), "81 12 00 00");
  writeAll(device, frame({10}));
  // 129 bytes in 43 packets; the counts themselves move with the clock.
  const Bytes counters = readBytes(device, 43 * 4);
  ASSERT_EQ(counters.size(), 172u);
  EXPECT_EQ(hex(Bytes(counters.begin(), counters.begin() + 2)), "03 15");
  EXPECT_EQ(hex(Bytes(counters.end() - 4, counters.end())), "83 00 00 00");

  // A console takes the device for itself; its closing message gives the
  // device free again (the reply to the next command shows it was read).
  ASSERT_EQ(::ioctl(device, TIOCEXCL), 0);
  writeAll(device, frame({0xDD, 1, 0, 0, 0, 0}) + frame({1}));
  EXPECT_EQ(hex(readBytes(device, 4)), "81 11 00 00");
  int exclusive = -1;
  ASSERT_EQ(::ioctl(device, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 0);
  ::close(device);

  sim.closeInput();
  EXPECT_EQ(sim.exitStatus(), 0);
}

TEST(ExchangeSimProgram, EndsOnSigterm) {
  SimProgram sim({"--no-stdin"});
  ASSERT_TRUE(sim.started());
  ASSERT_TRUE(sim.firstLine().starts_with("/dev/"));
  ::kill(sim.pid(), SIGTERM);
  EXPECT_EQ(sim.exitStatus(), 0);
}

TEST(ExchangeSimProgram, RefusesWrongArguments) {
  const std::vector<std::string> cases[] = {
      {"--model", "9"},        {"--model"}, {"--version", "1.925"}, {"--fault", "slow@2"},
      {"--fault", "silent@x"}, {"--speed"},
  };
  for (const std::vector<std::string>& args : cases) {
    SimProgram sim(args);
    ASSERT_TRUE(sim.started());
    EXPECT_EQ(sim.exitStatus(), 2) << args[0];
  }
}

}  // namespace
}  // namespace exchangetest
