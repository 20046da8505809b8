// pbx-exchange-sim: the simulated exchange served on a pseudo-terminal, so
// that the console can run against it with no hardware at all.

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/simulatedExchange.h"

namespace {

constexpr int exitOk = 0;
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;
constexpr std::size_t readChunk = 256;
// How much of a message --verbose shows.
constexpr std::size_t shownBytes = 12;

const char* const usageText =
    "Usage: pbx-exchange-sim [--model N] [--version M.mm] [--fault FAULT]... [--no-stdin]\n"
    "                        [--strict-framing] [--message-log FILE] [--image-file FILE]\n"
    "                        [--verbose]\n"
    "\n"
    "Serves a simulated telephone exchange on a new pseudo-terminal. The first\n"
    "line of standard output is the path of its device (such as /dev/pts/5); give\n"
    "it to the console as PBXCON_COM1. The exchange answers the console's commands\n"
    "in 4-byte packets, keeps what the console sends and counts call charges as it\n"
    "runs. It ends on SIGTERM or SIGINT, or when its standard input is a pipe and\n"
    "that pipe closes (so the program that started it can end it by closing the\n"
    "pipe; a terminal or a file on standard input is left alone). A console\n"
    "that ends with its closing message leaves the device free for the next.\n"
    "\n"
    "  --model N       the exchange model, 0 to 8 (default 1):\n"
    "                    0: 3 lines    1: 8 lines    2: 16 lines   3: 24 lines (type 1)\n"
    "                    4: 16 lines   5: 24 lines   6: 4 trunk cards\n"
    "                    7: 16 lines, 4 trunk cards  8: 24 lines, 4 trunk cards (type 2)\n"
    "  --version M.mm  the software version (default 2.10 for type 1, 3.05 for\n"
    "                  type 2); 1.00 to 1.92 give the 3- and 8-line models the\n"
    "                  short format\n"
    "  --fault FAULT   misbehave on request; may be given several times\n"
    "  --no-stdin      end only on a signal, never at the end of standard input\n"
    "  --strict-framing\n"
    "                  count the 4-byte packets from the first byte ever received\n"
    "                  and never re-align them, as an exchange behind a network\n"
    "                  port does: without it a pause of more than a second before\n"
    "                  a byte starts a new packet and a new message; with it a cut\n"
    "                  packet shifts every later one, and a message cut before its\n"
    "                  last packet takes in the next message\n"
    "  --message-log FILE\n"
    "                  append every whole message read from the console to FILE as\n"
    "                  one line, written out at once: three fields parted by one\n"
    "                  space, the command code and the message's length in bytes\n"
    "                  (the code included) in decimal, then all its bytes, the code\n"
    "                  first, as capital hex digits without spaces; \"2 1 02\" is a\n"
    "                  request for the header, \"9 107 09...\" a header written\n"
    "  --image-file FILE\n"
    "                  keep in FILE the configuration and counters the exchange\n"
    "                  holds, written at the start and after every message read\n"
    "                  (replaced whole, never seen half-written): the 106-byte\n"
    "                  header, 64 line records of 21 bytes and 64 charge counters\n"
    "                  of two bytes, low byte first; 1578 bytes\n"
    "  --verbose       show each message from the console on standard error\n"
    "  --help          this text\n"
    "\n";

struct Options {
  exchange::ExchangeOptions exchange;
  std::string messageLog;  // none when empty
  std::string imageFile;   // none when empty
  bool watchInput = true;
  bool verbose = false;
  bool help = false;
};

bool parseInt(std::string_view text, int min, int max, int& value) {
  if (text.empty() || text.size() > 9) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < min || v > max) return false;
  value = v;
  return true;
}

// "M.mm": a major number and a minor number of one or two digits.
bool parseVersion(std::string_view text, exchange::SoftwareVersion& version) {
  const std::size_t dot = text.find('.');
  int major = 0, minor = 0;
  if (dot == std::string_view::npos || text.size() - dot - 1 > 2) return false;
  if (!parseInt(text.substr(0, dot), 0, 255, major) || !parseInt(text.substr(dot + 1), 0, 99, minor))
    return false;
  version = {static_cast<std::uint8_t>(major), static_cast<std::uint8_t>(minor)};
  return true;
}

