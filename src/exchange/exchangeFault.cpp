/*
 * Turns the written form of a fault into a Fault, or into a one-line error that quotes the whole
 * input. parseFault first strips the optional parts off the end of the text with cutAt, so that
 * only the kind's name is left to look up. It then checks each part that was present with
 * parseNumber and stops at the first bad one. Parts left out keep the defaults of Fault or take
 * that of defaultFaultValue.
 */
#include "exchange/exchangeFault.h"

#include <array>
#include <charconv>
#include <utility>

#include "exchange/exchangeProtocol.h"

namespace exchange {

namespace {

constexpr int defaultDelayMs = 6000;
// The error text in parseFault spells this limit out, so the two must change together.
constexpr int maxCommandCode = 255;

constexpr std::array<std::pair<std::string_view, FaultKind>, 7> kindNames = {{
    {"silent", FaultKind::silent},
    {"refuse", FaultKind::refuse},
    {"unknown", FaultKind::unknownReply},
    {"drop", FaultKind::dropByte},
    {"dup", FaultKind::duplicateByte},
    {"delay", FaultKind::delay},
    {"busy", FaultKind::busy},
}};

// A whole decimal number from 0 to `max`, nothing else.
std::optional<int> parseNumber(std::string_view text, int max) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops quietly at the first foreign character, so "12x" is caught only by `stop !=
  // end`. An overflow shows in `ec`, and "-1" parses but fails the range check.
  if (text.empty() || ec != std::errc() || stop != end || value < 0 || value > max) return std::nullopt;
  return value;
}

// Splits `text` at the first `mark`: what comes before stays in `text`.
std::optional<std::string_view> cutAt(std::string_view& text, char mark) {
  const std::size_t at = text.find(mark);
  if (at == std::string_view::npos) return std::nullopt;
  // A mark at the very end gives an empty rest, not nullopt: "silent@" counts as having a command,
  // which parseNumber then refuses.
  std::string_view rest = text.substr(at + 1);
  text = text.substr(0, at);
  return rest;
}

}  // namespace

int defaultFaultValue(FaultKind kind) {
  switch (kind) {
    case FaultKind::delay:
      return defaultDelayMs;
    case FaultKind::unknownReply:
      return reply::unknownDefault;
    default:
      return 0;
  }
}

std::optional<Fault> parseFault(std::string_view text, std::string& error) {
  // cutAt shortens `text`, so the error messages need this copy.
  const std::string original(text);
  // Taken apart from the end: =VALUE, then *COUNT, then @COMMAND.
  const std::optional<std::string_view> valueText = cutAt(text, '=');
  const std::optional<std::string_view> countText = cutAt(text, '*');
  // For "drop@8=37" the cuts leave "37", no count, "8" and finally "drop". Parts in another order
  // fail: "drop@8=37*2" gives the value "37*2", which is no number.
  const std::optional<std::string_view> commandText = cutAt(text, '@');

  Fault fault;
  bool known = false;
  for (const auto& [name, kind] : kindNames) {
    if (text == name) {
      fault.kind = kind;
      known = true;
    }
  }
  if (!known) {
    error = "unknown fault kind in \"" + original + "\"";
    return std::nullopt;
  }
  if (commandText) {
    const std::optional<int> code = parseNumber(*commandText, maxCommandCode);
    if (!code) {
      error = "the command in \"" + original + "\" is not a number from 0 to 255";
      return std::nullopt;
    }
    fault.command = *code;
  }
  if (countText) {
    if (*countText == "always") {
      // Fault::always is negative, so no parsed count can be mistaken for it.
      fault.times = Fault::always;
    } else {
      const std::optional<int> count = parseNumber(*countText, 1'000'000);
      if (!count || *count == 0) {
        error = "the count in \"" + original + "\" is neither a positive number nor \"always\"";
        return std::nullopt;
      }
      fault.times = *count;
    }
  }
  fault.value = defaultFaultValue(fault.kind);
  if (valueText) {
    // A reply type must fit in one byte.
    const int max = fault.kind == FaultKind::unknownReply ? 255 : 10'000'000;
    const std::optional<int> value = parseNumber(*valueText, max);
    if (!value) {
      error = "the value in \"" + original + "\" is not a number from 0 to " + std::to_string(max);
      return std::nullopt;
    }
    fault.value = *value;
  }
  return fault;
}

const char* faultSyntaxHelp() {
  // The defaults 6000 and 99 are repeated here as text and must follow defaultFaultValue.
  return "A fault is KIND[@COMMAND][*COUNT][=VALUE]:\n"
         "  KIND     silent   no answer (the command still takes effect)\n"
         "           refuse   answer 19 with payload 0 instead (no effect)\n"
         "           unknown  answer reply type VALUE (default 99) instead\n"
         "           drop     lose byte VALUE (default 0) of the framed answer\n"
         "           dup      send byte VALUE (default 0) of the framed answer twice\n"
         "           delay    answer VALUE milliseconds late (default 6000)\n"
         "           busy     answer 18 first, the answer itself after command 10\n"
         "  COMMAND  the command code it acts on; without it, the next command\n"
         "           that gets an answer (1, 2, 6, 7, 8 or 10)\n"
         "  COUNT    how many such commands it acts on, or \"always\"; default 1\n"
         "Examples: silent@2  busy@2*always  delay@6=6000  refuse@7*3  drop@8=37\n";
}

}  // namespace exchange
