#include "hostWindow/windowBackend.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "host/hostLine.h"
#include "hostWindow/keyTranslate.h"
#include "hostWindow/paste.h"
#include "hostWindow/screenshot.h"
#include "pc/machine.h"
#include "support/exitCodes.h"

namespace host {

WindowBackend::SdlSession::~SdlSession() { SDL_Quit(); }

std::unique_ptr<WindowBackend> WindowBackend::create(std::string& error) {
  // The backend handles termination signals itself; interrupt and
  // termination must not reach SDL's own event queue.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A console that sits waiting must not keep the screen saver away.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Only events for now: video starts with the first window, audio with the
  // first sound. The joystick subsystem would turn every wait into polling.
  if (SDL_Init(SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot start SDL: ") + SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  return std::unique_ptr<WindowBackend>(new WindowBackend());
}

WindowBackend::WindowBackend() : start_(std::chrono::steady_clock::now()) {
  wakeEventType_ = SDL_RegisterEvents(1);
  signals_ = std::make_unique<HostSignals>([this] { wake(); });
}

bool WindowBackend::startVideo(std::string& error) {
  if (videoStarted_) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open the display: ") + SDL_GetError();
    return false;
  }
  // Without a display SDL may fall back to a window in memory; the console
  // would then run where nobody can see it. Only take one when asked for
  // (tests).
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  const bool headless =
      driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (headless && !(requested && std::strstr(requested, driver))) {
    error = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset or unreachable)";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  videoStarted_ = true;
  return true;
}

WindowBackend::~WindowBackend() = default;

pc::Micros WindowBackend::now() {
  const auto elapsed = std::chrono::steady_clock::now() - start_;
  return static_cast<pc::Micros>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

void WindowBackend::addSerialLine(int port, HostLine& line) {
  serialPorts_.set(port, line);
  line.setWake([this] { wake(); });
}

void WindowBackend::wake() {
  {
    std::lock_guard lock(wakeMutex_);
    woken_ = true;
  }
  wakeCondition_.notify_one();
  if (wakeEventType_ != static_cast<std::uint32_t>(-1) && !wakePending_.exchange(true)) {
    SDL_Event event{};
    event.type = wakeEventType_;
    SDL_PushEvent(&event);
  }
}

bool WindowBackend::pumpSerial(pc::Machine& machine) { return serialPorts_.pump(machine, now()); }

void WindowBackend::service(pc::Machine& machine) {
  followBreakSetting(machine);
  pumpSerial(machine);
}

void WindowBackend::followBreakSetting(pc::Machine& machine) {
  // Ctrl+C in the terminal the console was started from is the PC's break
  // key: once the program ignores that, the signal is ignored for the rest
  // of the run, so the program can never be cut off without its exit routine.
  if (!signals_->interruptIgnored() && machine.dos().breakIgnored()) signals_->ignoreInterrupt();
}

bool WindowBackend::takeTerminationRequest() { return signals_->takeTerminationRequest(); }

int WindowBackend::stopRequests() { return signals_->stopRequests(); }

int WindowBackend::stopSignal() { return signals_->stopSignal(); }

bool WindowBackend::drainEvents(pc::Machine& machine) {
  bool input = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) input |= handleEvent(machine, event);
  return input;
}

bool WindowBackend::handleEvent(pc::Machine& machine, const SDL_Event& event) {
  auto& keyboard = machine.keyboard();
  auto& mouse = machine.mouse();
  switch (event.type) {
    case SDL_QUIT:
      // Closing the window chooses the exit entry, so the program's own exit
      // routine runs and can ask before losing changes.
      keyboard.pushExtended(pc::Keyboard::ALT_F10);
      return true;
    case SDL_KEYDOWN: {
      keyModifiers_ = event.key.keysym.mod;
      if (bool typed = false; hostKey(machine, event.key, typed)) return typed;
      if (takeWindowKey(event)) return false;
      const PcKey key = keyTranslate(event.key.keysym.sym, keyModifiers_);
      if (key.kind == PcKey::Kind::character) keyboard.pushChar(key.code);
      if (key.kind == PcKey::Kind::extended) keyboard.pushExtended(key.code);
      return key.kind != PcKey::Kind::none;
    }
    case SDL_KEYUP:
      keyModifiers_ = event.key.keysym.mod;
      return false;
    case SDL_TEXTINPUT: {
      // The modifiers are those of the key press this text came from.
      if (!textIsTyped(keyModifiers_)) return false;
      const auto characters = textToCp437(event.text.text);
      for (const std::uint8_t ch : characters) keyboard.pushChar(ch);
      return !characters.empty();
    }
    case SDL_MOUSEMOTION: {
      const PagePoint p = presenter_.toPage(event.motion.x, event.motion.y);
      mouse.moveTo(p.x, p.y);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (bool typed = false; hostButton(machine, event.button, typed)) return typed;
      std::uint16_t bit = 0;
      if (event.button.button == SDL_BUTTON_LEFT) bit = pc::Mouse::LEFT;
      if (event.button.button == SDL_BUTTON_RIGHT) bit = pc::Mouse::RIGHT;
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        mouseButtons_ |= bit;
      } else {
        mouseButtons_ &= static_cast<std::uint16_t>(~bit);
      }
      const PagePoint p = presenter_.toPage(event.button.x, event.button.y);
      mouse.moveTo(p.x, p.y);
      mouse.setButtons(mouseButtons_);
      return true;
    }
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          presenter_.invalidate();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Releases that happen in another window are never seen here.
          keyModifiers_ = 0;
          if (mouseButtons_) {
            mouseButtons_ = 0;
            mouse.setButtons(0);
            return true;
          }
          break;
        default:
          break;
      }
      return false;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      presenter_.texturesLost();
      return false;
    default:
      if (event.type == wakeEventType_) wakePending_ = false;
      return false;
  }
}

