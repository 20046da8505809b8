/*
 * Runs the virtual clock and its event queue. Time moves through advanceTo, which fires the events
 * due before it settles on its target; charge and waitUntil tell the hook only afterwards, so it
 * sees their effects.
 */
#include "sim/simBackend.h"

#include <algorithm>

namespace sim {

void SimBackend::fireDue(Micros limit) {
  // An event may schedule further events, even for the same moment; they
  // fire in this same pass, after those scheduled before them.
  while (!events_.empty() && events_.begin()->first.first <= limit) {
    // Taken out of the map before it runs, so the callback may schedule or cancel events, and
    // cancelling its own id gives false.
    auto node = events_.extract(events_.begin());
    // The clock never turns back: an event set for 50 fires at 80 if the clock is already there.
    clock_ = std::max(clock_, node.key().first);
    node.mapped()();
  }
}

void SimBackend::timePassed() {
  if (hook_) hook_->onTimePassed(clock_);
}

void SimBackend::advanceTo(Micros t) {
  fireDue(t);
  clock_ = std::max(clock_, t);
}

void SimBackend::charge(Micros cost) {
  advanceTo(clock_ + cost);
  timePassed();
}

void SimBackend::inputPoll(pc::Machine& machine, bool idle) {
  if (hook_) hook_->onInputPoll(machine, idle);
}

void SimBackend::waitUntil(pc::Machine&, Micros until) {
  if (!events_.empty() && events_.begin()->first.first < until) {
    advanceTo(events_.begin()->first.first);
  } else {
    advanceTo(until);
  }
  timePassed();
}

void SimBackend::service(pc::Machine&) { fireDue(clock_); }

void SimBackend::screenChanged(pc::Machine&) { ++screenChanges_; }

void SimBackend::sound(unsigned hz) { speaker_.push_back({clock_, hz}); }

bool SimBackend::takeTerminationRequest() { return std::exchange(terminationRequested_, false); }

SimBackend::EventId SimBackend::schedule(Micros at, std::function<void()> fn) {
  // The sequence keeps keys unique, so events set for the same time do not displace each other.
  const EventId id{at, nextSequence_++};
  events_.emplace(std::make_pair(id.at, id.sequence), std::move(fn));
  return id;
}

bool SimBackend::cancel(EventId id) { return events_.erase({id.at, id.sequence}) > 0; }

}  // namespace sim
