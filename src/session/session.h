#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/exchangeImage.h"
#include "link/link.h"
#include "support/currentObject.h"

// The program's side of the conversation with the exchange: commands and
// data messages sent over the serial link, replies collected into ten reply
// slots inside the serial interrupt and handled on the tick, with a
// tick-counted time-out and one repetition. The conversation meets the user
// only through a SessionScreen, so that it reads the same whether a console
// draws boxes for it or a terminal prints lines.
//
// The program owns one Session; constructing it (or makeCurrent) makes it
// the current one, which the free functions below work on.

namespace session {

// The menu entries that the conversation enables and disables.
enum class Entry {
  send,           // MENU 7
  exchangeModel,  // MENU 17
  cardVariant,    // MENU 18
  lineCharge,     // MENU 40
  resetCounters,  // MENU 41
  chargeReport,   // MENU 42
};

// The two line grid windows.
enum class Window { configuration, charges };

// How the conversation and the configuration files reach the user. Every call
// is made from the main program (a user's command or the tick), never from
// the interrupt. Texts come ready-made from the text table.
class SessionScreen {
 public:
  virtual ~SessionScreen() = default;

  // The one status box of a running operation.
  virtual void openStatus(const std::string& text) = 0;
  virtual void updateStatus(const std::string& text) = 0;
  virtual void closeStatus() = 0;
  // A message the user acknowledges (with the warning icon), in one or three
  // lines; a yes/no question, true for yes.
  virtual void message(const std::string& text) = 0;
  virtual void message3(const std::string& line1, const std::string& line2, const std::string& line3) = 0;
  virtual bool confirm(const std::string& question) = 0;

  virtual void setEntryEnabled(Entry entry, bool enabled) = 0;
  // The configuration menu follows the image's model and mode.
  virtual void applyModeRules() = 0;
  // Shows the exchange information box; returns when the user closed it.
  virtual void showExchangeInfo() = 0;
  // Draws a window now (refreshWindow), or opens it on top.
  virtual void refreshWindow(Window window) = 0;
  virtual void openWindow(Window window) = 0;
  // The window no longer shows what the image holds: it is drawn anew on a
  // coming tick (redrawChanged).
  virtual void markChanged(Window window) = 0;

  // What the tick leaves to the screen, in this order around the replies:
  // the requests its windows and menus left for the tick (the line settings
  // dialog, or TEXT 13 while not logged in, and one line's charge), then the
  // redraw of the windows marked changed. A redraw held off by an open menu
  // or dialog stays marked and is tried again on the next tick.
  virtual void runRequests() = 0;
  virtual void redrawChanged() = 0;

  // A name typed by the user (empty at first, at most `maxLength`
  // characters), or nothing when cancelled.
  virtual std::optional<std::string> askText(const std::string& prompt, int maxLength) = 0;
  // A file chosen with the file selector, as a DOS path; nothing when
  // cancelled. `extension` brings its dot (".IC").
  virtual std::optional<std::string> chooseFile(const std::string& title, const std::string& extension) = 0;
};

// Where the conversation hands every counters reading and every counters
// write of its own for keeping, apart from the screen. Called once the
// step's own command has gone out, so that keeping them changes neither the
// screens nor the timing. A reading that could not be kept
// comes back as a message for the user, which the session shows once, when
// no operation runs.
class CountersRecorder {
 public:
  virtual ~CountersRecorder() = default;
  // The image's counters as the exchange has just sent them.
  virtual std::optional<std::string> countersRead(const config::ExchangeImage& image) = 0;
  // The counters the program is writing to the exchange: a reset of its own.
  virtual std::optional<std::string> countersWritten(const config::ExchangeImage& image) = 0;
};

// The write to the exchange that a session runs.
enum class Writing { none, send, counters };

// One reply of the exchange as the interrupt stored it: data[0] is the reply
// type, data[1] onward the payload.
struct ReplySlot {
  bool inUse = false;
  std::uint8_t length = 0;
  std::array<std::uint8_t, 255> data{};
};

constexpr int replySlotCount = 10;
// timeoutCounter while no time-out runs.
constexpr std::int16_t noTimeout = -1111;

class Session : public support::CurrentObject<Session> {
 public:
  static constexpr const char* currentName = "the exchange session";

  // The session works on `image` and talks through `link`.
  Session(config::ExchangeImage& image, serial::Link& link) : image(image), link(link) {}

