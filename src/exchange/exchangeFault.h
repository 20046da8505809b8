#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace exchange {

// A misbehaviour the exchange shows on request, for tests and demonstrations.
enum class FaultKind {
  silent,         // no answer; the command still takes effect
  refuse,         // reply::refused with payload 0 instead; the command takes no effect
  unknownReply,   // a reply of type `value` instead of the answer; the command takes effect
  dropByte,       // byte `value` of the framed answer is lost
  duplicateByte,  // byte `value` of the framed answer goes out twice
  delay,          // the answer comes `value` milliseconds late
  busy,           // reply::busy first; the answer follows the console's command 10
};

struct Fault {
  // A fault with `command` anyCommand acts on the next command that gets an
  // answer (1, 2, 6, 7, 8 or 10), so that one without an answer does not use
  // it up; a fault naming a command acts on that command only.
  static constexpr int anyCommand = -1;
  static constexpr int always = -1;

  FaultKind kind = FaultKind::silent;
  int command = anyCommand;
  // How many matching commands it acts on, or `always`.
  int times = 1;
  // The delay in milliseconds, the reply type, or the byte's position in
  // the framed answer, counted from 0 across all its messages.
  int value = 0;

  friend bool operator==(const Fault&, const Fault&) = default;
};

// The value a fault of `kind` has when none is given: 6000 ms, past every
// time-out but that of the record stream; reply type 99; the answer's first
// byte.
int defaultFaultValue(FaultKind kind);

// A fault written as KIND[@COMMAND][*COUNT][=VALUE], with KIND one of silent,
// refuse, unknown, drop, dup, delay, busy; COMMAND a command code (decimal);
// COUNT a number of commands or "always". Examples: "silent@2",
// "delay@6=6000", "busy@2*always", "drop@8=37". Sets `error` to a line that
// says what is wrong when `text` is no fault.
std::optional<Fault> parseFault(std::string_view text, std::string& error);

// The syntax and the kinds, for a program's help text.
const char* faultSyntaxHelp();

}  // namespace exchange
