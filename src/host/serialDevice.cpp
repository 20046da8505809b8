#include "host/serialDevice.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace host {

namespace {

struct StandardRate {
  std::uint32_t baud;
  speed_t code;
};

constexpr StandardRate standardRates[] = {
    {50, B50},     {75, B75},       {110, B110},     {134, B134},     {150, B150},       {200, B200},
    {300, B300},   {600, B600},     {1200, B1200},   {1800, B1800},   {2400, B2400},     {4800, B4800},
    {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};

speed_t nearestRate(std::uint32_t baud) {
  const StandardRate* best = &standardRates[0];
  for (const StandardRate& rate : standardRates) {
    const auto distance = [baud](std::uint32_t b) { return b > baud ? b - baud : baud - b; };
    if (distance(rate.baud) < distance(best->baud)) best = &rate;
  }
  return best->code;
}

tcflag_t dataBitsFlag(int dataBits) {
  switch (dataBits) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    default:
      return CS8;
  }
}

tcflag_t parityFlags(char parity) {
  switch (parity) {
    case 'O':
      return PARENB | PARODD;
    case 'E':
      return PARENB;
#ifdef CMSPAR
    // Stick parity: with CMSPAR, PARODD chooses a parity bit that is always 1.
    case 'M':
      return PARENB | CMSPAR | PARODD;
    case 'S':
      return PARENB | CMSPAR;
#endif
    default:
      return 0;
  }
}

constexpr tcflag_t parityMask =
#ifdef CMSPAR
    PARENB | PARODD | CMSPAR;
#else
    PARENB | PARODD;
#endif

}  // namespace

std::string HostSerialLine::errorLine(const std::string& path, int errnum) {
  switch (errnum) {
    case EACCES:
      return comDeviceMessage(path,
                              std::string(std::strerror(errnum)) + " - add your user to the dialout group");
    case EBUSY:
    case EWOULDBLOCK:
      return comDeviceMessage(path, "in use by another program");
    case ENOTTY:
      return comDeviceMessage(path, "not a serial device");
    default:
      return comDeviceMessage(path, std::strerror(errnum));
  }
}

int HostSerialLine::openDevice(const std::string& path, termios& found) {
  // O_NONBLOCK keeps open from waiting for a modem's carrier; the descriptor
  // stays non-blocking and transmit waits with poll instead.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  const auto fail = [fd] {
    const int errnum = errno;
    ::close(fd);
    errno = errnum;
    return -1;
  };
  // TIOCEXCL turns away other programs' opens of the tty; the lock also
  // turns away those that run as root, and programs that only lock.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return fail();
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) return fail();
  found = tio;
  ::ioctl(fd, TIOCEXCL);
  ::cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;
  tio.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
    ::ioctl(fd, TIOCNXCL);
    return fail();
  }
  return fd;
}

void HostSerialLine::closeDevice() {
  if (fd_ < 0) return;
  if (found_ && !lost_) {
    // What was written leaves at the program's settings first, as long as
    // the device takes it; a stalled line does not hold the program.
    for (int waited = 0; waited < drainTimeoutMs; waited += 10) {
      int queued = 0;
      if (::ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued <= 0) break;
      pollfd none{-1, 0, 0};
      ::poll(&none, 0, 10);
    }
    ::tcsetattr(fd_, TCSANOW, found_.get());
  }
  if (breakOn_) ::ioctl(fd_, TIOCCBRK);
  // The flag outlives the descriptor on the tty: left set, it would turn away
  // every later open but root's.
  ::ioctl(fd_, TIOCNXCL);
  closeQuietly(fd_);
}

pc::OpenedLine<HostSerialLine> HostSerialLine::open(const std::string& path) {
  termios found{};
  const int fd = openDevice(path, found);
  if (fd < 0) {
    const int errnum = errno;
    pc::LineOpen status = pc::LineOpen::refused;
    if (errnum == EBUSY || errnum == EWOULDBLOCK) status = pc::LineOpen::busy;
    if (errnum == ENOENT || errnum == ENODEV || errnum == ENXIO) status = pc::LineOpen::missing;
    return {nullptr, {status, errorLine(path, errnum)}};
  }
  // Owned from here on: the destructor closes the descriptor.
  std::unique_ptr<HostSerialLine> line(new HostSerialLine(fd, path));
  line->found_ = std::make_unique<termios>(found);
  if (!line->openStopPipe())
    return {nullptr, {pc::LineOpen::refused, comDeviceMessage(path, std::strerror(errno))}};
  std::string reason;
  if (!line->startReading(reason)) return {nullptr, {pc::LineOpen::refused, comDeviceMessage(path, reason)}};
  return {std::move(line), {}};
}

