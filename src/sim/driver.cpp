/*
 * Runs a program on a second thread in lockstep with the test, handing control back and forth
 * through turn_ under mutex_. Each driving call queues its input or sets a goal, then passes the
 * turn and blocks. The program's input polls come back through the machine's hook, which returns
 * the turn once the goal is met. Failures on the program's thread are kept as text and rethrown as
 * DriverError on the test's. start() has to come before the other runs.
 */
#include "sim/driver.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/time.h"

namespace sim {

namespace {

// Thrown from a poll or a step of the clock to unwind a program the driver
// stops; only the top of the program's thread catches it.
struct StopProgram {};

// Real time a single run may take before the program is stopped, and the
// grace after which a program that never calls into the machine again ends
// the test process.
constexpr std::chrono::seconds realTimeGuard{120};
constexpr std::chrono::seconds realTimeGrace{30};

// 1500000 gives "1.500 s".
std::string seconds(Micros micros) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", static_cast<double>(micros) / 1e6);
  return text;
}

}  // namespace

std::function<void()> entryWithArgs(void (*main)(int, char**), std::vector<std::string> args) {
  // The closure owns the strings, as argv points into their buffers; it is mutable because main
  // gets writable pointers. The closing null is not counted in argc.
  return [main, args = std::move(args)]() mutable {
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    main(static_cast<int>(args.size()), argv.data());
  };
}

Driver::Driver(TestMachine& machine, std::function<void()> entry)
    : machine_(machine), entry_(std::move(entry)) {
  machine_.backend().setHook(this);
}

// A program still waiting in a poll is resumed only to be unwound by StopProgram. The hook is
// removed after the join, since the program's thread may call it until then.
Driver::~Driver() {
  if (thread_.joinable()) {
    if (!ended_) {
      stopRequested_ = true;
      resumeProgram();
    }
    thread_.join();
  }
  machine_.backend().setHook(nullptr);
}

void Driver::start() {
  if (started_) throw DriverError("the program was started already");
  started_ = true;
  run(Until::idle, "the program's first idle poll");
}

void Driver::runUntilIdle() { run(Until::idle, "an idle poll"); }

void Driver::runUntil(std::function<bool()> done, std::string what) {
  condition_ = std::move(done);
  run(Until::condition, std::move(what));
  condition_ = nullptr;
}

// The run ends at the first poll after one that returned at or past the target. With a target of
// 1000 and polls at 990, 1005 and 1010, it ends at 1010: only then has the program worked with the
// new time.
void Driver::advance(Micros micros) {
  target_ = machine_.now() + micros;
  run(Until::time, "the clock to reach " + seconds(target_));
}

void Driver::advanceTicks(std::uint32_t n) {
  // The program last looked at the tick count after it came back from its
  // latest poll; n ticks on from there is where it has seen them all.
  target_ = pc::tickStart(std::uint64_t{pc::ticksAt(resumedAt_)} + n);
  run(Until::time, std::to_string(n) + " timer ticks");
}

void Driver::key(std::uint8_t ch) {
  machine_.machine().keyboard().pushChar(ch);
  runUntilIdle();
}

void Driver::extendedKey(std::uint8_t scan) {
  machine_.machine().keyboard().pushExtended(scan);
  runUntilIdle();
}

void Driver::altKey(char letter) { extendedKey(pc::Keyboard::altLetterScan(letter)); }

// Each character gets its own run, so the next is queued only when the program is idle again.
void Driver::typeText(std::string_view text) {
  for (char c : text) key(static_cast<std::uint8_t>(c));
}

void Driver::mouseMove(int x, int y) {
  machine_.machine().mouse().moveTo(x, y);
  runUntilIdle();
}

void Driver::mouseDown(std::uint16_t buttons) {
  machine_.machine().mouse().setButtons(buttons);
  runUntilIdle();
}

void Driver::mouseUp() {
  machine_.machine().mouse().setButtons(0);
  runUntilIdle();
}

void Driver::click(int x, int y) {
  mouseMove(x, y);
  mouseDown();
  mouseUp();
}

void Driver::doubleClick(int x, int y) {
  click(x, y);
  click(x, y);
}