  config::ExchangeImage& image;
  serial::Link& link;
  // Where the conversation shows itself; null shows nothing and answers
  // every question with no.
  SessionScreen* screen = nullptr;
  // Where counters readings are kept; null keeps none.
  CountersRecorder* recorder = nullptr;
  // The recorder's first failure, waiting to be shown; set once a failure
  // has been reported, so that the user hears of it once.
  std::string recorderMessage;
  bool recorderFailed = false;
  // The drive and directory of the program file in DOS form ("C:\PBXCON\"),
  // where configuration files and DEFAULT.DAT are kept; set at start-up.
  std::string programDirectory;

  // Filled by the interrupt, emptied by the tick.
  std::array<ReplySlot, replySlotCount> slots{};

  std::int16_t timeoutCounter = noTimeout;
  // The last command sent (0: none to repeat) and the last record sent.
  int lastCommand = 0;
  int lastRecordIndex = 0;
  // The line records that arrived since the last full fetch began (command
  // 2 from the menu or the first tick), by lineIndex. The exchange may send
  // them in any order and more than once (a late stream and the one its
  // repeated request brought); the fetch is whole once every index up to
  // lastExpectedRecord has arrived. Kept after a fetch that failed, so that
  // missingRecords can name what the image lacks.
  std::bitset<config::lineCount> arrivedRecords;
  // Set while a record stream is awaited: from the sending of command 8
  // until the fetch is whole or finally failed, or another operation (a
  // fetch, a send, a counters read or write) takes over. Records are taken
  // only then, so that a stray one never lands in the image during another
  // operation.
  bool recordsAwaited = false;
  // Set once the one repetition after a time-out has been made.
  bool retried = false;
  // Set while a status box opened by the session is up.
  bool statusShown = false;
  // Set while the tick handler runs, and by the exit routine to hold it off.
  bool tickBusy = false;
  // Set until the first tick has opened the link and started a fetch.
  bool linkRestartPending = true;

  // Set by the charges menu's counters entry: the counters reply then only
  // redraws the charges window instead of going on with a fetch. Cleared by
  // that reply, by a full fetch's start and when an operation finally fails,
  // so that an unanswered counters read never turns a later fetch's
  // counters reply into a mere redraw.
  bool countersOnly = false;

  // What the exchange holds after a send that stopped midway (a request to
  // stop, or a final time-out), both reset when sendConfiguration begins:
  // whether the header message went out whole (the link wrote every packet of
  // it), and the highest lineIndex the exchange acknowledged since, among the
  // records a send covers (-1: none). The exchange took the records up to
  // it; its later ones hold what they held before.
  bool headerSent = false;
  int lastAcknowledged = -1;

  // The write to the exchange that runs, if any: a send from
  // sendConfiguration until its last acknowledgement, a refusal, its final
  // time-out or a stop ends it, or another operation takes over; a counters
  // write from command 5 until its reply 17 or the same ends. Reply 24 is
  // acted on only during a send and reply 17 only during a counters write, so
  // that no reply the exchange sends unasked ever makes the program write.
  Writing writing = Writing::none;

  // What every link opening hands to the link: the receive message buffer,
  // the storage of outgoing queue 0 and of incoming queue 2.
  std::array<std::uint8_t, 200> receiveBuffer{};
  std::array<std::uint8_t, 200> sendQueueStorage{};
  std::array<std::uint8_t, 200> receiveQueueStorage{};
};

// Commands, by code (1, 2, 5, 6, 8, 10, 11, 12; 7 and 9 have their own
// senders). Does what the command needs first (status box, link re-opening,
// time-out) and sets lastCommand.
//
// Once a stop was requested (stopRequested) the three senders start no new
// message and change nothing: lastCommand, lastRecordIndex and the time-out
// still tell the last message that went out.
void sendCommand(int code);
// Command 7 for one line record; command 9 with the header.
void sendLineRecord(int lineIndex);
void sendHeader();

// True once the user or the host asked the program to stop (Ctrl+C, a
// termination signal). The message on the line then ends whole; no new one
// begins, and a running time-out ends the operation without a repetition
// and without a message.
bool stopRequested();

// The records of the last full fetch that have arrived, among those it
// awaits (0 to lastExpectedRecord of the image): for a progress line.
int arrivedRecordCount(const Session& session);
// The lineIndexes the last full fetch awaited that have not arrived,
// ascending; empty once the fetch is whole.
std::vector<int> missingRecords(const Session& session);

// Opens the link on COM `port` with the session's buffers and replyCallback;
// the routine of the port-reopen handler slot.
void openLink(int port);
// The link's message callback: stores the message in the first free slot,
// or drops it when all ten are busy. Runs inside the serial interrupt.
void replyCallback(int length);
void freeAllSlots();

// The file menu's fetch and send.
void fetchConfiguration();
void sendConfiguration();

// The per-tick routine: link restart, the screen's requests, replies, the
// screen's redraws, time-out.
void tickHandler();

}  // namespace session