bool WindowBackend::hostKey(pc::Machine& machine, const SDL_KeyboardEvent& key, bool& typed) {
  const std::uint16_t others = KMOD_CTRL | KMOD_ALT | KMOD_GUI | KMOD_MODE;
  const bool shiftOnly = (key.keysym.mod & KMOD_SHIFT) && !(key.keysym.mod & others);
  if (!shiftOnly) return false;
  if (key.keysym.sym == SDLK_F11) {
    // One screenshot a press, however long the key is held.
    if (!key.repeat) takeScreenshot(machine);
    return true;
  }
  if (key.keysym.sym == SDLK_INSERT) {
    if (!key.repeat) typed = paste(machine, SDL_GetClipboardText());
    return true;
  }
  return false;
}

bool WindowBackend::takeWindowKey(const SDL_Event& event) {
  const SDL_Keysym& key = event.key.keysym;
  if (key.sym == SDLK_F11 && !(key.mod & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT))) {
    // Held down, the key repeats: one toggle per press.
    if (!event.key.repeat) presenter_.toggleFullscreen();
    return true;
  }
  return false;
}

bool WindowBackend::hostButton(pc::Machine& machine, const SDL_MouseButtonEvent& button, bool& typed) {
  if (button.button != SDL_BUTTON_MIDDLE) return false;
  if (button.type == SDL_MOUSEBUTTONDOWN) typed = paste(machine, SDL_GetPrimarySelectionText());
  return true;
}

bool WindowBackend::paste(pc::Machine& machine, char* utf8) {
  if (!utf8) return false;
  const auto keys = pastedKeys(utf8);
  SDL_free(utf8);
  // Typed as the keys would be: into an entry field as its text, anywhere
  // else as whatever those keys do there.
  for (const std::uint8_t ch : keys) machine.keyboard().pushChar(ch);
  return !keys.empty();
}

void WindowBackend::takeScreenshot(pc::Machine& machine) {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  const ScreenshotResult result = writeScreenshot(machine.graphics(), ".", local);
  if (!result.written) std::fprintf(stderr, "pbxcon: %s\n", result.error.c_str());
}

bool WindowBackend::screenStale(pc::Machine& machine) {
  const auto& graphics = machine.graphics();
  return screenDirty_ || graphics.generation() != shownGeneration_ || graphics.width() != shownWidth_ ||
         graphics.height() != shownHeight_ || graphics.visualPage() != shownPage_ || !presenter_.visible() ||
         presenter_.needsRedraw();
}

