#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/serialDevice.h"
#include "host/windowBackend.h"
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
  machine->mouseCall(reset);            // limits the pointer to the 640x350 page
  backend->inputPoll(*machine, false);  // opens the 640x480 window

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
  std::string error;
  auto line = HostSerialLine::open(ptsname(far), error);
  ASSERT_TRUE(line) << error;
  backend->addSerialLine(1, *line);
  machine->attachSerial(1, std::move(line));
  pc::Uart8250& uart = *machine->com(1);

  constexpr pc::Micros longWait = 10'000'000;
  for (const bool withWindow : {false, true}) {
    if (withWindow) {
      int driver = pc::VGA, mode = pc::VGAMED;
      machine->graphics().initgraph(driver, mode);
      backend->inputPoll(*machine, false);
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
