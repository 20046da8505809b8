#include "pc/uart8250.h"

#include "pc/pic8259.h"

namespace pc {

Uart8250::Uart8250(std::uint16_t base, int irq, Pic8259Pair& pic, std::unique_ptr<SerialLine> line)
    : base_(base), irq_(irq), pic_(pic), line_(std::move(line)) {}

void Uart8250::receive(std::uint8_t byte) {
  if (pendingReceive() >= receiveFifoSize) {
    overrun_ = true;
    return;
  }
  if (rbrFull_) {
    rx_.push_back(byte);
    return;
  }
  rbr_ = byte;
  rbrFull_ = true;
  updateInterrupt();
}

std::size_t Uart8250::pendingReceive() const { return rx_.size() + (rbrFull_ ? 1 : 0); }

LineSettings Uart8250::settings() const { return applied_; }

Micros Uart8250::characterTime() const {
  const unsigned bits = 1u + 5u + (lcr_ & LCR_WORD_LENGTH) + ((lcr_ & LCR_PARITY_ENABLE) ? 1u : 0u) +
                        ((lcr_ & LCR_TWO_STOP_BITS) ? 2u : 1u);
  const Micros divisor = divisor_ ? divisor_ : 1;
  // Rounded up: a line is never taken for faster than it is.
  return (Micros{bits} * divisor * 1000000 + baudClock - 1) / baudClock;
}

bool Uart8250::interruptCondition() const {
  return ((ier_ & IER_RX_DATA) && rbrFull_) || ((ier_ & IER_TX_EMPTY) && txInterruptPending_);
}

void Uart8250::updateInterrupt() {
  const bool output = (mcr_ & MCR_OUT2) && interruptCondition();
  if (output == irqAsserted_) return;
  irqAsserted_ = output;
  if (output) {
    pic_.raise(irq_);
  } else {
    pic_.lower(irq_);
  }
}

void Uart8250::applySettings() {
  LineSettings s;
  s.baud = divisor_ ? baudClock / divisor_ : 0;
  s.dataBits = 5 + (lcr_ & LCR_WORD_LENGTH);
  if (!(lcr_ & LCR_PARITY_ENABLE)) {
    s.parity = 'N';
  } else if (lcr_ & LCR_STICK_PARITY) {
    s.parity = (lcr_ & LCR_EVEN_PARITY) ? 'S' : 'M';
  } else {
    s.parity = (lcr_ & LCR_EVEN_PARITY) ? 'E' : 'O';
  }
  s.stopBits = (lcr_ & LCR_TWO_STOP_BITS) ? 2 : 1;
  s.breakOn = (lcr_ & LCR_BREAK) != 0;
  // The program repeats its set-up before every message; the line hears only
  // of real changes.
  if (everApplied_ && s == applied_) return;
  everApplied_ = true;
  applied_ = s;
  line_->configure(s);
}

std::uint8_t Uart8250::readReceiveBuffer() {
  if (!rbrFull_) return rbr_;  // an empty register reads its last byte again
  const std::uint8_t byte = rbr_;
  rbrFull_ = false;
  updateInterrupt();
  if (!rx_.empty()) {
    rbr_ = rx_.front();
    rx_.pop_front();
    rbrFull_ = true;
    updateInterrupt();
  }
  return byte;
}

std::uint8_t Uart8250::readInterruptId() {
  if ((ier_ & IER_RX_DATA) && rbrFull_) return IIR_RX_DATA;
  if ((ier_ & IER_TX_EMPTY) && txInterruptPending_) {
    // Reading the identification of a holding-register interrupt clears it.
    txInterruptPending_ = false;
    updateInterrupt();
    return IIR_TX_EMPTY;
  }
  return IIR_NONE;
}

void Uart8250::writeTransmitHolding(std::uint8_t byte) {
  txInterruptPending_ = false;
  updateInterrupt();
  line_->transmit(byte);
  // The line took the byte: the holding register is empty again.
  txInterruptPending_ = true;
  updateInterrupt();
}

std::uint8_t Uart8250::readPort(std::uint16_t port) {
  const bool dlab = (lcr_ & LCR_DLAB) != 0;
  switch (port - base_) {
    case RBR_THR:
      return dlab ? static_cast<std::uint8_t>(divisor_ & 0xFF) : readReceiveBuffer();
    case IER:
      return dlab ? static_cast<std::uint8_t>(divisor_ >> 8) : ier_;
    case IIR:
      return readInterruptId();
    case LCR:
      return lcr_;
    case MCR:
      return mcr_;
    case LSR: {
      std::uint8_t lsr = LSR_TX_HOLDING_EMPTY;
      if (rbrFull_) lsr |= LSR_DATA_READY;
      // Reading the line status clears the overrun it reports.
      if (overrun_) lsr |= LSR_OVERRUN;
      overrun_ = false;
      if (line_->transmitterIdle()) lsr |= LSR_TX_EMPTY;
      return lsr;
    }
    case MSR:
      return MSR_CTS | MSR_DSR | MSR_DCD;
    case SCR:
      return scr_;
    default:
      return 0xFF;
  }
}

void Uart8250::writePort(std::uint16_t port, std::uint8_t value) {
  const bool dlab = (lcr_ & LCR_DLAB) != 0;
  switch (port - base_) {
    case RBR_THR:
      if (dlab) {
        divisor_ = static_cast<std::uint16_t>((divisor_ & 0xFF00) | value);
      } else {
        writeTransmitHolding(value);
      }
      return;
    case IER:
      if (dlab) {
        divisor_ = static_cast<std::uint16_t>((divisor_ & 0x00FF) | (value << 8));
        return;
      }
      // Enabling the holding-register interrupt while the register is empty
      // raises it at once, as the 8250 does.
      if ((value & IER_TX_EMPTY) && !(ier_ & IER_TX_EMPTY)) txInterruptPending_ = true;
      ier_ = value & IER_WRITABLE;
      updateInterrupt();
      return;
    case LCR:
      lcr_ = value;
      if (!(lcr_ & LCR_DLAB)) applySettings();
      return;
    case MCR:
      mcr_ = value & MCR_WRITABLE;
      line_->setModemControl((mcr_ & MCR_DTR) != 0, (mcr_ & MCR_RTS) != 0);
      updateInterrupt();
      return;
    case SCR:
      scr_ = value;
      return;
    default:
      return;  // IIR, LSR and MSR are read only
  }
}

}  // namespace pc
