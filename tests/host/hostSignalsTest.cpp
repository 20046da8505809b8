#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>

#include "host/hostSignals.h"

namespace host {
namespace {

using Handler = void (*)(int);

Handler disposition(int signal) {
  struct sigaction action {};
  sigaction(signal, nullptr, &action);
  return action.sa_handler;
}

// Counts the wake-ups that the watcher thread delivers.
struct Wakes {
  std::mutex mutex;
  std::condition_variable changed;
  int count = 0;

  void wake() {
    {
      std::lock_guard lock(mutex);
      ++count;
    }
    changed.notify_all();
  }
  // True when `n` wake-ups have come; waits for them rather than for a time.
  bool reached(int n) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return count >= n; });
  }
};

TEST(HostSignals, TerminationAndHangUpAreRequestsTakenOnceThatWakeTheIdleWait) {
  Wakes wakes;
  HostSignals signals([&] { wakes.wake(); });
  EXPECT_FALSE(signals.takeTerminationRequest());
  int expectedWakes = 0;
  for (const int signal : {SIGTERM, SIGHUP}) {
    ASSERT_EQ(std::raise(signal), 0);
    EXPECT_TRUE(wakes.reached(++expectedWakes)) << "signal " << signal;
    EXPECT_TRUE(signals.takeTerminationRequest()) << "signal " << signal;
    EXPECT_FALSE(signals.takeTerminationRequest()) << "signal " << signal << " taken twice";
  }
  ASSERT_EQ(std::raise(SIGTERM), 0);
  ASSERT_EQ(std::raise(SIGHUP), 0);
  EXPECT_TRUE(signals.takeTerminationRequest());
  EXPECT_FALSE(signals.takeTerminationRequest()) << "requests that came together are one";
}

TEST(HostSignals, InterruptIsIgnoredOnlyWhenAskedAndEveryDispositionComesBack) {
  const Handler termBefore = disposition(SIGTERM);
  const Handler intBefore = disposition(SIGINT);
  {
    HostSignals signals(nullptr);
    EXPECT_NE(disposition(SIGTERM), termBefore);
    EXPECT_EQ(disposition(SIGINT), intBefore) << "Ctrl+C is left alone until the program ignores break";
    signals.ignoreInterrupt();
    signals.ignoreInterrupt();
    EXPECT_TRUE(signals.interruptIgnored());
    EXPECT_EQ(disposition(SIGINT), SIG_IGN);
    ASSERT_EQ(std::raise(SIGINT), 0);
    EXPECT_FALSE(signals.takeTerminationRequest()) << "Ctrl+C asks for nothing";
  }
  EXPECT_EQ(disposition(SIGTERM), termBefore);
  EXPECT_EQ(disposition(SIGINT), intBefore);
}

// The link cuts a message only at the third request to stop, so requests
// that come together must each count, although they end in one termination
// request; the exit code names the first signal.
TEST(HostSignals, EverySignalIsOneMoreRequestToStopAndTheFirstNamesThem) {
  {
    HostSignals signals(nullptr);
    signals.catchInterrupt();
    EXPECT_EQ(signals.stopRequests(), 0);
    for (const int signal : {SIGHUP, SIGTERM, SIGINT, SIGTERM}) ASSERT_EQ(std::raise(signal), 0);
    EXPECT_EQ(signals.stopRequests(), 4);
    EXPECT_EQ(stopRequestCount(), 4);
    EXPECT_EQ(signals.stopSignal(), SIGHUP);
    EXPECT_TRUE(signals.takeTerminationRequest());
    EXPECT_FALSE(signals.takeTerminationRequest());
  }
  HostSignals next(nullptr);
  EXPECT_EQ(next.stopRequests(), 0) << "the requests belong to the instance that took them";
  EXPECT_EQ(next.stopSignal(), 0);
}

// A console started under nohup must not end when its terminal closes.
TEST(HostSignals, AnIgnoredHangUpStaysIgnored) {
  const Handler before = std::signal(SIGHUP, SIG_IGN);
  {
    HostSignals signals(nullptr);
    EXPECT_EQ(disposition(SIGHUP), SIG_IGN);
    ASSERT_EQ(std::raise(SIGHUP), 0);
    EXPECT_FALSE(signals.takeTerminationRequest());
  }
  EXPECT_EQ(disposition(SIGHUP), SIG_IGN);
  std::signal(SIGHUP, before);
}

}  // namespace
}  // namespace host
