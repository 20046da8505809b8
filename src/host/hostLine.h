#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pc/backend.h"

namespace pc {
class Machine;
class Uart8250;
}  // namespace pc

namespace host {

// A COM port's line on something of the host's (a serial device, a network
// connection). A reader thread collects received bytes in an inbox; pump moves
// them into the UART on the program's thread, no more than the UART's FIFO
// takes. The inbox holds at most inboxLimit bytes: while it is full the reader
// reads nothing, so a peer that sends faster than the program reads is held
// back by the device's or the connection's own flow control, and memory stays
// bounded whatever it sends.
//
// The reader runs the derived line's readLoop, which uses the derived line's
// members; those are gone before this base's destructor runs, so every derived
// destructor calls stopReader first. A reader found still running here is not
// joined late (a race on freed members) but ends the program at once through
// std::thread's destructor, so a forgotten stopReader cannot pass unseen.
class HostLine : public pc::SerialLine {
 public:
  HostLine() = default;
  ~HostLine() override;
  HostLine(const HostLine&) = delete;
  HostLine& operator=(const HostLine&) = delete;

  // The most received bytes that wait for the program.
  static constexpr std::size_t inboxLimit = 4096;

  // Called by the reader thread whenever bytes arrived or the line was lost
  // (the backends wake their event wait with it).
  void setWake(std::function<void()> wake);
  // Moves received bytes into `uart` as a serial line at its speed would
  // bring them, `now` being the machine's time: one a character time, no more
  // than its receive FIFO has room for, and after a quiet spell at most a
  // FIFO's worth at once. A peer that sends faster (a terminal server's
  // connection, a flood) therefore costs the program no more interrupts than
  // the wire could, and the rest waits in the inbox. True when any were
  // moved. Cheap when nothing arrived.
  bool pump(pc::Uart8250& uart, pc::Micros now);
  // When pump has the next byte to move: the time the line brings it; nothing
  // while no byte waits. Pre: called on the program's thread.
  std::optional<pc::Micros> nextArrival() const;
  // The bytes received since the last call, taken out of the inbox.
  std::vector<std::uint8_t> takeReceived();
  // Why the line went away, once the inbox is empty; empty while it works.
  std::string lostReason() override;

 protected:
  // What the reader's wait for input ended with.
  enum class ReaderWait {
    stop,   // stopReader asked the reader to end
    input,  // the descriptor has events (revents says which)
    failed  // poll failed
  };

  // Puts received bytes into the inbox; what does not fit is dropped, as a
  // full receiver drops it. The reader never has more than inboxRoom to give.
  void received(const std::uint8_t* bytes, std::size_t count);
  // Room left in the inbox; it only grows until the reader gives more.
  std::size_t inboxRoom();
  // The line went away for `reason` (the connection closed, the device was
  // unplugged): told by lostReason once the program took what came before.
  // The first reason stays until the line works again.
  void lose(std::string reason);
  // The line works again.
  void recovered();
  void wakeProgram();

  // Makes the pipe that tells the reader to stop; false with errno set when
  // it could not. Pre: called once, before startReader.
  bool openStopPipe();
  // Starts a reader thread that runs readLoop; throws std::system_error when
  // no thread could be started. Pre: no reader runs and the stop pipe is open.
  void startReader();
  // Tells the reader to end and waits for it; nothing when none runs. The
  // reader may have ended by itself (a lost line): a stop signal it did not
  // take is drained, so that the next reader does not end at once.
  // Pre: called on the program's thread.
  void stopReader();
  // The reader's wait until the inbox has room and `fd` has input (or hangs
  // up or fails), or the reader is told to stop; a stop wins over input that
  // came with it. Interrupted waits are taken up again. Pre: called by the
  // reader thread.
  ReaderWait waitForInput(int fd, short& revents);

 private:
  // Runs on the reader thread until waitForInput says stop or the line is
  // lost.
  virtual void readLoop() = 0;

  int stopPipe_[2] = {-1, -1};
  std::thread reader_;
  std::mutex mutex_;
  // Signalled when the program took bytes out of the inbox or the reader is
  // told to stop.
  std::condition_variable roomCondition_;
  bool stopping_ = false;
  std::vector<std::uint8_t> inbox_;
  std::string lostReason_;
  std::function<void()> wake_;
  std::atomic<bool> hasData_{false};
  // The earliest time the next byte may enter the UART. Used on the
  // program's thread only.
  pc::Micros nextArrival_ = 0;
};

// The COM ports whose lines are the host's, as a backend serves them: it
// moves their received bytes into the UARTs and ends its waits when the next
// byte is due.
class HostSerialPorts {
 public:
  // `line` serves COM `port` from now on, in place of any line it had.
  void set(int port, HostLine& line);
  // Moves received bytes into each port's UART (HostLine::pump); true when
  // any were moved.
  bool pump(pc::Machine& machine, pc::Micros now) const;
  // The earlier of `deadline` and the time after `now` at which a line next
  // has a byte for its UART.
  pc::Micros deadline(pc::Micros now, pc::Micros deadline) const;

 private:
  struct Port {
    int port;
    HostLine* line;
  };
  std::vector<Port> ports_;
};

// Closes `fd` when it is open and marks it closed (-1).
void closeQuietly(int& fd);
// The one line every message about a COM port's device or address takes:
// "COM device NAME: WHAT".
std::string comDeviceMessage(const std::string& name, const std::string& what);

// Opens the line `name` names: a network address (rfc2217://HOST:PORT or
// socket://HOST:PORT, an IPv6 host in brackets) or else a device path. On
// failure the result's message is one line naming the device or address.
pc::OpenedLine<HostLine> openHostLine(const std::string& name);
// The same for a line kept for the program's whole run: a terminal server that
// cannot be reached gives a line lost from the start (opened, with the
// message set), which connects when the program next opens its link.
pc::OpenedLine<HostLine> openHostLineOrWait(const std::string& name);

}  // namespace host
