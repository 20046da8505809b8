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
// wait in a queue on the line side and enter the receive buffer register one
// at a time, each time the previous one has been read, so a slow handler never
// loses a byte.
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
  static constexpr std::uint8_t LCR_DLAB = 0x80;
  static constexpr std::uint8_t MCR_DTR = 0x01;
  static constexpr std::uint8_t MCR_RTS = 0x02;
  static constexpr std::uint8_t MCR_OUT2 = 0x08;  // gates the interrupt line on a PC
  static constexpr std::uint8_t LSR_DATA_READY = 0x01;
  static constexpr std::uint8_t LSR_OVERRUN = 0x02;
  static constexpr std::uint8_t LSR_TX_HOLDING_EMPTY = 0x20;
  static constexpr std::uint8_t LSR_TX_EMPTY = 0x40;
  static constexpr std::uint8_t IIR_NONE = 0x01;
  static constexpr std::uint8_t IIR_RX_DATA = 0x04;
  static constexpr std::uint8_t IIR_TX_EMPTY = 0x02;

  Uart8250(std::uint16_t base, int irq, Pic8259Pair& pic, std::unique_ptr<SerialLine> line);

  std::uint16_t base() const { return base_; }
  int irq() const { return irq_; }
  SerialLine& line() { return *line_; }

  // A byte arrived on the line.
  void receive(std::uint8_t byte);
  // Bytes received and not yet read by the program (including the one in the
  // receive buffer register).
  std::size_t pendingReceive() const;

  LineSettings settings() const;
  std::uint8_t modemControl() const { return mcr_; }

  std::uint8_t readPort(std::uint16_t port) override;
  void writePort(std::uint16_t port, std::uint8_t value) override;

 private:
  void updateInterrupt();
  void applySettings();

  std::uint16_t base_;
  int irq_;
  Pic8259Pair& pic_;
  std::unique_ptr<SerialLine> line_;
  std::deque<std::uint8_t> rx_;
  std::uint8_t ier_ = 0, lcr_ = 0, mcr_ = 0, scr_ = 0;
  std::uint16_t divisor_ = 0;
  bool txInterruptPending_ = false;
  bool irqAsserted_ = false;
  LineSettings applied_{};
};

}  // namespace pc
