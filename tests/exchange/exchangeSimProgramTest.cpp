#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "exchangeTestTools.h"
#include "sim/tempDirectory.h"
#include "support/consoleImageExchange.h"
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
  // it has not ended in time. What it wrote after the first line is kept.
  int exitStatus() {
    const Clock::time_point deadline = Clock::now() + patience;
    char chunk[256];
    while (readable(output_, deadline)) {
      const ssize_t n = ::read(output_, chunk, sizeof chunk);
      if (n > 0) rest_.append(chunk, static_cast<std::size_t>(n));
      if (n <= 0) {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
    }
    return -1;
  }
  const std::string& rest() const { return rest_; }

 private:
  std::string rest_;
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
  const support::ConsoleImageExchange model0(exchange::ExchangeOptions{0, {}, {}});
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
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {{"--model", "9"}, 2},
      {{"--model"}, 2},
      {{"--version", "1.925"}, 2},
      {{"--fault", "slow@2"}, 2},
      {{"--fault", "silent@x"}, 2},
      {{"--speed"}, 2},
      {{"--message-log"}, 2},
      {{"--image-file="}, 2},
      {{"--message-log", "/nonexistent/log"}, 1},
      {{"--image-file", "/nonexistent/image"}, 1},
  };
  for (const Case& c : cases) {
    SimProgram sim(c.args);
    ASSERT_TRUE(sim.started());
    EXPECT_EQ(sim.exitStatus(), c.status) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
  }
}

TEST(ExchangeSimProgram, HelpNamesEveryOption) {
  SimProgram sim({"--help"});
  ASSERT_TRUE(sim.started());
  EXPECT_TRUE(sim.firstLine().starts_with("Usage: pbx-exchange-sim"));
  EXPECT_EQ(sim.exitStatus(), 0);
  for (const char* option : {"--model", "--version", "--fault", "--no-stdin", "--strict-framing",
                             "--message-log", "--image-file", "--verbose"}) {
    EXPECT_NE(sim.rest().find(std::string("\n  ") + option), std::string::npos) << option;
  }
}

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What a test of the whole console learns beside the line: the messages the
// exchange took, one line each, and the image it holds. A strict exchange
// takes a message cut before its last packet together with the next one.
TEST(ExchangeSimProgram, LogsTheMessagesItTookAndKeepsItsImageInAFile) {
  const sim::TempDirectory directory;
  const std::filesystem::path log = directory.path() / "messages.log";
  const std::filesystem::path image = directory.path() / "image.bin";
  std::ofstream(log) << "from before\n";
  SimProgram sim(
      {"--model", "1", "--strict-framing", "--message-log", log.string(), "--image-file=" + image.string()});
  ASSERT_TRUE(sim.started());
  const std::string path = sim.firstLine();
  ASSERT_TRUE(path.starts_with("/dev/")) << path;
  const exchange::SimulatedExchange model1(exchange::ExchangeOptions{1, {}, {}});
  const auto imageBytes = model1.image().bytes();
  EXPECT_EQ(fileText(image), std::string(imageBytes.begin(), imageBytes.end())) << "the image at the start";

  Bytes header(imageBytes.begin(), imageBytes.begin() + 106);
  header[5] = 0x42;
  const int device = openDevice(path);
  ASSERT_GE(device, 0) << path;
  // The header, then a record write cut after its first packet and a request
  // for the header that it takes in.
  writeAll(device, frame(Bytes{9} + header) + Bytes{0x03, 7, 3, 0x44} + frame({2}));
  EXPECT_EQ(hex(readBytes(device, 4)), "82 18 03 00");
  writeAll(device, frame({1}));
  EXPECT_EQ(hex(readBytes(device, 4)), "81 11 00 00");
  ::close(device);

  std::string headerDigits = hex(header);
  std::erase(headerDigits, ' ');
  EXPECT_EQ(fileText(log), "from before\n9 107 09" + headerDigits + "\n7 4 07034402\n1 1 01\n");
  const std::string held = fileText(image);
  ASSERT_EQ(held.size(), imageBytes.size());
  EXPECT_EQ(Bytes(held.begin(), held.begin() + 106), header);
  EXPECT_EQ(hex(Bytes(held.begin() + 106 + 3 * 21, held.begin() + 106 + 3 * 21 + 3)), "03 44 02");
  sim.closeInput();
  EXPECT_EQ(sim.exitStatus(), 0);
}

}  // namespace
}  // namespace exchangetest