// Fills `options` from the arguments; an error line on standard error and
// false when they are wrong.
bool parseArguments(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string_view value;
    bool hasValue = false;
    if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasValue = true;
    }
    auto takeValue = [&]() -> bool {
      if (hasValue) return true;
      if (i + 1 >= argc) return false;
      value = argv[++i];
      return true;
    };
    if (arg == "--help") {
      options.help = true;
    } else if (arg == "--no-stdin") {
      options.watchInput = false;
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--strict-framing") {
      options.exchange.strictFraming = true;
    } else if (arg == "--message-log" || arg == "--image-file") {
      std::string& path = arg == "--message-log" ? options.messageLog : options.imageFile;
      if (!takeValue() || value.empty()) {
        std::fprintf(stderr, "pbx-exchange-sim: %s takes a file name\n", std::string(arg).c_str());
        return false;
      }
      path = value;
    } else if (arg == "--model") {
      if (!takeValue() || !parseInt(value, 0, 8, options.exchange.model)) {
        std::fprintf(stderr, "pbx-exchange-sim: --model takes a model number from 0 to 8\n");
        return false;
      }
    } else if (arg == "--version") {
      exchange::SoftwareVersion version;
      if (!takeValue() || !parseVersion(value, version)) {
        std::fprintf(stderr, "pbx-exchange-sim: --version takes a version such as 1.92\n");
        return false;
      }
      options.exchange.version = version;
    } else if (arg == "--fault") {
      std::string error = "--fault takes a fault";
      std::optional<exchange::Fault> fault;
      if (takeValue()) fault = exchange::parseFault(value, error);
      if (!fault) {
        std::fprintf(stderr, "pbx-exchange-sim: %s\n%s", error.c_str(), exchange::faultSyntaxHelp());
        return false;
      }
      options.exchange.faults.push_back(*fault);
    } else {
      std::fprintf(stderr, "pbx-exchange-sim: unknown argument \"%s\"; see --help\n", argv[i]);
      return false;
    }
  }
  return true;
}

// Written by the signal handler, read by the serving loop's poll: a signal
// that comes between two polls is not lost.
int signalPipe[2] = {-1, -1};

