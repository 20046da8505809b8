#include "app/commandLine.h"

#include <string>

namespace app {

namespace {

// A port argument is read through working copies of 81 characters (the
// whole argument) and 9 characters (everything after its first comma). Longer
// arguments cannot have been meant as anything sensible, so they are refused
// with the usage text rather than cut short.
constexpr std::size_t longestPortArgument = 81;
constexpr std::size_t longestAfterComma = 9;
constexpr int firstPort = 1;
constexpr int lastPort = 4;
// Decimal readings stop growing here; any larger port number is refused anyway.
constexpr std::uint32_t decimalCeiling = 1000000;

std::string upperCase(std::string_view word) {
  std::string upper(word);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// The value of the leading decimal digits; 0 when there are none.
std::uint32_t readDecimal(std::string_view text) {
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    if (value > decimalCeiling) value = decimalCeiling;
  }
  return value;
}

// Every character is a hexadecimal digit; one that is not counts as 0. The
// value wraps at 16 bits like the port table's words.
std::uint16_t readHexadecimal(std::string_view text) {
  std::uint16_t value = 0;
  for (char c : text) {
    int digit = 0;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    value = static_cast<std::uint16_t>(value * 16 + digit);
  }
  return value;
}

// Reads "n[,address[,irq]]" into `result`; false when it is not acceptable.
bool readPortChoice(std::string_view choice, CommandLine& result) {
  const std::uint32_t n = readDecimal(choice);
  if (n < firstPort || n > lastPort) return false;
  const std::size_t slot = n - 1;
  const std::size_t comma = choice.find(',');
  if (comma != std::string_view::npos) {
    const std::string_view afterComma = choice.substr(comma + 1);
    if (afterComma.size() > longestAfterComma) return false;
    const std::size_t secondComma = afterComma.find(',');
    // The address runs to the next comma; a prefix such as "0X" is dropped
    // up to and including its "X".
    std::string_view address = afterComma.substr(0, secondComma);
    if (const std::size_t x = address.find('X'); x != std::string_view::npos) address.remove_prefix(x + 1);
    result.ports.address[slot] = readHexadecimal(address);
    if (secondComma != std::string_view::npos) {
      // Not range-tested here: the serial link maps a line it cannot use.
      result.ports.irq[slot] = static_cast<std::uint16_t>(readDecimal(afterComma.substr(secondComma + 1)));
    }
  }
  result.selectedPort = static_cast<int>(n);
  return true;
}

}  // namespace

CommandLine parseCommandLine(std::span<const std::string_view> arguments, const CommandWords& words,
                             const PortTables& ports) {
  CommandLine result;
  result.ports = ports;
  for (std::string_view argument : arguments) {
    const std::string word = upperCase(argument);
    // A prefix test over the length of TEXT 48 alone.
    if (std::string_view(word).starts_with(words.portPrefix)) {
      if (word.size() > longestPortArgument ||
          !readPortChoice(std::string_view(word).substr(words.portPrefix.size()), result)) {
        result.usageError = true;
        return result;
      }
    } else if (word != words.acceptedA && word != words.acceptedB) {
      result.usageError = true;
      return result;
    }
    result.accepted = true;
  }
  return result;
}

std::vector<std::string_view> argumentsAfterProgram(int argc, char** argv) {
  std::vector<std::string_view> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

}  // namespace app
