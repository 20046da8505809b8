#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "pc/backend.h"

namespace sim {

using pc::Micros;

// The test machine's world beneath the virtual PC: a virtual clock in
// microseconds and a queue of events that fire, in order of time and then of
// scheduling, as the clock passes them. Time moves only when the machine
// charges it (port accesses, clock reads, input polls) or waits (delays);
// nothing ever sleeps, so every run is identical.
class SimBackend : public pc::Backend {
 public:
  // Identifies a scheduled event for cancel().
  struct EventId {
    Micros at = 0;
    std::uint64_t sequence = 0;
  };

  // Whoever drives the program (the lockstep driver) hears of every input
  // poll and of every step of the clock made on the program's behalf.
  class Hook {
   public:
    virtual ~Hook() = default;
    virtual void onInputPoll(pc::Machine& machine, bool idle) = 0;
    virtual void onTimePassed(Micros now) = 0;
  };

  struct SpeakerChange {
    Micros at;
    unsigned hz;  // 0 = silence
    friend bool operator==(const SpeakerChange&, const SpeakerChange&) = default;
  };

  Micros now() override { return clock_; }
  void charge(Micros cost) override;
  void inputPoll(pc::Machine& machine, bool idle) override;
  // Moves the clock to the next event or to `until`, whichever comes first,
  // and fires what is due then.
  void waitUntil(pc::Machine& machine, Micros until) override;
  // Fires the events that are already due (scheduled for now or earlier).
  void service(pc::Machine& machine) override;
  void screenChanged(pc::Machine& machine) override;
  void sound(unsigned hz) override;
  bool takeTerminationRequest() override;

  // A request to end the program (one termination signal), taken by the
  // machine at its next ask; it is also one more request to stop.
  void requestTermination() {
    terminationRequested_ = true;
    countStop(terminationSignal);
  }
  // A request to stop alone (Ctrl+C in a program that takes it).
  void requestStop() { countStop(interruptSignal); }
  int stopRequests() override { return stopRequests_; }
  int stopSignal() override { return stopSignal_; }
  // The requests die with the process they were sent to: a test that runs
  // a program again on the same machine starts without them.
  void forgetStopRequests() { stopRequests_ = stopSignal_ = 0; }

  // Runs `fn` when the clock reaches `at`; an event in the past fires at the
  // next call into the machine.
  EventId schedule(Micros at, std::function<void()> fn);
  EventId scheduleIn(Micros delay, std::function<void()> fn) {
    return schedule(clock_ + delay, std::move(fn));
  }
  // False when the event has fired already or was cancelled.
  bool cancel(EventId id);
  std::size_t pendingEvents() const { return events_.size(); }

  // Moves the clock forward to `t`, firing every event due up to then (for
  // tests that run the machine without a program).
  void advanceTo(Micros t);

  void setHook(Hook* hook) { hook_ = hook; }

  // The device the set-up names for COM `port`, whether or not a line was
  // attached there (as on a host whose device was missing at start).
  void setConfiguredSerialDevice(int port, std::string path) { configuredDevices_[port] = std::move(path); }
  std::string configuredSerialDevice(int port) override {
    const auto found = configuredDevices_.find(port);
    return found == configuredDevices_.end() ? std::string() : found->second;
  }

  const std::vector<SpeakerChange>& speakerLog() const { return speaker_; }
  unsigned speakerHz() const { return speaker_.empty() ? 0 : speaker_.back().hz; }
  // How often the graphics reported a change of the visible page.
  std::uint64_t screenChanges() const { return screenChanges_; }

 private:
  void fireDue(Micros limit);
  void timePassed();

  Micros clock_ = 0;
  std::uint64_t nextSequence_ = 0;
  std::map<std::pair<Micros, std::uint64_t>, std::function<void()>> events_;
  Hook* hook_ = nullptr;
  std::vector<SpeakerChange> speaker_;
  std::uint64_t screenChanges_ = 0;
  // The host's numbers of the two signals the test machine stands in for.
  static constexpr int interruptSignal = 2;
  static constexpr int terminationSignal = 15;
  void countStop(int signal) {
    if (stopRequests_++ == 0) stopSignal_ = signal;
  }

  std::map<int, std::string> configuredDevices_;
  bool terminationRequested_ = false;
  int stopRequests_ = 0;
  int stopSignal_ = 0;
};

}  // namespace sim
