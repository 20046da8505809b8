/*
 * Drives the virtual PC's time, interrupts, ports and input on one thread. Port accesses, clock
 * reads and input polls pass through enter(), which charges time, lets the backend service outside
 * events and then runs handlers for what the interrupt controller holds pending. Input polls also
 * tell the backend whether anything changed since the last one. Serial ports are UARTs on the
 * shared bus, numbered without gaps.
 */
#include "pc/machine.h"

#include <algorithm>
#include <cstdio>

#include "pc/comPorts.h"

namespace pc {

namespace {

Machine* currentMachine = nullptr;

constexpr int maxSerialPorts = comPortCount;

// The line of a port with no cable attached.
class NoCable : public SerialLine {
 public:
  void transmit(std::uint8_t) override {}
};

}  // namespace

Machine::Machine(Backend& backend, MachineConfig config)
    : backend_(backend), bios_(*this), graphics_(backend, config.adapter) {
  pic_.attach(bus_);
  mouse_.setInstalled(config.mouseInstalled);
  dos_.setFreeMemory(config.freeMemory);
  for (int n = 1; n <= config.serialPorts && n <= maxSerialPorts; ++n) installUart(n, nullptr);
  makeCurrent();
}

Machine::~Machine() {
  // A machine made current later stays current when an older one is destroyed.
  if (currentMachine == this) currentMachine = nullptr;
}

Machine& Machine::current() { return *currentMachine; }
bool Machine::hasCurrent() { return currentMachine != nullptr; }
void Machine::makeCurrent() { currentMachine = this; }

void Machine::enter(Micros cost) {
  if (cost) backend_.charge(cost);
  backend_.service(*this);
  deliverInterrupts();
}

void Machine::deliverInterrupts() {
  // Each pass delivers one interrupt, then asks the controller again. Calls into the machine from
  // a handler find inHandler_ set and deliver nothing; what they leave pending is picked up here
  // once the handler returns.
  while (interruptsEnabled_ && !inHandler_) {
    const auto vector = pic_.pendingVector();
    if (!vector) return;
    // Moves the line from requested to in service before the handler runs, so that the handler's
    // end-of-interrupt has a bit to clear.
    pic_.acknowledge(*vector);
    ++activity_;
    // The handler runs with interrupts disabled; they come back on however it
    // leaves, also when it ends the process.
    struct HandlerScope {
      Machine& m;
      explicit HandlerScope(Machine& machine) : m(machine) {
        m.inHandler_ = true;
        m.interruptsEnabled_ = false;
      }
      ~HandlerScope() {
        m.interruptsEnabled_ = true;
        m.inHandler_ = false;
      }
    } scope(*this);
    if (InterruptHandler handler = vectors_[*vector]) {
      handler();
    } else {
      // The BIOS's own handler only acknowledges the interrupt.
      if (*vector >= 0x70) pic_.writePort(Pic8259Pair::slaveCommand, Pic8259Pair::nonSpecificEoi);
      // A slave interrupt also put the master's cascade line in service, so the master needs this
      // in both cases.
      pic_.writePort(Pic8259Pair::masterCommand, Pic8259Pair::nonSpecificEoi);
    }
  }
}

void Machine::enable() {
  interruptsEnabled_ = true;
  // Delivers at once what became pending while interrupts were off; within a handler, inHandler_
  // still holds it back.
  enter(0);
}

Micros Machine::now() {
  enter(clockReadCost);
  return backend_.now();
}

std::uint32_t Machine::ticks() { return ticksAt(now()); }

void Machine::delay(unsigned milliseconds) {
  enter(0);
  // The deadline is fixed once, so time spent in handlers counts towards the delay: 20 ms ends
  // 20000 microseconds after this point.
  const Micros until = backend_.now() + Micros{milliseconds} * 1000;
  while (backend_.now() < until) {
    backend_.waitUntil(*this, until);
    enter(0);
  }
}

std::uint8_t Machine::inportb(std::uint16_t port) {
  enter(portAccessCost);
  return bus_.read(port);
}

void Machine::outportb(std::uint16_t port, std::uint8_t value) {
  enter(portAccessCost);
  bus_.write(port, value);
  // The write itself may raise or unmask an interrupt; this delivers it before the program's next
  // step.
  enter(0);
}

bool Machine::pollIdle() {
  // Idle means no interrupt delivered, no key waiting and no mouse change since the previous poll.
  // The snapshot below is shared by kbhit() and mouseCall(), so a change counts as activity for
  // just one poll.
  const bool idle = activity_ == activitySeen_ && keyboard_.empty() && mouse_.x() == lastMouseX_ &&
                    mouse_.y() == lastMouseY_ && mouse_.buttons() == lastMouseButtons_;
  activitySeen_ = activity_;
  lastMouseX_ = mouse_.x();
  lastMouseY_ = mouse_.y();
  lastMouseButtons_ = mouse_.buttons();
  return idle;
}

bool Machine::kbhit() {
  enter(inputPollCost);
  backend_.inputPoll(*this, pollIdle());
  enter(0);
  return !keyboard_.empty();
}

std::uint8_t Machine::getch() {
  // An extended key takes two calls: the first returns 0, the second its scan code.
  while (!kbhit()) {
  }
  return keyboard_.read();
}

void Machine::mouseCall(MouseRegs& regs) {
  if (regs.ax == 3) {
    enter(inputPollCost);
    backend_.inputPoll(*this, pollIdle());
  }
  enter(0);
  // A reset takes its limits and centre from the screen size, so the size must be set before the
  // call; a zero dimension falls back to 640 or 200.
  if (regs.ax == 0)
    mouse_.setScreen(graphics_.width() ? graphics_.width() : 640,
                     graphics_.height() ? graphics_.height() : 200);
  mouse_.call(regs);
}

void Machine::sound(unsigned hz) {
  enter(0);
  speakerHz_ = hz;
  backend_.sound(hz);
}

void Machine::writeStdout(std::string_view text) {
  if (console_) {
    console_->write(1, text);
  } else {
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
}

void Machine::writeStderr(std::string_view text) {
  if (console_) {
    console_->write(2, text);
  } else {
    std::fwrite(text.data(), 1, text.size(), stderr);
  }
}

void Machine::exitProcess(int code) {
  if (printerStream_) printerStream_->flush();
  std::fflush(stdout);
  // Unwinding the stack also runs HandlerScope's destructor when a handler ends the process.
  throw ProcessExit{code};
}

void Machine::attachSerial(int n, std::unique_ptr<SerialLine> line) {
  if (n < 1 || n > maxSerialPorts) return;
  // Fills the gap with uncabled ports: with one port present, attaching COM3 installs COM2 first.
  for (int before = serialPorts_ + 1; before < n; ++before) installUart(before, nullptr);
  installUart(n, std::move(line));
}

LineOpenResult Machine::attachSerialDevice(int n, const std::string& path) {
  if (n < 1 || n > maxSerialPorts) return {LineOpen::missing, "there is no COM" + std::to_string(n)};
  OpenedLine<SerialLine> opened = backend_.openSerialDevice(n, path);
  if (opened.line) attachSerial(n, std::move(opened.line));
  return opened.result;
}

void Machine::installUart(int n, std::unique_ptr<SerialLine> line) {
  if (!line) line = std::make_unique<NoCable>();
  auto& slot = com_[n - 1];
  // The bus must drop its pointer before the assignment below destroys the old UART.
  if (slot) bus_.detach(*slot);
  slot = std::make_unique<Uart8250>(comAddress[n - 1], comIrq[n - 1], pic_, std::move(line));
  bus_.attach(comAddress[n - 1], 8, *slot);
  // Replacing a lower port must not reduce the count.
  serialPorts_ = std::max(serialPorts_, n);
}

Uart8250* Machine::com(int n) { return n >= 1 && n <= 4 ? com_[n - 1].get() : nullptr; }

std::string Machine::serialLineName(int n) {
  Uart8250* uart = com(n);
  return uart ? uart->line().name() : std::string();
}

void Machine::attachPrinter(int n, std::unique_ptr<ParallelPrinter> printer) {
  // Throws std::out_of_range when n is outside 1 to 4, where lpt() returns null.
  lpt_.at(n - 1) = std::move(printer);
}

ParallelPrinter* Machine::lpt(int n) { return n >= 1 && n <= 4 ? lpt_[n - 1].get() : nullptr; }

void Machine::setPrinterStream(std::unique_ptr<PrinterStream> stream) { printerStream_ = std::move(stream); }

void Machine::setConsole(std::unique_ptr<Console> console) { console_ = std::move(console); }

}  // namespace pc
