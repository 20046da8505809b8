#pragma once

#include <string>

#include "pc/backend.h"

namespace sim {

// The standard printer stream of the test machine: it keeps the text, or
// refuses it while the test makes it fail.
class RecordingPrinterStream : public pc::PrinterStream {
 public:
  bool write(const void* data, std::size_t size) override {
    if (failing_) return false;
    text_.append(static_cast<const char*>(data), size);
    return true;
  }
  void flush() override { ++flushes_; }

  void setFailing(bool failing) { failing_ = failing; }
  const std::string& text() const { return text_; }
  int flushes() const { return flushes_; }

 private:
  std::string text_;
  bool failing_ = false;
  int flushes_ = 0;
};

}  // namespace sim
