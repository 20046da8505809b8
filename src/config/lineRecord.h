#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "config/imageLayout.h"
#include "config/packedDigits.h"

namespace config {

// A read-only view of one 21-byte line record; extensions and trunk
// positions share the layout.
class ConstLineRecord {
 public:
  explicit ConstLineRecord(std::span<const std::uint8_t, recordSize> bytes) : bytes_(bytes) {}

  std::span<const std::uint8_t, recordSize> bytes() const { return bytes_; }

  // The record's own lineIndex, set when the record is sent.
  std::uint8_t index() const { return bytes_[record::index]; }
  // 0 to 4; extensions only.
  std::uint8_t lineClass() const { return bytes_[record::lineClass]; }
  // 0 to 5; extensions only; chooses the extension's icon.
  std::uint8_t lineKind() const { return bytes_[record::lineKind]; }
  // record::targetNone, record::targetExternal, or the lineNumber of another line.
  std::uint8_t target() const { return bytes_[record::target]; }
  // Non-zero = on; extensions only.
  std::uint8_t switchA() const { return bytes_[record::switchA]; }
  // Non-zero = on; extensions only, long format only.
  std::uint8_t switchB() const { return bytes_[record::switchB]; }
  // Four packed digits.
  std::string code() const { return unpackDigits(bytes_.subspan<record::code, record::codeSize>()); }
  // Up to twenty packed digits.
  std::string externalNumber() const {
    return unpackDigits(bytes_.subspan<record::externalNumber, record::externalNumberSize>());
  }

 private:
  std::span<const std::uint8_t, recordSize> bytes_;
};

// A writable view of a line record; it reads like ConstLineRecord and passes
// for one.
class LineRecord : public ConstLineRecord {
 public:
  explicit LineRecord(std::span<std::uint8_t, recordSize> bytes) : ConstLineRecord(bytes), writable_(bytes) {}

  std::span<std::uint8_t, recordSize> bytes() const { return writable_; }

  void setIndex(std::uint8_t v) const { writable_[record::index] = v; }
  void setLineClass(std::uint8_t v) const { writable_[record::lineClass] = v; }
  void setLineKind(std::uint8_t v) const { writable_[record::lineKind] = v; }
  void setTarget(std::uint8_t v) const { writable_[record::target] = v; }
  void setSwitchA(std::uint8_t v) const { writable_[record::switchA] = v; }
  void setSwitchB(std::uint8_t v) const { writable_[record::switchB] = v; }
  void setCode(std::string_view digits) const {
    packDigits(digits, writable_.subspan<record::code, record::codeSize>());
  }
  void setExternalNumber(std::string_view digits) const {
    packDigits(digits, writable_.subspan<record::externalNumber, record::externalNumberSize>());
  }

 private:
  std::span<std::uint8_t, recordSize> writable_;
};

}  // namespace config
