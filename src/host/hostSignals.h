#pragma once

#include <csignal>
#include <functional>
#include <thread>

namespace host {

// The host's signals as the program meets them. SIGTERM and SIGHUP (the
// system shutting down, the terminal closing) become a termination request
// that the program takes at its next input poll and answers by leaving in
// order. The handler only sets a flag and writes one byte into a pipe; a
// thread of its own reads the pipe and calls `wake`, so that an idle wait
// ends at once. SIGINT (Ctrl+C in the starting terminal) is ignored once the
// program has asked DOS to ignore the break keys.
//
// One instance at a time; it puts the earlier dispositions back when it goes.
class HostSignals {
 public:
  explicit HostSignals(std::function<void()> wake);
  ~HostSignals();
  HostSignals(const HostSignals&) = delete;
  HostSignals& operator=(const HostSignals&) = delete;

  // True once for each run of requests that arrived since the last call.
  bool takeTerminationRequest();
  // A request is waiting to be taken.
  bool terminationPending() const;
  // SIGINT is ignored from now on; repeated calls change nothing.
  void ignoreInterrupt();
  bool interruptIgnored() const { return interruptIgnored_; }
  // SIGINT counts as a request to stop from now on (a program without a
  // window, whose Ctrl+C must not cut a message on the line); it asks for no
  // termination.
  void catchInterrupt();

  // Every signal taken (SIGTERM, SIGHUP, and SIGINT once caught), counted
  // since the instance was made, and the number of the first of them.
  int stopRequests() const;
  int stopSignal() const;

 private:
  void watch();

  std::function<void()> wake_;
  int pipe_[2] = {-1, -1};
  std::thread watcher_;
  struct sigaction previousTerm_ {};
  struct sigaction previousHup_ {};
  struct sigaction previousInt_ {};
  bool interruptIgnored_ = false;
  bool interruptCaught_ = false;
};

// HostSignals::stopRequests of the instance there is, for code that waits on
// the host outside the machine (a terminal question); 0 without one.
int stopRequestCount();

}  // namespace host