void WindowBackend::refresh(pc::Machine& machine, bool force) {
  const auto& graphics = machine.graphics();
  if (!graphics.active()) {
    presenter_.hide();
    return;
  }
  if (!screenStale(machine)) return;
  if (!presenter_.hasWindow() && !waited_ && !force) return;
  const pc::Micros t = now();
  // The interval limits how often the program's drawing is shown. A window
  // that lost its picture (shown, exposed, restored, resized) gets it back at
  // once: the window's first showing comes just after a present made before
  // it was mapped, and waiting out the interval there delays the first
  // complete screen.
  const bool pictureLost = presenter_.visible() && presenter_.needsRedraw();
  if (!force && presentedOnce_ && !pictureLost && t < lastPresent_ + minPresentInterval) return;
  std::string error;
  if (!startVideo(error)) {
    std::fprintf(stderr, "pbxcon: %s\n", error.c_str());
    machine.exitProcess(exitCode::console::failure);
  }
  screenDirty_ = false;
  shownGeneration_ = graphics.generation();
  shownWidth_ = graphics.width();
  shownHeight_ = graphics.height();
  shownPage_ = graphics.visualPage();
  if (!presenter_.show(graphics)) {
    // A console nobody can see or type into is of no use: end it.
    std::fprintf(stderr, "pbxcon: %s\n", presenter_.error().c_str());
    machine.exitProcess(exitCode::console::failure);
  }
  lastPresent_ = t;
  presentedOnce_ = true;
}

std::optional<pc::Micros> WindowBackend::presentDue(pc::Machine& machine) {
  if (!machine.graphics().active() || !screenStale(machine)) return std::nullopt;
  return lastPresent_ + minPresentInterval;
}

void WindowBackend::presentNow(pc::Machine& machine) {
  screenDirty_ = true;
  refresh(machine, true);
}

void WindowBackend::screenChanged(pc::Machine&) { screenDirty_ = true; }

void WindowBackend::sleepUntil(pc::Machine& machine, pc::Micros deadline) {
  const pc::Micros t = now();
  if (deadline <= t) return;
  if (presenter_.hasWindow()) {
    // Rounded up, so that the wait does not end just before the deadline.
    const auto ms = static_cast<int>(std::min<pc::Micros>((deadline - t + 999) / 1000, INT_MAX));
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, ms)) handleEvent(machine, event);
  } else {
    // SDL can only wait efficiently on a window; until there is one, serial
    // bytes and signals wake this wait directly.
    std::unique_lock lock(wakeMutex_);
    wakeCondition_.wait_for(lock, std::chrono::microseconds(deadline - t), [this] { return woken_; });
    woken_ = false;
  }
}

void WindowBackend::inputPoll(pc::Machine& machine, bool idle) {
  if (idle) waited_ = true;
  bool arrived = drainEvents(machine);
  arrived |= pumpSerial(machine);
  refresh(machine, false);
  // A waiting termination request is for this poll to take: no sleep.
  if (!idle || arrived || signals_->terminationPending()) return;
  // Nothing to do: sleep until the next BIOS tick (the program's background
  // work counts ticks), an event, a serial byte or a due screen update.
  const pc::Micros t = now();
  pc::Micros deadline = serialPorts_.deadline(t, pc::tickStart(pc::ticksAt(t) + 1ull));
  if (const auto due = presentDue(machine)) deadline = std::min(deadline, *due);
  sleepUntil(machine, deadline);
  drainEvents(machine);
  pumpSerial(machine);
  refresh(machine, false);
}

void WindowBackend::waitUntil(pc::Machine& machine, pc::Micros until) {
  waited_ = true;
  // Keys typed during a delay wait in the keyboard buffer, as on a PC.
  drainEvents(machine);
  const bool received = pumpSerial(machine);
  refresh(machine, false);
  if (received) return;  // the machine delivers the interrupt and calls again
  pc::Micros deadline = serialPorts_.deadline(now(), until);
  if (const auto due = presentDue(machine)) deadline = std::min(deadline, *due);
  sleepUntil(machine, deadline);
  drainEvents(machine);
  pumpSerial(machine);
  refresh(machine, false);
}

void WindowBackend::sound(unsigned hz) { speaker_.play(hz); }

}  // namespace host