// Once the program has ended this returns without an error, so a caller may come back with its
// goal unmet.
void Driver::run(Until until, std::string what) {
  if (!started_) throw DriverError("the program has not been started");
  if (ended_) return;
  until_ = until;
  what_ = std::move(what);
  runStart_ = machine_.now();
  resumeProgram();
  if (!failure_.empty()) throw DriverError(std::exchange(failure_, {}));
}

void Driver::resumeProgram() {
  std::unique_lock lock(mutex_);
  turn_ = Turn::program;
  if (!thread_.joinable()) {
    // The new thread finds turn_ already set, so it needs no notification.
    thread_ = std::thread([this] { programMain(); });
  } else {
    turnChanged_.notify_all();
  }
  const auto testsTurn = [this] { return turn_ == Turn::test; };
  if (turnChanged_.wait_for(lock, realTimeGuard, testsTurn)) return;
  // Only a request: checkLimits acts on it at the program's next poll or clock step.
  abandoned_ = true;
  if (turnChanged_.wait_for(lock, realTimeGrace, testsTurn)) return;
  std::fprintf(stderr,
               "pbxcon test driver: waiting for %s, the program ran for %lld s of real time "
               "without calling into the machine; giving up\n",
               what_.c_str(), static_cast<long long>((realTimeGuard + realTimeGrace).count()));
  // A thread that makes no calls can be neither unwound nor joined.
  std::abort();
}

void Driver::programMain() {
  {
    std::unique_lock lock(mutex_);
    turnChanged_.wait(lock, [this] { return turn_ == Turn::program; });
  }
  programRunning_ = true;
  resumedAt_ = machine_.now();
  try {
    entry_();
  } catch (const pc::ProcessExit& exit) {
    exitCode_ = exit.code;
  } catch (const StopProgram&) {
  } catch (const std::exception& e) {
    failure_ = std::string("the program threw an exception: ") + e.what();
  } catch (...) {
    failure_ = "the program threw an unknown exception";
  }
  programRunning_ = false;
  std::lock_guard lock(mutex_);
  // Set under the same lock as the turn, so the woken test sees both.
  ended_ = true;
  turn_ = Turn::test;
  turnChanged_.notify_all();
}

void Driver::yieldToTest() {
  // Polls the test makes during its turn are ignored by the hooks.
  programRunning_ = false;
  {
    std::unique_lock lock(mutex_);
    turn_ = Turn::test;
    turnChanged_.notify_all();
    turnChanged_.wait(lock, [this] { return turn_ == Turn::program; });
  }
  programRunning_ = true;
  if (stopRequested_) {
    // Set before the throw, so that a destructor polling during the unwinding does not throw a
    // second time, which would terminate the process.
    unwinding_ = true;
    throw StopProgram{};
  }
}

void Driver::onInputPoll(pc::Machine&, bool idle) {
  // Polls the test thread makes itself, and those of a program being
  // unwound, are not the program's.
  if (!programRunning_ || unwinding_) return;
  ++polls_;
  const Micros now = machine_.now();
  checkLimits(now);
  bool done = false;
  switch (until_) {
    case Until::idle:
      done = idle;
      break;
    case Until::time:
      done = resumedAt_ >= target_;
      break;
    case Until::condition:
      // Evaluated on the program's thread while the test is blocked.
      done = condition_();
      break;
  }
  if (done) yieldToTest();
  // Read again because the test may have moved the clock during its turn.
  resumedAt_ = machine_.now();
}

// Catches a program that lets time pass without polling.
void Driver::onTimePassed(Micros now) {
  if (!programRunning_ || unwinding_) return;
  checkLimits(now);
}

void Driver::checkLimits(Micros now) {
  if (abandoned_) {
    stopProgram("waiting for " + what_ + ": the run went on for " + std::to_string(realTimeGuard.count()) +
                " s of real time; the program was stopped at " + seconds(now) + " of virtual time");
  }
  // The limit counts from the start of the current run, and reaching it exactly is still allowed.
  if (now - runStart_ > runLimit_) {
    stopProgram("waiting for " + what_ + ": the program ran " + seconds(now - runStart_) +
                " of virtual time without getting there (run limit " + seconds(runLimit_) + ", " +
                std::to_string(polls_) + " input polls so far)");
  }
}

// The text is stored before unwinding; programMain swallows the exception and marks the program
// ended, then run() throws the text.
void Driver::stopProgram(std::string failure) {
  failure_ = std::move(failure);
  unwinding_ = true;
  throw StopProgram{};
}

}  // namespace sim
