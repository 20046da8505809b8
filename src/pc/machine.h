#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "pc/backend.h"
#include "pc/bios.h"
#include "pc/dosServices.h"
#include "pc/graphics.h"
#include "pc/ioBus.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/pic8259.h"
#include "pc/time.h"
#include "pc/uart8250.h"

namespace pc {

// Thrown by exitProcess: the program ends with `code`. main() and the test
// machine's driver catch it; nothing else may.
struct ProcessExit {
  int code;
};

using InterruptHandler = void (*)();

struct MachineConfig {
  Adapter adapter = Adapter::vga;
  bool mouseInstalled = true;
  std::uint32_t freeMemory = 400000;
  // The machine has COM1 up to this port (0 to 4), each a UART from the start.
  int serialPorts = 4;
};

// The virtual PC: one object owns every device. Every call the program makes
// into the machine goes through enter(), which lets a little time pass, lets
// the backend move outside events in, and delivers pending interrupts when
// they are enabled. There is one thread: a handler runs inside such a call,
// with interrupts disabled, and is never re-entered.
class Machine {
 public:
  // Time charged for a port access, a clock read and an input poll.
  static constexpr Micros portAccessCost = 1;
  static constexpr Micros clockReadCost = 1;
  static constexpr Micros inputPollCost = 1000;

  Machine(Backend& backend, MachineConfig config = {});
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // The machine the program runs on: the one made current last.
  static Machine& current();
  static bool hasCurrent();
  void makeCurrent();

  Backend& backend() { return backend_; }

  // Time.
  Micros now();
  std::uint32_t ticks();
  void delay(unsigned milliseconds);

  // Interrupts.
  InterruptHandler getvect(std::uint8_t vector) const { return vectors_[vector]; }
  void setvect(std::uint8_t vector, InterruptHandler handler) { vectors_[vector] = handler; }
  void disable() { interruptsEnabled_ = false; }
  void enable();
  bool interruptsEnabled() const { return interruptsEnabled_; }
  bool inInterrupt() const { return inHandler_; }
  // Every call from the program into the machine: `cost` of time passes,
  // the backend services outside events, pending interrupts are delivered.
  void enter(Micros cost);
  void deliverInterrupts();

  // Ports.
  std::uint8_t inportb(std::uint16_t port);
  void outportb(std::uint16_t port, std::uint8_t value);

  // Input polls: the key waiting test and the mouse driver go through here.
  bool kbhit();
  std::uint8_t getch();
  void mouseCall(MouseRegs& regs);

  // Speaker.
  void sound(unsigned hz);
  void nosound() { sound(0); }
  unsigned speakerHz() const { return speakerHz_; }

  // Console streams (standard output and error).
  void writeStdout(std::string_view text);
  void writeStderr(std::string_view text);
  [[noreturn]] void exitProcess(int code);

  // Devices.
  IoBus& bus() { return bus_; }
  Pic8259Pair& pic() { return pic_; }
  Bios& bios() { return bios_; }
  Keyboard& keyboard() { return keyboard_; }
  Mouse& mouse() { return mouse_; }
  Dos& dos() { return dos_; }
  Graphics& graphics() { return graphics_; }

  // COM port n (1 to 4) gets a fresh UART on `line`. A machine that had
  // fewer ports gains COM n and every port before it, as a card with more
  // ports would give it. A port without a line of its own is a port with no
  // cable: what it sends goes nowhere and nothing arrives.
  void attachSerial(int n, std::unique_ptr<SerialLine> line);
  // COM n on the host's serial device at `path` (Backend::openSerialDevice).
  // A port that cannot be given the device stays as it was; the result says
  // why.
  LineOpenResult attachSerialDevice(int n, const std::string& path);
  // The host device the machine's set-up names for COM n, not yet opened
  // (Backend::configuredSerialDevice); empty when none.
  std::string configuredSerialDevice(int n) { return backend_.configuredSerialDevice(n); }
  // The UART of COM n; null for a port the machine does not have.
  Uart8250* com(int n);
  // How many COM ports the machine has: they are COM1 up to this one.
  int serialPorts() const { return serialPorts_; }
  // What COM n's line is connected to (SerialLine::name); empty for a port
  // the machine does not have or one with no cable.
  std::string serialLineName(int n);

  // A request from outside to end the program (the host shutting down, its
  // terminal closing). True once per request: taking it clears it.
  bool takeTerminationRequest() { return backend_.takeTerminationRequest(); }
  // The requests to stop that arrived so far (Backend::stopRequests): the
  // first and the second let the message on the line end whole, the third
  // ends it at the next packet boundary (serial::cutRequests).
  int stopRequests() { return backend_.stopRequests(); }
  // The signal of the first request to stop; 0 while there was none.
  int stopSignal() { return backend_.stopSignal(); }
  // LPT port n (1 to 4).
  void attachPrinter(int n, std::unique_ptr<ParallelPrinter> printer);
  ParallelPrinter* lpt(int n);
  void setPrinterStream(std::unique_ptr<PrinterStream> stream);
  PrinterStream* printerStream() { return printerStream_.get(); }

  // Console output sink: the real machine writes to its streams, the test
  // machine keeps the text.
  class Console {
   public:
    virtual ~Console() = default;
    virtual void write(int stream, std::string_view text) = 0;  // 1 = stdout, 2 = stderr
    // Whether `stream` goes to a terminal that a person watches.
    virtual bool isTerminal(int stream) {
      (void)stream;
      return false;
    }
    // A line typed on the user's terminal without being shown, after
    // `prompt`; nothing when there is no terminal to ask.
    virtual std::optional<std::string> readSecret(std::string_view prompt) {
      (void)prompt;
      return std::nullopt;
    }
    // Hands what was written to standard output on to where it goes; the
    // system's reason when any of it could not be written (a full disk, a
    // closed pipe), nothing when all of it was.
    virtual std::optional<std::string> finishOutput() { return std::nullopt; }
  };
  void setConsole(std::unique_ptr<Console> console);
  // The console's terminal questions; without a console: no terminal.
  bool streamIsTerminal(int stream) { return console_ && console_->isTerminal(stream); }
  std::optional<std::string> readSecret(std::string_view prompt) {
    return console_ ? console_->readSecret(prompt) : std::nullopt;
  }
  // Console::finishOutput; without a console everything was written.
  std::optional<std::string> finishStdout() { return console_ ? console_->finishOutput() : std::nullopt; }

 private:
  bool pollIdle();
  void installUart(int n, std::unique_ptr<SerialLine> line);

  Backend& backend_;
  IoBus bus_;
  Pic8259Pair pic_;
  Bios bios_;
  Keyboard keyboard_;
  Mouse mouse_;
  Dos dos_;
  Graphics graphics_;
  std::array<std::unique_ptr<Uart8250>, 4> com_;
  // Invariant: com_[0] to com_[serialPorts_ - 1] are set, the rest are null.
  int serialPorts_ = 0;
  std::array<std::unique_ptr<ParallelPrinter>, 4> lpt_;
  std::unique_ptr<PrinterStream> printerStream_;
  std::unique_ptr<Console> console_;
  std::array<InterruptHandler, 256> vectors_{};
  bool interruptsEnabled_ = true;
  bool inHandler_ = false;
  unsigned speakerHz_ = 0;
  // What the last input poll saw, to tell the backend when the program idles.
  std::uint64_t activitySeen_ = 0;
  std::uint64_t activity_ = 0;
  int lastMouseX_ = -1, lastMouseY_ = -1;
  std::uint16_t lastMouseButtons_ = 0;
};

}  // namespace pc
