#include "hostWindow/hostSpeaker.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace host {

namespace {
constexpr int sampleRate = 44100;
constexpr Uint16 bufferFrames = 512;  // about 12 ms: a beep starts without a noticeable delay
constexpr Sint16 amplitude = 6000;    // a speaker's click, not a full-scale blast

// Keeps the sound libraries' own complaints off standard error while the
// audio device is looked for: a machine without a sound card is no error,
// the speaker just stays silent. The stream is back when it goes.
class QuietStandardError {
 public:
  QuietStandardError() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int nothing = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && nothing >= 0) ::dup2(nothing, STDERR_FILENO);
    if (nothing >= 0) ::close(nothing);
  }
  ~QuietStandardError() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};
}  // namespace

HostSpeaker::~HostSpeaker() {
  close();
  if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void HostSpeaker::fill(void* self, std::uint8_t* stream, int length) {
  auto& speaker = *static_cast<HostSpeaker*>(self);
  auto* samples = reinterpret_cast<Sint16*>(stream);
  const int frames = length / static_cast<int>(sizeof(Sint16)) / speaker.channels_;
  const unsigned hz = speaker.hz_.load(std::memory_order_relaxed);
  const double step = static_cast<double>(hz) / speaker.rate_;
  for (int f = 0; f < frames; ++f) {
    Sint16 value = 0;
    if (hz) {
      value = speaker.phase_ < 0.5 ? amplitude : static_cast<Sint16>(-amplitude);
      speaker.phase_ += step;
      if (speaker.phase_ >= 1.0) speaker.phase_ -= 1.0;
    }
    for (int c = 0; c < speaker.channels_; ++c) *samples++ = value;
  }
}

bool HostSpeaker::open() {
  if (audioMissing_) return false;
  const QuietStandardError quiet;
  if (!audioStarted_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      audioMissing_ = true;
      return false;
    }
    audioStarted_ = true;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = sampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = bufferFrames;
  wanted.callback = &HostSpeaker::fill;
  wanted.userdata = this;
  SDL_AudioSpec got{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (!device_) {
    // Looked for once: every later beep would only wait for the same answer.
    audioMissing_ = true;
    return false;
  }
  rate_ = got.freq > 0 ? got.freq : sampleRate;
  channels_ = got.channels > 0 ? got.channels : 1;
  phase_ = 0;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void HostSpeaker::close() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

void HostSpeaker::play(unsigned hz) {
  hz_.store(hz, std::memory_order_relaxed);
  if (hz == 0) {
    close();
  } else if (!device_) {
    open();
  }
}

}  // namespace host
