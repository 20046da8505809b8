#include "host/hostSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <utility>

namespace host {

namespace {

// What the signal handler touches: lock-free atomics only, so that it is
// safe whichever thread it interrupts.
std::atomic<bool> terminationRequested{false};
std::atomic<int> stopCount{0};
std::atomic<int> firstStopSignal{0};
std::atomic<int> wakeFd{-1};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

constexpr char wakeByte = 1;

extern "C" void onTermination(int signal) {
  const int savedErrno = errno;
  if (signal != SIGINT) terminationRequested.store(true);
  int none = 0;
  firstStopSignal.compare_exchange_strong(none, signal);
  stopCount.fetch_add(1);
  if (const int fd = wakeFd.load(); fd >= 0) {
    // The pipe does not block: when it is full, a wake-up is pending anyway.
    [[maybe_unused]] const ssize_t written = ::write(fd, &wakeByte, 1);
  }
  errno = savedErrno;
}

// Installs the handler for `signal`, unless it was ignored when the program
// started: a console started under nohup keeps ignoring its hang-up.
void catchSignal(int signal, struct sigaction& previous) {
  sigaction(signal, nullptr, &previous);
  if (previous.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = onTermination;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

}  // namespace

HostSignals::HostSignals(std::function<void()> wake) : wake_(std::move(wake)) {
  terminationRequested.store(false);
  stopCount.store(0);
  firstStopSignal.store(0);
  if (::pipe2(pipe_, O_CLOEXEC) != 0) {
    // Without the pipe the requests still arrive; they wait for the next
    // poll instead of ending an idle wait.
    pipe_[0] = pipe_[1] = -1;
  } else {
    ::fcntl(pipe_[1], F_SETFL, ::fcntl(pipe_[1], F_GETFL) | O_NONBLOCK);
    watcher_ = std::thread([this] { watch(); });
    wakeFd.store(pipe_[1]);
  }
  catchSignal(SIGTERM, previousTerm_);
  catchSignal(SIGHUP, previousHup_);
}

HostSignals::~HostSignals() {
  sigaction(SIGTERM, &previousTerm_, nullptr);
  sigaction(SIGHUP, &previousHup_, nullptr);
  if (interruptIgnored_ || interruptCaught_) sigaction(SIGINT, &previousInt_, nullptr);
  wakeFd.store(-1);
  // Closing the write end ends the watcher once it has read what is left.
  if (pipe_[1] >= 0) ::close(pipe_[1]);
  if (watcher_.joinable()) watcher_.join();
  if (pipe_[0] >= 0) ::close(pipe_[0]);
}

void HostSignals::watch() {
  char bytes[16];
  for (;;) {
    const ssize_t n = ::read(pipe_[0], bytes, sizeof bytes);
    if (n > 0) {
      if (wake_) wake_();
    } else if (n == 0 || errno != EINTR) {
      return;
    }
  }
}

bool HostSignals::takeTerminationRequest() {
  // A cheap load first: this runs at every input poll.
  return terminationRequested.load(std::memory_order_relaxed) && terminationRequested.exchange(false);
}

bool HostSignals::terminationPending() const { return terminationRequested.load(); }

int HostSignals::stopRequests() const { return stopCount.load(); }

int HostSignals::stopSignal() const { return firstStopSignal.load(); }

int stopRequestCount() { return stopCount.load(); }

void HostSignals::catchInterrupt() {
  if (interruptCaught_ || interruptIgnored_) return;
  struct sigaction action {};
  action.sa_handler = onTermination;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, &previousInt_);
  interruptCaught_ = true;
}

void HostSignals::ignoreInterrupt() {
  if (interruptIgnored_) return;
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &previousInt_);
  interruptIgnored_ = true;
}

}  // namespace host
