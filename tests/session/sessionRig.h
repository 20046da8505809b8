#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "config/exchangeImage.h"
#include "link/link.h"
#include "session/session.h"
#include "settings/settings.h"
#include "sim/driver.h"
#include "sim/testMachine.h"
#include "text/textTable.h"

namespace sessiontest {

using Bytes = std::vector<std::uint8_t>;
using Log = std::vector<std::string>;

// "17 00 05": bytes as they read in a failure message.
std::string hex(const Bytes& bytes);

// A message of `type` followed by `payload`.
Bytes messageOf(std::uint8_t type, std::span<const std::uint8_t> payload);

// A message as the link carries it: 4-byte packets on channel 0.
Bytes frame(const Bytes& message);

// The conversation as one log, in the order things happened: the program's
// messages as the exchange received them ("pc 2", "pc 7:3 (22)"), the
// exchange's replies as it sent them ("ex 23", "ex 24:5"), and what the
// session asked of its screen ("status T8", "close", "message T16",
// "enable send", "refresh charges").
struct Transcript {
  Log entries;
  void add(std::string entry) { entries.push_back(std::move(entry)); }
  // Only the messages on the line.
  Log wire() const;
};

// A SessionScreen that writes every call into the transcript. Confirm
// answers `confirmAnswer`; the exchange information box stays up for
// `infoMs` of the user's reading, during which nothing else runs.
class RecordingScreen : public session::SessionScreen {
 public:
  explicit RecordingScreen(Transcript& log) : log_(log) {}

  void openStatus(const std::string& text) override { log_.add("status " + text); }
  void updateStatus(const std::string& text) override { log_.add("update " + text); }
  void closeStatus() override { log_.add("close"); }
  void message(const std::string& text) override { log_.add("message " + text); }
  void message3(const std::string& a, const std::string& b, const std::string& c) override {
    log_.add("message " + a + "|" + b + "|" + c);
  }
  bool confirm(const std::string& question) override {
    log_.add("confirm " + question);
    return confirmAnswer;
  }
  void setEntryEnabled(session::Entry entry, bool enabled) override;
  void applyModeRules() override { log_.add("applyModeRules"); }
  void showExchangeInfo() override;
  void refreshWindow(session::Window window) override;
  void openWindow(session::Window window) override;
  void markChanged(session::Window window) override {
    (window == session::Window::configuration ? redrawConfiguration : redrawCharges) = true;
  }
  void runRequests() override;
  void redrawChanged() override;
  std::optional<std::string> askText(const std::string& prompt, int) override {
    log_.add("ask " + prompt);
    return std::nullopt;
  }
  std::optional<std::string> chooseFile(const std::string& title, const std::string&) override {
    log_.add("choose " + title);
    return std::nullopt;
  }

  bool confirmAnswer = false;
  unsigned infoMs = 0;
  // As the console's line grids keep them: the windows marked changed, and
  // the lineIndexes their clicks left for the tick (-1: none).
  bool redrawConfiguration = false;
  bool redrawCharges = false;
  int pendingLineDialog = -1;
  int pendingChargeLine = -1;

 private:
  Transcript& log_;
};

// The exchange's side of the line: gathers the program's packets into
// messages and answers them as an exchange holding `header`, `records` and
// `counters` would. Knobs make it misbehave.
class ScriptedExchange {
 public:
  ScriptedExchange(sim::SimBackend& clock, sim::SerialPeer& peer, Transcript& log);

  // Sends `message` to the program now, or `ms` milliseconds from now.
  void reply(const Bytes& message);
  void replyIn(unsigned ms, const Bytes& message);
  // The reply it sends for record n.
  Bytes recordReply(int n) const;

  // The exchange's configuration: a pattern in every byte, the model fields
  // set by configure(), which also sets lastRecord to what a fetch awaits.
  void configure(int lineCount, int exchangeType, int cardCount, bool longFormat);
  bool longFormat() const;
  std::array<std::uint8_t, config::headerSize> header{};
  std::array<std::array<std::uint8_t, config::recordSize>, config::lineCount> records{};
  std::array<std::uint8_t, config::lineCount * config::counterSize> counters{};
  // The last record index it sends on command 8.
  int lastRecord = 7;

  // Answers command 2 with 18 first and the header only after command 10.
  bool askToWait = false;
  // Stays silent on the next n messages of a command code, and on every
  // message `silentOn` picks.
  std::map<int, int> ignore;
  std::function<bool(const Bytes&)> silentOn;
  // Answers a command with these replies instead of its own.
  std::map<int, std::vector<Bytes>> override;
  // Called with the message so far after every packet that does not end
  // one: lets a test act while a message crosses the line.
  std::function<void(const Bytes&)> duringMessage;

  // Every complete message the program sent, in order.
  std::vector<Bytes> received;

 private:
  void onByte(std::uint8_t byte);
  void onMessage(const Bytes& message);
  std::vector<Bytes> answer(const Bytes& message);

  sim::SimBackend& clock_;
  sim::SerialPeer& peer_;
  Transcript& log_;
  Bytes packet_;
  Bytes message_;
};

// The session on a test machine, run by a program that polls the keyboard
// and calls the tick handler once per BIOS timer tick, as the console's main
// loop does, with a scripted exchange on COM1 and a recording screen. Texts
// read "T<n>"; the line being sent reads "T305 <lineNumber> T306". One rig
// at a time: it owns the machine.
class SessionRig {
 public:
  SessionRig();
  ~SessionRig();
  SessionRig(const SessionRig&) = delete;
  SessionRig& operator=(const SessionRig&) = delete;

  // Starts the program. With `fetchAtStart` the first tick opens the link
  // and starts a fetch, as at the console's start; without it the link is
  // open and nothing has been said yet.
  void start(bool fetchAtStart = false);
  // Runs `action` inside the program, as a menu entry would run it, then
  // until the program is idle.
  void act(std::function<void()> action);
  // Runs until no time-out runs, no reply waits and the line is quiet, then
  // three ticks more.
  void runToEnd();
  // The image's bytes from `offset`, `count` of them.
  Bytes imageBytes(std::size_t offset, std::size_t count) const;

  sim::TestMachine tm;
  sim::SerialPeer& peer = tm.attachSerial(1);
  Transcript log;
  ScriptedExchange exchange{tm.backend(), peer, log};
  settings::Settings settings;
  text::TextTable texts;
  config::ExchangeImage image;
  serial::Link link;
  session::Session session{image, link};
  RecordingScreen screen{log};
  std::unique_ptr<sim::Driver> driver;

 private:
  void programLoop();
  std::function<void()> pending_;
};

class SessionTest : public testing::Test, public SessionRig {};

}  // namespace sessiontest
