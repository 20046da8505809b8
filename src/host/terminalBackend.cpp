#include "host/terminalBackend.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/hostLine.h"
#include "pc/time.h"

namespace host {

namespace {
// How long the password question waits for a key before it looks for Ctrl+C.
constexpr int secretPollMilliseconds = 100;
}  // namespace

TerminalBackend::TerminalBackend() : start_(std::chrono::steady_clock::now()) { signals_.catchInterrupt(); }

// The machine owns the lines and ends before the backend, so no reader is
// left to wake it.
TerminalBackend::~TerminalBackend() = default;

pc::Micros TerminalBackend::now() {
  const auto elapsed = std::chrono::steady_clock::now() - start_;
  return static_cast<pc::Micros>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

void TerminalBackend::addSerialLine(int port, HostLine& line) {
  serialPorts_.set(port, line);
  line.setWake([this] { wake(); });
}

void TerminalBackend::setConfiguredSerialDevice(int port, std::string path) {
  if (port >= 1 && port <= static_cast<int>(configuredDevices_.size()))
    configuredDevices_[port - 1] = std::move(path);
}

std::string TerminalBackend::configuredSerialDevice(int port) {
  if (port < 1 || port > static_cast<int>(configuredDevices_.size())) return {};
  return configuredDevices_[port - 1];
}

pc::OpenedLine<pc::SerialLine> TerminalBackend::openSerialDevice(int port, const std::string& path) {
  pc::OpenedLine<HostLine> opened = openHostLine(path);
  if (opened.line) {
    // A port given a second device reads only from the newest.
    addSerialLine(port, *opened.line);
  }
  return {std::move(opened.line), std::move(opened.result)};
}

void TerminalBackend::wake() {
  {
    std::lock_guard lock(wakeMutex_);
    woken_ = true;
  }
  wakeCondition_.notify_one();
}

bool TerminalBackend::pumpSerial(pc::Machine& machine) { return serialPorts_.pump(machine, now()); }

void TerminalBackend::sleepUntil(pc::Micros deadline) {
  const pc::Micros t = now();
  if (deadline <= t) return;
  std::unique_lock lock(wakeMutex_);
  wakeCondition_.wait_for(lock, std::chrono::microseconds(deadline - t), [this] { return woken_; });
  woken_ = false;
}

void TerminalBackend::service(pc::Machine& machine) { pumpSerial(machine); }

void TerminalBackend::inputPoll(pc::Machine& machine, bool idle) {
  const bool arrived = pumpSerial(machine);
  if (!idle || arrived) return;
  // Nothing to do: sleep until the next BIOS tick or a serial byte.
  const pc::Micros t = now();
  sleepUntil(serialPorts_.deadline(t, pc::tickStart(pc::ticksAt(t) + 1ull)));
  pumpSerial(machine);
}

void TerminalBackend::waitUntil(pc::Machine& machine, pc::Micros until) {
  if (pumpSerial(machine)) return;  // the machine delivers the interrupt and calls again
  sleepUntil(serialPorts_.deadline(now(), until));
  pumpSerial(machine);
}

void HostConsole::write(int stream, std::string_view text) {
  std::FILE* out = stream == 2 ? stderr : stdout;
  const std::size_t written = std::fwrite(text.data(), 1, text.size(), out);
  if (stream == 2) {
    std::fflush(out);
  } else if (written != text.size() && !outputFault_) {
    outputFault_ = std::strerror(errno);
  }
}

std::optional<std::string> HostConsole::finishOutput() {
  if (std::fflush(stdout) != 0 && !outputFault_) outputFault_ = std::strerror(errno);
  // Bytes handed to a file reach its disk only now: a full disk may show
  // here and nowhere before.
  if (!outputFault_ && ::fsync(STDOUT_FILENO) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP &&
      errno != EBADF)
    outputFault_ = std::strerror(errno);
  return outputFault_;
}

bool HostConsole::isTerminal(int stream) {
  return ::isatty(stream == 2 ? STDERR_FILENO : STDOUT_FILENO) == 1;
}

std::optional<std::string> HostConsole::readSecret(std::string_view prompt) {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  termios saved{};
  const bool isTty = ::tcgetattr(fd, &saved) == 0;
  if (isTty) {
    termios quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    quiet.c_lflag |= ECHONL;
    ::tcsetattr(fd, TCSAFLUSH, &quiet);
  }
  [[maybe_unused]] const auto shown = ::write(fd, prompt.data(), prompt.size());
  std::string line;
  bool ended = false;
  bool stopped = false;
  for (;;) {
    // Ctrl+C is caught, so it cannot end the read itself: the question looks
    // for it between short waits. One that came before the question, even
    // while its prompt was written, ends it as well.
    if (stopRequestCount() > 0) {
      stopped = true;
      break;
    }
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, secretPollMilliseconds);
    if (polled < 0 && errno != EINTR) break;
    if (polled <= 0) continue;
    char c = 0;
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    if (c == '\n' || c == '\r') {
      ended = true;
      break;
    }
    line += c;
  }
  if (isTty) ::tcsetattr(fd, TCSAFLUSH, &saved);
  if ((stopped || !ended) && isTty) {
    // The line the user did not end gets its end, so the shell's prompt
    // starts on a line of its own.
    [[maybe_unused]] const auto newline = ::write(fd, "\n", 1);
  }
  ::close(fd);
  if (stopped || (!ended && line.empty())) {
    std::fill(line.begin(), line.end(), '\0');
    return std::nullopt;
  }
  return line;
}

}  // namespace host
