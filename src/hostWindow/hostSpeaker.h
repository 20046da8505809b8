#pragma once

#include <atomic>
#include <cstdint>

namespace host {

// The PC speaker on the host's sound output: a square wave at the frequency
// the program set, silence at 0. Without a sound device it stays silent and
// never fails. The device is opened for a sound and closed at silence, so
// that an idle program keeps no audio thread busy.
class HostSpeaker {
 public:
  HostSpeaker() = default;
  ~HostSpeaker();
  HostSpeaker(const HostSpeaker&) = delete;
  HostSpeaker& operator=(const HostSpeaker&) = delete;

  void play(unsigned hz);

 private:
  static void fill(void* self, std::uint8_t* stream, int length);
  bool open();
  void close();

  std::atomic<unsigned> hz_{0};
  std::uint32_t device_ = 0;
  bool audioStarted_ = false;
  bool audioMissing_ = false;
  // Used by the audio thread only while the device is open.
  int rate_ = 0;
  int channels_ = 1;
  double phase_ = 0;
};

}  // namespace host
