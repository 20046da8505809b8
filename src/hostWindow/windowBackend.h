#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/hostLine.h"
#include "host/hostSignals.h"
#include "hostWindow/hostSpeaker.h"
#include "hostWindow/screenPresenter.h"
#include "pc/backend.h"

union SDL_Event;
struct SDL_KeyboardEvent;
struct SDL_MouseButtonEvent;
struct SDL_Window;

namespace host {

// The real machine beneath the program: an SDL window shows the visible page,
// host keys and the host mouse become PC keys and mouse driver state, the
// speaker sounds through the host's audio, and received serial bytes move
// into the UARTs. When the program polls with nothing to do, the backend
// sleeps until an event, a serial byte, the next BIOS tick or the next due
// screen update, so an idle console costs almost nothing.
//
// The display is needed only once there is something to show: the window
// opens when the program, in graphics mode, first waits (an idle poll or a
// delay). A run that ends before that (a missing language file, a bad
// argument, a missing settings file) says why on a machine without a display
// too. Without a display the first wait ends the program with one line on
// standard error.
//
// Delays keep the window alive: while the program blocks in them (sending to
// the exchange takes 40 ms a byte), the window repaints when uncovered or
// resized, and keys and a close request wait in the keyboard buffer.
//
// SIGTERM and SIGHUP become the machine's termination request; SIGINT is
// ignored once the program ignores the break keys.
class WindowBackend : public pc::Backend {
 public:
  // The screen is updated at most this often.
  static constexpr pc::Micros minPresentInterval = 1000000 / 60;

  // Starts SDL's events; video starts with the first window. Null, with
  // `error` set to one line, when SDL cannot start at all.
  static std::unique_ptr<WindowBackend> create(std::string& error);
  ~WindowBackend() override;
  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;

  // COM `port` runs on `line`: its received bytes wake the backend and are
  // moved into that port's UART. The line must outlive the backend's use of
  // it (the machine that owns it is destroyed before the backend).
  void addSerialLine(int port, HostLine& line);
  // The device PBXCON_COMn names for COM `port`, kept whether or not it
  // could be opened, so that a missing one can still be shown by its path.
  void setConfiguredSerialDevice(int port, std::string path) {
    if (port >= 1 && port <= static_cast<int>(configuredDevices_.size()))
      configuredDevices_[port - 1] = std::move(path);
  }
  std::string configuredSerialDevice(int port) override {
    if (port < 1 || port > static_cast<int>(configuredDevices_.size())) return {};
    return configuredDevices_[port - 1];
  }

  // Shows the visible page now, whatever changed and however recently the
  // window was last updated, opening the window if need be.
  void presentNow(pc::Machine& machine);
  // The window once it is open, for reading back what it shows.
  SDL_Window* window() const { return presenter_.window(); }

  pc::Micros now() override;
  void inputPoll(pc::Machine& machine, bool idle) override;
  void waitUntil(pc::Machine& machine, pc::Micros until) override;
  void service(pc::Machine& machine) override;
  void screenChanged(pc::Machine& machine) override;
  void sound(unsigned hz) override;
  bool takeTerminationRequest() override;
  int stopRequests() override;
  int stopSignal() override;

 private:
  WindowBackend();
  // Moves every queued SDL event into the machine; true when input arrived.
  bool drainEvents(pc::Machine& machine);
  bool handleEvent(pc::Machine& machine, const SDL_Event& event);
  // Keys that work the window rather than the program (F11: full screen);
  // true when `event` was one, and the program never sees it.
  bool takeWindowKey(const SDL_Event& event);
  bool pumpSerial(pc::Machine& machine);
  // The host's own keys, which never reach the program: Shift+F11 takes a
  // screenshot, Shift+Insert pastes the clipboard. True when `key` was one.
  bool hostKey(pc::Machine& machine, const SDL_KeyboardEvent& key, bool& typed);
  // The middle button pastes the primary selection on its press; neither its
  // press nor its release reaches the program. True when `button` was it.
  bool hostButton(pc::Machine& machine, const SDL_MouseButtonEvent& button, bool& typed);
  // Types the first line of `utf8` (freed here, as SDL hands it out) as keys.
  bool paste(pc::Machine& machine, char* utf8);
  // Writes the visible page into the current directory; a failure is one
  // line on standard error.
  void takeScreenshot(pc::Machine& machine);
  // Opens, updates or hides the window to match the graphics screen, at most
  // every minPresentInterval unless `force`. The window opens only once the
  // program has waited, or when `force`.
  void refresh(pc::Machine& machine, bool force);
  // Starts SDL's video on a real display; false with `error` set when there
  // is none.
  bool startVideo(std::string& error);
  // SIGINT follows the program's break setting.
  void followBreakSetting(pc::Machine& machine);
  // When the screen changed and is waiting for the interval to pass.
  std::optional<pc::Micros> presentDue(pc::Machine& machine);
  bool screenStale(pc::Machine& machine);
  // Sleeps until `deadline` or until an event or serial byte arrives.
  void sleepUntil(pc::Machine& machine, pc::Micros deadline);
  void wake();

  // Ends SDL after everything that uses it: declared first, destroyed last.
  struct SdlSession {
    ~SdlSession();
  } sdl_;
  std::chrono::steady_clock::time_point start_;
  ScreenPresenter presenter_;
  HostSpeaker speaker_;
  HostSerialPorts serialPorts_;
  std::array<std::string, 4> configuredDevices_;

  // Waking: serial reader threads push one SDL event (and signal the
  // condition, for the time before a window exists) until it is taken.
  std::uint32_t wakeEventType_ = 0;
  std::atomic<bool> wakePending_{false};
  std::mutex wakeMutex_;
  std::condition_variable wakeCondition_;
  bool woken_ = false;

  // What the window shows, to tell when it must be updated.
  std::uint64_t shownGeneration_ = 0;
  int shownWidth_ = 0, shownHeight_ = 0, shownPage_ = -1;
  bool screenDirty_ = true;
  pc::Micros lastPresent_ = 0;
  bool presentedOnce_ = false;
  bool videoStarted_ = false;
  // The program has waited (an idle poll or a delay) at least once.
  bool waited_ = false;
  std::uint16_t keyModifiers_ = 0;
  std::uint16_t mouseButtons_ = 0;

  // Last: its watcher thread wakes the members above, so it ends first.
  std::unique_ptr<HostSignals> signals_;
};

}  // namespace host
