#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "pc/time.h"
#include "support/sharedDirectoryLinks.h"

namespace pc {

class Machine;

// Line settings that the program wrote into a UART, as a device applies them.
struct LineSettings {
  std::uint32_t baud = 0;  // 115200 / divisor; 0 while the divisor is 0
  int dataBits = 8;        // 5 to 8
  char parity = 'N';       // N, O, E, M (mark) or S (space)
  int stopBits = 1;        // 1 or 2 (1.5 for 5 data bits is reported as 2)
  bool breakOn = false;
  friend bool operator==(const LineSettings&, const LineSettings&) = default;
};

// How opening a serial line ended. Everything but `opened` leaves the port
// without the line.
enum class LineOpen : std::uint8_t {
  opened,
  missing,            // no such device, or no answer at the address
  busy,               // another program or client holds it
  refused,            // it cannot be opened for another reason (permissions, a refused connection)
  notTerminalServer,  // something answers at the address, but not a terminal server
  badAddress,         // the address is malformed: a mistake on the command line
  stopped,            // a request to stop (a signal) came while it waited for the far end
};

// A LineOpen and the one line that tells the user, naming the device or
// address; the message may be set for `opened` too (a line that waits for
// its terminal server).
struct LineOpenResult {
  LineOpen status = LineOpen::opened;
  std::string message;
};

// A line just opened (null unless the status is `opened`) and how it went.
template <typename Line>
struct OpenedLine {
  std::unique_ptr<Line> line;
  LineOpenResult result;
};

// The world behind a UART: what a transmitted byte does and how the line is
// set is the line's business. Received bytes are handed to the UART with
// Uart8250::receive by whoever owns the line.
class SerialLine {
 public:
  virtual ~SerialLine() = default;
  virtual void transmit(std::uint8_t byte) = 0;
  virtual void configure(const LineSettings&) {}
  virtual void setModemControl(bool dtr, bool rts) { (void)dtr, (void)rts; }
  // False while the line is still shifting out an earlier byte.
  virtual bool transmitterIdle() { return true; }
  // What the line is connected to, as the user knows it (a device path); empty
  // for a port with no cable.
  virtual std::string name() const { return {}; }
  // False for a line that carries bytes only, whose speed, data bits, parity
  // and stop bits are set at its far end and not by configure.
  virtual bool carriesLineSettings() const { return true; }
  // Why the line went away while the program used it ("the connection
  // closed"), once every byte it received before has been handed on; empty
  // while it works. A line that is made again (a device plugged back in)
  // reads empty again.
  virtual std::string lostReason() { return {}; }
};

// A parallel printer: the BIOS printer service talks to it.
class ParallelPrinter {
 public:
  virtual ~ParallelPrinter() = default;
  // Status bits as the BIOS reports them (see bios.h).
  virtual std::uint8_t status() = 0;
  virtual std::uint8_t initialise() { return status(); }
  virtual std::uint8_t print(std::uint8_t byte) = 0;
};

// The standard printer stream (DOS device PRN).
class PrinterStream {
 public:
  virtual ~PrinterStream() = default;
  virtual bool write(const void* data, std::size_t size) = 0;
  virtual void flush() {}
};

// The host's file system beneath the machine's drives. DOS turns its paths
// into host paths and leaves opening, writing and renaming the files to the
// drive: the real machine's drive is the host's own, the test machine's can
// also fill up, refuse every write or die part way. Every operation that fails
// leaves errno with the reason; the defaults fail (ENODEV), as a machine
// without a disk would.
class Drive {
 public:
  // A file made by createBeside, open for writing; negative for none.
  using Handle = int;

  virtual ~Drive() = default;

  // fopen on a host path; null when it cannot be opened.
  virtual std::FILE* open(const std::filesystem::path& path, const char* mode) {
    (void)path, (void)mode;
    return noDrive<std::FILE*>(nullptr);
  }

