#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "pc/backend.h"
#include "pc/ioBus.h"

namespace pc {

class Pic8259Pair;

// An 8250-family UART at register level. What a transmitted byte does and
// where received bytes come from is the SerialLine's business. Received bytes
// wait in a receive FIFO of receiveFifoSize bytes, the receive buffer register
// included, as on a 16550, and enter the register one at a time, each time the
// previous one has been read. A byte that arrives while the FIFO is full is
// lost and sets the overrun bit of LSR, which reading LSR clears; whoever
// feeds a line that can run ahead of the program (a host device, a network
// connection) hands it no more than receiveRoom at a time, so the program's
// own reading never overruns. No line status interrupt is raised.
//
// The interrupt output is the OR of the enabled conditions (received data
// available, transmit holding register empty) and reaches the PIC only while
// MCR OUT2 is set, as on a PC. The PIC sees each rise of it as a new request:
// reading a byte drops the output, and the next byte entering the receive
// buffer raises it again.
//
// Written bytes go to the line at once, so the holding register always reads
// empty; LSR bit 6 (transmitter empty) follows SerialLine::transmitterIdle.
// The line reports no modem inputs: MSR reads CTS, DSR and DCD set, as a far
// end that is always ready. Loop-back mode is not modelled.
class Uart8250 : public PortDevice {
 public:
  // Register offsets from the base address.
  static constexpr int RBR_THR = 0;  // receive buffer / transmit holding (divisor low while DLAB)
  static constexpr int IER = 1;      // interrupt enable (divisor high while DLAB)
  static constexpr int IIR = 2;      // interrupt identification (read only)
  static constexpr int LCR = 3;      // line control
  static constexpr int MCR = 4;      // modem control
  static constexpr int LSR = 5;      // line status
  static constexpr int MSR = 6;      // modem status
  static constexpr int SCR = 7;      // scratch

  static constexpr std::uint8_t IER_RX_DATA = 0x01;
  static constexpr std::uint8_t IER_TX_EMPTY = 0x02;
  static constexpr std::uint8_t IER_LINE_STATUS = 0x04;
  static constexpr std::uint8_t IER_MODEM_STATUS = 0x08;
  static constexpr std::uint8_t LCR_WORD_LENGTH = 0x03;  // data bits - 5
  static constexpr std::uint8_t LCR_TWO_STOP_BITS = 0x04;
  static constexpr std::uint8_t LCR_PARITY_ENABLE = 0x08;
  static constexpr std::uint8_t LCR_EVEN_PARITY = 0x10;
  static constexpr std::uint8_t LCR_STICK_PARITY = 0x20;  // mark when odd, space when even
  static constexpr std::uint8_t LCR_BREAK = 0x40;
  static constexpr std::uint8_t LCR_DLAB = 0x80;
  static constexpr std::uint8_t MCR_DTR = 0x01;
  static constexpr std::uint8_t MCR_RTS = 0x02;
  static constexpr std::uint8_t MCR_OUT1 = 0x04;
  static constexpr std::uint8_t MCR_OUT2 = 0x08;  // gates the interrupt line on a PC
  static constexpr std::uint8_t MCR_LOOP = 0x10;
  static constexpr std::uint8_t MCR_WRITABLE = 0x1F;
  static constexpr std::uint8_t LSR_DATA_READY = 0x01;
  static constexpr std::uint8_t LSR_OVERRUN = 0x02;
  static constexpr std::uint8_t LSR_TX_HOLDING_EMPTY = 0x20;
  static constexpr std::uint8_t LSR_TX_EMPTY = 0x40;
  static constexpr std::uint8_t MSR_CTS = 0x10;
  static constexpr std::uint8_t MSR_DSR = 0x20;
  static constexpr std::uint8_t MSR_DCD = 0x80;
  static constexpr std::uint8_t IIR_NONE = 0x01;
  static constexpr std::uint8_t IIR_RX_DATA = 0x04;
  static constexpr std::uint8_t IIR_TX_EMPTY = 0x02;
  static constexpr std::uint8_t IER_WRITABLE = 0x0F;
  // Bytes the receiver holds before it overruns: the 16550's FIFO.
  static constexpr std::size_t receiveFifoSize = 16;
  // The divisor latch divides this clock into the baud rate.
  static constexpr std::uint32_t baudClock = 115200;

  Uart8250(std::uint16_t base, int irq, Pic8259Pair& pic, std::unique_ptr<SerialLine> line);

  std::uint16_t base() const { return base_; }
  int irq() const { return irq_; }
  SerialLine& line() { return *line_; }

  // A byte arrived on the line; lost, with the overrun bit set, when the
  // receive FIFO is full.
  void receive(std::uint8_t byte);
  // Bytes received and not yet read by the program (including the one in the
  // receive buffer register).
  std::size_t pendingReceive() const;
  // Bytes the receive FIFO takes before it overruns.
  std::size_t receiveRoom() const { return receiveFifoSize - pendingReceive(); }
  // How long one character takes on the line as the registers set it: start
  // bit, data bits, parity bit and stop bits at the divisor's rate (a
  // divisor of 0 counting as 1, the fastest). No byte arrives faster.
  Micros characterTime() const;

  // The settings last applied to the line.
  LineSettings settings() const;
  std::uint8_t modemControl() const { return mcr_; }

  std::uint8_t readPort(std::uint16_t port) override;
  void writePort(std::uint16_t port, std::uint8_t value) override;

 private:
  bool interruptCondition() const;
  void updateInterrupt();
  void applySettings();
  std::uint8_t readReceiveBuffer();
  std::uint8_t readInterruptId();
  void writeTransmitHolding(std::uint8_t byte);

  std::uint16_t base_;
  int irq_;
  Pic8259Pair& pic_;
  std::unique_ptr<SerialLine> line_;
  // Bytes waiting behind the receive buffer register; together with it at
  // most receiveFifoSize.
  std::deque<std::uint8_t> rx_;
  std::uint8_t rbr_ = 0;
  bool rbrFull_ = false;
  bool overrun_ = false;
  std::uint8_t ier_ = 0, lcr_ = 0, mcr_ = 0, scr_ = 0;
  std::uint16_t divisor_ = 0;
  bool txInterruptPending_ = false;
  bool irqAsserted_ = false;
  LineSettings applied_{};
  bool everApplied_ = false;
};

}  // namespace pc
