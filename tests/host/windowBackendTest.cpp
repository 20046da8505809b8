#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "host/serialDevice.h"
#include "hostWindow/windowBackend.h"
#include "pc/machine.h"
#include "sdlDummy.h"

namespace host {
namespace {

class WindowBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    backend = WindowBackend::create(error);
    ASSERT_TRUE(backend) << error;
    machine = std::make_unique<pc::Machine>(*backend);
  }
  void TearDown() override {
    machine.reset();
    backend.reset();
  }

  void keyDown(SDL_Keycode key, std::uint16_t modifiers) { key_(SDL_KEYDOWN, key, modifiers); }
  void keyUp(SDL_Keycode key, std::uint16_t modifiers) { key_(SDL_KEYUP, key, modifiers); }
  void text(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    SDL_PushEvent(&event);
  }
  void push(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
  }
  void mouse(Uint32 type, int x, int y, Uint8 button = 0) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
      event.motion.x = x;
      event.motion.y = y;
    } else {
      event.button.x = x;
      event.button.y = y;
      event.button.button = button;
    }
    SDL_PushEvent(&event);
  }

  // Everything the program can read from the keyboard after one input poll.
  std::vector<int> typed() {
    backend->inputPoll(*machine, false);
    std::vector<int> codes;
    while (!machine->keyboard().empty()) codes.push_back(machine->keyboard().read());
    return codes;
  }

  SdlDummyDrivers drivers;
  std::unique_ptr<WindowBackend> backend;
  std::unique_ptr<pc::Machine> machine;

 private:
  void key_(Uint32 type, SDL_Keycode key, std::uint16_t modifiers) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    SDL_PushEvent(&event);
  }
};

TEST_F(WindowBackendTest, KeysAndTextReachTheKeyboardOnce) {
  // Alt+X types its scan code; the text SDL sends with it is not typed again.
  keyDown(SDLK_LALT, KMOD_LALT);
  keyDown(SDLK_x, KMOD_LALT);
  text("x");
  EXPECT_EQ(typed(), (std::vector<int>{0, 45}));

  keyUp(SDLK_LALT, KMOD_NONE);
  keyDown(SDLK_a, KMOD_NONE);
  text("\xC3\xA4");  // a-umlaut from a dead key or a German layout
  keyDown(SDLK_RETURN, KMOD_NONE);
  keyDown(SDLK_LEFT, KMOD_LCTRL);
  keyDown(SDLK_UNKNOWN, KMOD_NONE);
  EXPECT_EQ(typed(), (std::vector<int>{0x84, 13, 0, 115}));

  // AltGr composes: its text is typed.
  keyDown(SDLK_q, KMOD_MODE);
  text("@");
  EXPECT_EQ(typed(), (std::vector<int>{'@'}));
}

TEST_F(WindowBackendTest, ClosingTheWindowTypesTheExitAccelerator) {
  push(SDL_QUIT);
  EXPECT_EQ(typed(), (std::vector<int>{0, pc::Keyboard::ALT_F10}));
}

TEST_F(WindowBackendTest, MousePositionsArePagePixelsAndButtonsTheDriversMask) {
  int driver = pc::VGA, mode = pc::VGAMED;
  machine->graphics().initgraph(driver, mode);
  pc::MouseRegs reset{};
  machine->mouseCall(reset);      // limits the pointer to the 640x350 page
  backend->presentNow(*machine);  // opens the 640x480 window

  mouse(SDL_MOUSEMOTION, 320, 240);
  backend->inputPoll(*machine, false);
  EXPECT_EQ(machine->mouse().x(), 320);
  EXPECT_EQ(machine->mouse().y(), 175);

  mouse(SDL_MOUSEBUTTONDOWN, 639, 479, SDL_BUTTON_LEFT);
  mouse(SDL_MOUSEBUTTONDOWN, 639, 479, SDL_BUTTON_RIGHT);
  backend->inputPoll(*machine, false);
  EXPECT_EQ(machine->mouse().buttons(), pc::Mouse::LEFT | pc::Mouse::RIGHT);
  EXPECT_EQ(machine->mouse().x(), 639);
  EXPECT_EQ(machine->mouse().y(), 349);

  mouse(SDL_MOUSEBUTTONUP, -20, -20, SDL_BUTTON_LEFT);  // released outside the window
  backend->inputPoll(*machine, false);
  EXPECT_EQ(machine->mouse().buttons(), pc::Mouse::RIGHT);
  EXPECT_EQ(machine->mouse().x(), 0);
  EXPECT_EQ(machine->mouse().y(), 0);
}