  // The steps of a whole-file write. createBeside makes a new, empty file in
  // the directory of `target`, with the permissions of `target` when it
  // exists, else those a new file gets; the file has no name where the
  // host's file system allows that, so that a process killed while writing
  // leaves nothing behind. write takes all of `size` bytes or fails; flush
  // puts what was written on the disk; name gives the file a temporary name
  // beside `target` (in `named`), ready to be renamed over it; close ends
  // the handle whatever happened before, and a file not named by then is
  // gone with it. The temporary names are recognised: createBeside removes
  // those that writers which are gone left in the directory.
  virtual Handle createBeside(const std::filesystem::path& target) {
    (void)target;
    return noDrive<Handle>(-1);
  }
  virtual bool write(Handle file, const void* data, std::size_t size) {
    (void)file, (void)data, (void)size;
    return noDrive(false);
  }
  virtual bool flush(Handle file) {
    (void)file;
    return noDrive(false);
  }
  virtual bool name(Handle file, const std::filesystem::path& target, std::filesystem::path& named) {
    (void)file, (void)target, (void)named;
    return noDrive(false);
  }
  virtual bool close(Handle file) {
    (void)file;
    return noDrive(false);
  }
  // Replaces `to` by `from` in one step.
  virtual bool rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    (void)from, (void)to;
    return noDrive(false);
  }
  // Removes a file; what a failure leaves is the caller's to ignore.
  virtual void remove(const std::filesystem::path& path) { (void)path; }
  // Makes the renames in `directory` last through a power cut, where the
  // host can.
  virtual void syncDirectory(const std::filesystem::path& directory) { (void)directory; }
  // Follows the links that the last name of `path` leads through, each only
  // when it is trusted (support::followTrustedLinks). A drive without links
  // has reached the file at once.
  virtual support::LinkTarget followLinks(const std::filesystem::path& path) {
    return {support::LinkFollow::reached, path, 0};
  }

 private:
  template <typename T>
  static T noDrive(T result) {
    errno = ENODEV;
    return result;
  }
};

enum class Adapter { vga, ega, hercules, none };

// What a machine needs from the world beneath it: time, the screen, the
// speaker and input. The real machine (host/) and the test machine (sim/)
// implement it. Serial lines, printers and drives are attached to the
// machine directly.
class Backend {
 public:
  virtual ~Backend() = default;

  // The current time. On the test machine this is a virtual clock.
  virtual Micros now() = 0;

  // The program spent a little time in a call into the machine (a port
  // access, a clock read). The test machine advances its clock by `cost`;
  // the real machine ignores it.
  virtual void charge(Micros cost) { (void)cost; }

  // Called at every input poll (key waiting test, mouse read) before the
  // machine looks at its keyboard buffer and mouse. The backend moves host
  // input into the machine; with `idle` set (the previous poll found nothing
  // to do) it may sleep until the next event or timer tick.
  virtual void inputPoll(Machine& machine, bool idle) = 0;

  // Let time pass up to `until` (a delay). The backend may return early when
  // something arrives (a serial byte); the machine calls again until the time
  // has come.
  virtual void waitUntil(Machine& machine, Micros until) = 0;

  // Called at every call into the machine; the real machine moves received
  // serial bytes into the UARTs here.
  virtual void service(Machine& machine) { (void)machine; }

  // The visible page or the graphics mode changed.
  virtual void screenChanged(Machine& machine) { (void)machine; }

  // Speaker: a square wave at `hz`, or silence for 0.
  virtual void sound(unsigned hz) { (void)hz; }

  // True when the world asked the program to end (the host is shutting
  // down, the terminal it was started from closed) since the last call.
  virtual bool takeTerminationRequest() { return false; }

  // How many requests to stop (Ctrl+C where the program takes it, a
  // termination signal) have arrived since the machine started. A transfer
  // finishes the message on the line at the first and the second, and stops
  // at the next packet boundary only at the third, so the exchange never gets
  // a cut packet and a cut message only when the user insists.
  virtual int stopRequests() { return 0; }
  // The number of the signal that brought the first request to stop; 0
  // while there was none.
  virtual int stopSignal() { return 0; }

  // The host device the machine's set-up names for COM `port` (its
  // PBXCON_COMn), opened only when a program asks for it; empty when none.
  virtual std::string configuredSerialDevice(int port) {
    (void)port;
    return {};
  }

  // Opens the host's serial device (or terminal server's port) `path` as the
  // line of COM `port` and moves what it receives into that port's UART from
  // then on. No line when it cannot be opened or the machine has no devices
  // of the host to open; the result says why.
  virtual OpenedLine<SerialLine> openSerialDevice(int port, const std::string& path) {
    (void)port, (void)path;
    return {nullptr, {LineOpen::missing, "this machine has no serial devices"}};
  }
};

}  // namespace pc