void onSignal(int) {
  const int saved = errno;
  const char byte = 0;
  [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
  errno = saved;
}

bool installSignals() {
  if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  std::signal(SIGPIPE, SIG_IGN);
  return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

// The pseudo-terminal: the master, on which the exchange serves, and its
// slave, which stays open here so that the console closing and re-opening
// the device never hangs the line up.
struct Pty {
  int master = -1;
  int slave = -1;
  std::string path;
};

bool openPty(Pty& pty) {
  pty.master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (pty.master < 0 || ::grantpt(pty.master) != 0 || ::unlockpt(pty.master) != 0) return false;
  const char* name = ::ptsname(pty.master);
  if (!name) return false;
  pty.path = name;
  pty.slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (pty.slave < 0) return false;
  // Raw: no echo, no line editing, no translation of any byte.
  termios tio{};
  if (::tcgetattr(pty.slave, &tio) != 0) return false;
  ::cfmakeraw(&tio);
  ::cfsetispeed(&tio, B9600);
  ::cfsetospeed(&tio, B9600);
  if (::tcsetattr(pty.slave, TCSANOW, &tio) != 0) return false;
  const int flags = ::fcntl(pty.master, F_GETFL);
  return flags >= 0 && ::fcntl(pty.master, F_SETFL, flags | O_NONBLOCK) == 0;
}

// One line on standard error: the message's length and its first bytes.
void showMessage(const std::vector<std::uint8_t>& message) {
  std::string line = "pbx-exchange-sim: received " + std::to_string(message.size()) + " bytes:";
  char digits[4];
  for (std::size_t i = 0; i < message.size() && i < shownBytes; ++i) {
    std::snprintf(digits, sizeof digits, " %02X", message[i]);
    line += digits;
  }
  if (message.size() > shownBytes) line += " ...";
  std::fprintf(stderr, "%s\n", line.c_str());
}

// A line of the message log: "CODE LENGTH BYTES", the code and the length in
// decimal, the bytes as capital hex digits; a message holds at least its code.
std::string messageLogLine(const std::vector<std::uint8_t>& message) {
  std::string line = std::to_string(message[0]) + ' ' + std::to_string(message.size()) + ' ';
  char digits[3];
  for (std::uint8_t b : message) {
    std::snprintf(digits, sizeof digits, "%02X", b);
    line += digits;
  }
  return line + '\n';
}

// The files a test reads beside the line: the open message log (null when
// not asked for) and the path of the image file (empty when not asked for).
struct Records {
  std::FILE* messageLog = nullptr;
  std::string imageFile;
};

// The exchange's image as the whole new content of `path`: written beside it
// and renamed over it, so that a reader sees the old image or the new one.
bool writeImage(const std::string& path, const exchange::SimulatedExchange& sim) {
  const std::string beside = path + ".new";
  std::FILE* file = std::fopen(beside.c_str(), "wb");
  if (!file) return false;
  const auto bytes = sim.image().bytes();
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written && std::rename(beside.c_str(), path.c_str()) == 0;
}

// Shows and records the messages read since the last call, then forgets them.
// A console takes the device for itself (TIOCEXCL), and the flag outlives
// its closing of the device while this side holds the pseudo-terminal, which
// would turn away the next console of an ordinary user. The console's closing
// message says it is leaving, so the flag is lifted then.
void takeReceived(const Pty& pty, exchange::SimulatedExchange& sim, bool verbose, const Records& records) {
  if (sim.received().empty()) return;
  for (const std::vector<std::uint8_t>& m : sim.received()) {
    if (verbose) showMessage(m);
    if (records.messageLog) {
      std::fputs(messageLogLine(m).c_str(), records.messageLog);
      std::fflush(records.messageLog);
    }
    if (m.size() >= 2 && m[0] == exchange::command::monitor && m[1] == exchange::command::closingSubCommand) {
      ::ioctl(pty.slave, TIOCNXCL);
    }
  }
  sim.forgetReceived();
  if (!records.imageFile.empty() && !writeImage(records.imageFile, sim)) {
    std::fprintf(stderr, "pbx-exchange-sim: cannot write %s\n", records.imageFile.c_str());
  }
}

// Only a pipe (or socket) on standard input is watched for its end: a
// terminal would stop a background simulator that reads it, and a file or
// /dev/null (what a script gives a command it starts in the background)
// ends at once.
bool inputIsPipe() {
  struct stat st {};
  return ::fstat(STDIN_FILENO, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
}

// Announces the device and serves the exchange on it until a signal, the end
// of standard input or a failure of the line.
int serve(const Pty& pty, const Options& options, const Records& records) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  auto now = [&] {
    return static_cast<exchange::Millis>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
  };
  exchange::SimulatedExchange sim(options.exchange, now());
  if (!records.imageFile.empty() && !writeImage(records.imageFile, sim)) {
    std::fprintf(stderr, "pbx-exchange-sim: cannot write %s\n", records.imageFile.c_str());
    return exitFailure;
  }
  std::printf("%s\n", pty.path.c_str());
  std::fflush(stdout);
  std::vector<std::uint8_t> unsent;
  std::uint8_t buffer[readChunk];
  const bool watchInput = options.watchInput && inputIsPipe();

  for (;;) {
    const std::vector<std::uint8_t> due = sim.takeDue(now());
    unsent.insert(unsent.end(), due.begin(), due.end());
    int timeout = -1;
    if (const std::optional<exchange::Millis> next = sim.nextDue()) {
      const exchange::Millis t = now();
      timeout = *next > t ? static_cast<int>(std::min<exchange::Millis>(*next - t, 60'000)) : 0;
    }
    pollfd fds[3] = {
        {pty.master, static_cast<short>(POLLIN | (unsent.empty() ? 0 : POLLOUT)), 0},
        {signalPipe[0], POLLIN, 0},
        {watchInput ? STDIN_FILENO : -1, POLLIN, 0},
    };
    if (::poll(fds, 3, timeout) < 0) {
      if (errno == EINTR) continue;
      std::perror("pbx-exchange-sim: poll");
      return exitFailure;
    }
    if (fds[1].revents) return exitOk;
    if (fds[2].revents) {
      // Whatever comes in is of no interest; its end is.
      const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN) || (fds[2].revents & POLLNVAL))
        return exitOk;
    }
    if (fds[0].revents & POLLIN) {
      const ssize_t n = ::read(pty.master, buffer, sizeof buffer);
      if (n > 0) sim.receive(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)), now());
      takeReceived(pty, sim, options.verbose, records);
    } else if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) {
      std::fprintf(stderr, "pbx-exchange-sim: the pseudo-terminal failed\n");
      return exitFailure;
    }
    if (!unsent.empty()) {
      const ssize_t n = ::write(pty.master, unsent.data(), unsent.size());
      if (n > 0) unsent.erase(unsent.begin(), unsent.begin() + n);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseArguments(argc, argv, options)) return exitUsage;
  if (options.help) {
    std::fputs(usageText, stdout);
    std::fputs(exchange::faultSyntaxHelp(), stdout);
    return exitOk;
  }
  if (!installSignals()) {
    std::perror("pbx-exchange-sim: signals");
    return exitFailure;
  }
  Records records;
  records.imageFile = options.imageFile;
  if (!options.messageLog.empty()) {
    records.messageLog = std::fopen(options.messageLog.c_str(), "a");
    if (!records.messageLog) {
      std::fprintf(stderr, "pbx-exchange-sim: cannot open %s\n", options.messageLog.c_str());
      return exitFailure;
    }
  }
  Pty pty;
  if (!openPty(pty)) {
    std::perror("pbx-exchange-sim: pseudo-terminal");
    return exitFailure;
  }
  return serve(pty, options, records);
}