HostSerialLine::HostSerialLine(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

bool HostSerialLine::startReading(std::string& reason) {
  reading_ = true;
  try {
    startReader();
  } catch (const std::system_error& e) {
    reading_ = false;
    reason = e.what();
    return false;
  }
  return true;
}

HostSerialLine::~HostSerialLine() {
  // The reader uses this line's members: it ends before they go.
  stopReader();
  closeDevice();
}

void HostSerialLine::readLoop() {
  std::uint8_t buffer[256];
  for (;;) {
    short revents = 0;
    const ReaderWait wait = waitForInput(fd_, revents);
    if (wait == ReaderWait::stop) break;
    bool gone = wait == ReaderWait::failed || (revents & (POLLERR | POLLNVAL));
    if (!gone && (revents & (POLLIN | POLLHUP))) {
      // A hang-up may leave bytes that arrived before it: read them first;
      // the read after them returns 0 or fails.
      const ssize_t n = ::read(fd_, buffer, std::min(sizeof buffer, inboxRoom()));
      if (n > 0) {
        received(buffer, static_cast<std::size_t>(n));
        continue;
      }
      gone = n == 0 || (errno != EAGAIN && errno != EINTR);
    }
    if (!gone) continue;
    // A device that went away reports itself readable again and again: the
    // reader ends instead of spinning, and the program's next UART set-up
    // opens the device again.
    lose("the device went away");
    lost_ = true;
    break;
  }
  reading_ = false;
  if (lost_) wakeProgram();
}

void HostSerialLine::reopenIfLost() {
  if (!lost_) return;
  stopReader();
  closeDevice();
  termios settingsFound{};
  const int fd = openDevice(path_, settingsFound);
  if (fd < 0) return;  // still away: the line stays silent until the next try
  fd_ = fd;
  *found_ = settingsFound;
  lost_ = false;
  recovered();
  if (settingsKnown_) {
    termios tio{};
    if (::tcgetattr(fd_, &tio) == 0) {
      applySettings(settings_, tio);
      ::tcsetattr(fd_, TCSANOW, &tio);
    }
  }
  breakOn_ = settingsKnown_ && settings_.breakOn;
  if (breakOn_) ::ioctl(fd_, TIOCSBRK);
  std::string reason;
  if (!startReading(reason)) lost_ = true;
}

void HostSerialLine::transmit(std::uint8_t byte) {
  if (lost_) return;  // the device is gone: the byte is lost
  for (;;) {
    const ssize_t n = ::write(fd_, &byte, 1);
    if (n == 1) return;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return;  // the device is gone: the byte is lost
    pollfd out{fd_, POLLOUT, 0};
    int ready;
    do {
      ready = ::poll(&out, 1, writeTimeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0 || (out.revents & (POLLERR | POLLHUP | POLLNVAL))) return;
  }
}

void HostSerialLine::applySettings(const pc::LineSettings& settings, termios& tio) {
  if (settings.baud != 0) {
    const speed_t rate = nearestRate(settings.baud);
    ::cfsetispeed(&tio, rate);
    ::cfsetospeed(&tio, rate);
  }
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | parityMask);
  tio.c_cflag |= dataBitsFlag(settings.dataBits) | parityFlags(settings.parity);
  if (settings.stopBits >= 2) tio.c_cflag |= CSTOPB;
}

void HostSerialLine::configure(const pc::LineSettings& settings) {
  settings_ = settings;
  settingsKnown_ = true;
  reopenIfLost();
  if (lost_) return;
  termios tio{};
  if (::tcgetattr(fd_, &tio) != 0) return;
  applySettings(settings, tio);
  ::tcsetattr(fd_, TCSANOW, &tio);
  if (settings.breakOn != breakOn_) {
    breakOn_ = settings.breakOn;
    ::ioctl(fd_, breakOn_ ? TIOCSBRK : TIOCCBRK);
  }
}

void HostSerialLine::setModemControl(bool dtr, bool rts) {
  reopenIfLost();
  if (lost_) return;
  const int dtrBit = TIOCM_DTR, rtsBit = TIOCM_RTS;
  ::ioctl(fd_, dtr ? TIOCMBIS : TIOCMBIC, &dtrBit);
  ::ioctl(fd_, rts ? TIOCMBIS : TIOCMBIC, &rtsBit);
}

}  // namespace host
