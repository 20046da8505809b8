#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "pc/mouse.h"
#include "sim/simBackend.h"
#include "sim/testMachine.h"

namespace sim {

// A run of the program that could not end as asked: it overran its time
// limit, or the program failed in a way a test must hear of.
class DriverError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A program entry that calls `main` with `args` as its argc/argv.
std::function<void()> entryWithArgs(void (*main)(int, char**), std::vector<std::string> args);

// The lockstep driver: runs a program on a test machine as a user would meet
// it. The program runs on its own thread, strictly taking turns with the test
// thread, so only one of them ever runs. It stops at an input poll once the
// condition of the current run holds, and the test then looks at the machine
// or changes its keyboard and mouse before the next run.
//
// A run that takes more virtual time than the run limit stops the program
// and throws DriverError, so a program that never reaches its condition fails
// the test instead of hanging it. The program's exit ends its thread and
// keeps the exit code; a program still running when the driver goes is
// unwound from the poll where it waits.
class Driver : private SimBackend::Hook {
 public:
  static constexpr Micros defaultRunLimit = Micros{10} * 60 * 1'000'000;

  Driver(TestMachine& machine, std::function<void()> entry);
  ~Driver() override;
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // The most virtual time one run may take.
  void setRunLimit(Micros limit) { runLimit_ = limit; }

  // Starts the program and runs it until it first polls idle.
  void start();
  // Runs until the program polls with nothing pending: no key waiting, the
  // mouse unchanged and no interrupt since the poll before.
  void runUntilIdle();
  // Runs until `done` holds at an input poll; `done` runs on the program's
  // thread while the test waits. `what` names the condition in a failure.
  void runUntil(std::function<bool()> done, std::string what = "the condition");
  // Runs until the clock has moved `micros` on, then to the next poll.
  void advance(Micros micros);
  void advanceMs(std::uint64_t milliseconds) { advance(milliseconds * 1000); }
  // Runs until the program has met `n` more BIOS timer ticks at its polls.
  void advanceTicks(std::uint32_t n);

  // The user: each changes the keyboard or mouse, then runs until idle.
  // Idle is the first poll that finds nothing new, which may fall between two
  // reads a program makes back to back (a press read, then read again as a
  // drag starts); a test of such code lets a few milliseconds pass
  // (advanceMs) after each action, as a person's hand would.
  void key(std::uint8_t ch);
  void extendedKey(std::uint8_t scan);
  void altKey(char letter);
  void typeText(std::string_view text);
  void mouseMove(int x, int y);
  void mouseDown(std::uint16_t buttons = pc::Mouse::LEFT);
  void mouseUp();
  void click(int x, int y);
  void doubleClick(int x, int y);

  bool started() const { return started_; }
  bool ended() const { return ended_; }
  // The code the program exited with; -1 while it runs, after it was
  // stopped, or when it ended without an exit code.
  int exitCode() const { return exitCode_; }
  // Input polls the program has made.
  std::uint64_t polls() const { return polls_; }
  TestMachine& machine() { return machine_; }

 private:
  enum class Until { idle, time, condition };
  enum class Turn { test, program };

  void onInputPoll(pc::Machine& machine, bool idle) override;
  void onTimePassed(Micros now) override;

  // Test thread: lets the program run until the run's condition holds.
  void run(Until until, std::string what);
  void resumeProgram();
  // Program thread.
  void programMain();
  void yieldToTest();
  void checkLimits(Micros now);
  [[noreturn]] void stopProgram(std::string failure);

  TestMachine& machine_;
  std::function<void()> entry_;
  Micros runLimit_ = defaultRunLimit;

  // The hand-off: whoever has the turn runs; the other waits.
  std::mutex mutex_;
  std::condition_variable turnChanged_;
  Turn turn_ = Turn::test;
  std::thread thread_;
  // Set when a run overran the real-time guard: the program stops at its
  // next call into the machine.
  std::atomic<bool> abandoned_{false};

  // The current run, written by the test thread before it hands over.
  Until until_ = Until::idle;
  std::string what_;
  Micros target_ = 0;
  std::function<bool()> condition_;
  Micros runStart_ = 0;
  bool stopRequested_ = false;

  // The program's side, read by the test thread when it has the turn.
  bool started_ = false;
  bool ended_ = false;
  bool programRunning_ = false;  // the program thread has the turn
  bool unwinding_ = false;
  int exitCode_ = -1;
  std::string failure_;
  std::uint64_t polls_ = 0;
  // When the program last got control back from a poll: what it has done
  // since happened at or after this time.
  Micros resumedAt_ = 0;
};

}  // namespace sim