// A received byte must end a wait at once, with or without a window: the
// console answers the exchange while it sits idle. Without the wake-up each
// wait here would last its full ten seconds.
TEST_F(WindowBackendTest, AReceivedSerialByteEndsAWaitAtOnce) {
  const int far = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(far, 0);
  ASSERT_EQ(grantpt(far), 0);
  ASSERT_EQ(unlockpt(far), 0);
  auto opened = HostSerialLine::open(ptsname(far));
  ASSERT_TRUE(opened.line) << opened.result.message;
  backend->addSerialLine(1, *opened.line);
  machine->attachSerial(1, std::move(opened.line));
  pc::Uart8250& uart = *machine->com(1);

  constexpr pc::Micros longWait = 10'000'000;
  for (const bool withWindow : {false, true}) {
    if (withWindow) {
      int driver = pc::VGA, mode = pc::VGAMED;
      machine->graphics().initgraph(driver, mode);
      backend->presentNow(*machine);
      ASSERT_NE(backend->window(), nullptr);
    }
    const std::size_t before = uart.pendingReceive();
    ASSERT_EQ(write(far, "A", 1), 1);
    const pc::Micros start = backend->now();
    while (uart.pendingReceive() == before && backend->now() - start < longWait) {
      backend->waitUntil(*machine, backend->now() + longWait);
    }
    EXPECT_EQ(uart.pendingReceive(), before + 1) << (withWindow ? "with" : "without") << " a window";
    EXPECT_LT(backend->now() - start, longWait / 2) << (withWindow ? "with" : "without") << " a window";
  }
  machine.reset();
  close(far);
}

// A run that ends before it ever waits (a bad argument, a missing settings
// file) needs no display; a waiting program gets its window.
TEST_F(WindowBackendTest, TheWindowOpensWhenTheProgramFirstWaits) {
  int driver = pc::VGA, mode = pc::VGAMED;
  machine->graphics().initgraph(driver, mode);
  backend->inputPoll(*machine, false);
  EXPECT_EQ(backend->window(), nullptr) << "a busy poll";
  machine->delay(1);
  EXPECT_NE(backend->window(), nullptr) << "a delay";
}

// While the program blocks in delays (a long send to the exchange), the
// window repaints for the desktop and a close request waits for the program.
TEST_F(WindowBackendTest, ADelayKeepsTheWindowAliveWhileTheProgramWaits) {
  int driver = pc::VGA, mode = pc::VGAMED;
  pc::Graphics& graphics = machine->graphics();
  graphics.initgraph(driver, mode);
  graphics.setfillstyle(pc::SOLID_FILL, pc::YELLOW);
  graphics.bar(0, 0, graphics.getmaxx(), graphics.getmaxy());
  backend->presentNow(*machine);
  SDL_Window* window = backend->window();
  ASSERT_NE(window, nullptr);
  SDL_Renderer* renderer = SDL_GetRenderer(window);
  const std::uint32_t yellow = graphics.rgb(pc::YELLOW);
  auto shown = [&](int x, int y) {
    const SDL_Rect one{x, y, 1, 1};
    std::uint32_t pixel = 0;
    EXPECT_EQ(SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGB888, &pixel, 4), 0) << SDL_GetError();
    return pixel & 0xFFFFFF;
  };
  ASSERT_EQ(shown(320, 240), yellow);

  // Another window covered it and went away.
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  ASSERT_EQ(shown(320, 240), 0u);
  SDL_Event exposed{};
  exposed.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  exposed.window.windowID = SDL_GetWindowID(window);
  SDL_PushEvent(&exposed);
  pc::Micros start = backend->now();
  machine->delay(40);
  EXPECT_GE(backend->now() - start, 40'000) << "the program stays in its delay";
  EXPECT_EQ(shown(320, 240), yellow) << "repainted when uncovered";

  // The user makes it larger and clicks its close button, twice.
  SDL_SetWindowSize(window, 1000, 750);
  push(SDL_QUIT);
  push(SDL_QUIT);
  start = backend->now();
  machine->delay(40);
  EXPECT_GE(backend->now() - start, 40'000);
  EXPECT_EQ(shown(990, 740), yellow) << "repainted at its new size";
  EXPECT_EQ(typed(), (std::vector<int>{0, pc::Keyboard::ALT_F10, 0, pc::Keyboard::ALT_F10}))
      << "each close waits in the keyboard buffer for the program to read";
}

// Pixels drawn straight into a window are lost while it is hidden or covered:
// each of these window events has the page shown again at the next poll,
// without a change of the page or any input, and without waiting for the
// interval between two showings of the program's drawing (the window's first
// showing comes just after a present made before it was mapped).
TEST_F(WindowBackendTest, TheWindowIsDrawnAgainWhenShownExposedRestoredOrResized) {
  int driver = pc::VGA, mode = pc::VGAMED;
  pc::Graphics& graphics = machine->graphics();
  graphics.initgraph(driver, mode);
  graphics.setfillstyle(pc::SOLID_FILL, pc::GREEN);
  graphics.bar(0, 0, graphics.getmaxx(), graphics.getmaxy());
  backend->presentNow(*machine);
  SDL_Window* window = backend->window();
  ASSERT_NE(window, nullptr);
  SDL_Renderer* renderer = SDL_GetRenderer(window);
  auto centre = [&] {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    const SDL_Rect one{w / 2, h / 2, 1, 1};
    std::uint32_t pixel = 0;
    EXPECT_EQ(SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGB888, &pixel, 4), 0) << SDL_GetError();
    return pixel & 0xFFFFFF;
  };
  const struct {
    const char* name;
    Uint8 event;
  } events[] = {{"shown", SDL_WINDOWEVENT_SHOWN},
                {"exposed", SDL_WINDOWEVENT_EXPOSED},
                {"restored", SDL_WINDOWEVENT_RESTORED},
                {"size changed", SDL_WINDOWEVENT_SIZE_CHANGED}};
  for (const auto& e : events) {
    backend->presentNow(*machine);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    ASSERT_EQ(centre(), 0u) << e.name;
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = e.event;
    event.window.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&event);
    backend->inputPoll(*machine, false);
    EXPECT_EQ(centre(), graphics.rgb(pc::GREEN)) << e.name;
  }
}

