#include "host/hostPrinters.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "pc/bios.h"

namespace host {

namespace {

using pc::Bios;

// How long a byte may wait for a busy printer before the port reports a
// time-out, as the BIOS gives up on a printer that stays busy.
constexpr int busyTimeoutMs = 10000;

constexpr std::uint8_t readyStatus = Bios::PRN_SELECTED | Bios::PRN_NOT_BUSY;
constexpr std::uint8_t busyStatus = Bios::PRN_SELECTED | Bios::PRN_TIMEOUT;

// A device that is not there reads as a printer that does not answer;
// anything else that keeps the device from us is an I/O error.
std::uint8_t statusOfError(int error) {
  return error == ENOENT || error == ENXIO || error == ENODEV ? Bios::PRN_TIMEOUT : Bios::PRN_IO_ERROR;
}

class DevicePrinter : public pc::ParallelPrinter {
 public:
  explicit DevicePrinter(std::string path) : path_(std::move(path)) {}
  ~DevicePrinter() override { closeDevice(); }
  DevicePrinter(const DevicePrinter&) = delete;
  DevicePrinter& operator=(const DevicePrinter&) = delete;

  std::uint8_t status() override {
    if (fd_ < 0) return openDevice();
    pollfd request{fd_, POLLOUT, 0};
    if (::poll(&request, 1, 0) < 0) return Bios::PRN_IO_ERROR;
    if (request.revents & (POLLERR | POLLHUP | POLLNVAL)) {
      closeDevice();
      return Bios::PRN_IO_ERROR;
    }
    return request.revents & POLLOUT ? readyStatus : Bios::PRN_SELECTED;
  }

  // Initialising the printer opens the device afresh.
  std::uint8_t initialise() override {
    closeDevice();
    return openDevice();
  }

  std::uint8_t print(std::uint8_t byte) override {
    if (fd_ < 0) {
      const std::uint8_t opened = openDevice();
      if (fd_ < 0) return opened;
    }
    for (;;) {
      const ssize_t written = ::write(fd_, &byte, 1);
      if (written == 1) return readyStatus;
      if (written < 0 && errno == EINTR) continue;
      if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        pollfd request{fd_, POLLOUT, 0};
        const int ready = ::poll(&request, 1, busyTimeoutMs);
        if (ready > 0 && (request.revents & POLLOUT)) continue;
        if (ready < 0 && errno == EINTR) continue;
        return busyStatus;
      }
      const std::uint8_t failed = written < 0 ? statusOfError(errno) : Bios::PRN_IO_ERROR;
      closeDevice();
      return failed;
    }
  }

 private:
  // The device is opened without waiting (a printer that is off must not
  // hang the console) and appended to, so that a file stands in for it.
  std::uint8_t openDevice() {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_APPEND | O_CLOEXEC | O_NOCTTY);
    return fd_ < 0 ? statusOfError(errno) : readyStatus;
  }

  void closeDevice() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  std::string path_;
  int fd_ = -1;
};

class CommandPrinterStream : public pc::PrinterStream {
 public:
  explicit CommandPrinterStream(std::string command) : command_(std::move(command)) {}
  ~CommandPrinterStream() override { flush(); }
  CommandPrinterStream(const CommandPrinterStream&) = delete;
  CommandPrinterStream& operator=(const CommandPrinterStream&) = delete;

  bool write(const void* data, std::size_t size) override {
    if (!pipe_) {
      // A command that ends before it has read everything must not end the
      // console with SIGPIPE: the write fails with EPIPE instead.
      std::signal(SIGPIPE, SIG_IGN);
      pipe_ = ::popen(command_.c_str(), "we");
      if (!pipe_) return false;
    }
    return std::fwrite(data, 1, size, pipe_) == size;
  }

  // Ends the job: the command reads the end of its input and is waited for.
  void flush() override {
    if (pipe_) ::pclose(pipe_);
    pipe_ = nullptr;
  }

 private:
  std::string command_;
  std::FILE* pipe_ = nullptr;
};

}  // namespace

std::unique_ptr<pc::ParallelPrinter> openParallelPrinter(const std::string& path) {
  if (path.empty()) return nullptr;
  return std::make_unique<DevicePrinter>(path);
}

std::unique_ptr<pc::PrinterStream> commandPrinterStream(const std::string& command) {
  if (command.empty()) return nullptr;
  return std::make_unique<CommandPrinterStream>(command);
}

}  // namespace host