// A shutdown or a closed terminal must reach a program that sits idle: the
// idle poll does not sleep while a request waits. Ctrl+C must not end the
// program once it ignores the break keys.
TEST_F(WindowBackendTest, SignalsReachTheProgramAndCtrlCIsIgnoredWithBreak) {
  constexpr pc::Micros tick = 1'000'000 * 65536ull / 1193182;
  for (const bool withWindow : {false, true}) {
    if (withWindow) {
      int driver = pc::VGA, mode = pc::VGAMED;
      machine->graphics().initgraph(driver, mode);
      backend->presentNow(*machine);
      ASSERT_NE(backend->window(), nullptr);
    }
    for (const int signal : {SIGTERM, SIGHUP}) {
      const char* where = withWindow ? " with a window" : " without a window";
      ASSERT_EQ(std::raise(signal), 0);
      // An idle poll sleeps until the next tick: twenty sleeping polls would
      // take twenty ticks.
      const pc::Micros start = backend->now();
      for (int poll = 0; poll < 20; ++poll) backend->inputPoll(*machine, true);
      EXPECT_LT(backend->now() - start, 10 * tick)
          << "signal " << signal << where << ": the idle polls slept";
      EXPECT_TRUE(machine->takeTerminationRequest()) << "signal " << signal << where;
      EXPECT_FALSE(machine->takeTerminationRequest()) << "signal " << signal << where;
    }
  }

  machine->dos().ignoreBreak();
  machine->delay(1);
  struct sigaction interrupt {};
  sigaction(SIGINT, nullptr, &interrupt);
  EXPECT_EQ(interrupt.sa_handler, SIG_IGN);
  ASSERT_EQ(std::raise(SIGINT), 0);
  EXPECT_FALSE(machine->takeTerminationRequest());
}

// The speaker sounds where there is a sound device and is silent, never
// failing, where there is none.
TEST_F(WindowBackendTest, TheSpeakerNeverFails) {
  for (const char* audio : {"dummy", "no-such-audio-driver"}) {
    setenv("SDL_AUDIODRIVER", audio, 1);
    HostSpeaker speaker;
    speaker.play(800);
    speaker.play(1200);
    speaker.play(0);
    speaker.play(800);
  }
  machine->sound(800);
  machine->nosound();
  EXPECT_EQ(machine->speakerHz(), 0u);
}

}  // namespace
}  // namespace host
