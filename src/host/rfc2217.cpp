/*
 * Keeps one connection's Telnet and COM port option state, turning the server's bytes into serial
 * data and replies without touching a socket. A connection starts with greeting, whose offers
 * negotiate then matches with the server's replies. Settings and modem lines are stored as wanted
 * values, and flushPending sends the differences once the option is agreed. sendCommand queues
 * every value it sends under its command code, and comPortAnswer takes it out again to compare
 * with the server's answer. Mismatches collect as refusals until the caller takes them. Nothing
 * here locks, so calls on one Client must be serialized by its owner.
 */
#include "host/rfc2217.h"

#include <algorithm>

namespace host::rfc2217 {

namespace {

// The client never sends go-ahead, so it agrees to suppress it.
bool locallyWanted(std::uint8_t option) {
  return option == telnet::binary || option == telnet::comPortOption || option == telnet::suppressGoAhead;
}

// The COM port option is missing here on purpose: the client offers it itself, so a server's own
// WILL for it is answered with DONT.
bool remotelyWanted(std::uint8_t option) {
  return option == telnet::binary || option == telnet::suppressGoAhead;
}

void put(std::vector<std::uint8_t>& out, std::uint8_t verb, std::uint8_t option) {
  out.push_back(telnet::iac);
  out.push_back(verb);
  out.push_back(option);
}

// Any letter other than O, E, M or S is sent as no parity.
std::uint8_t parityValue(char parity) {
  switch (parity) {
    case 'O':
      return value::parityOdd;
    case 'E':
      return value::parityEven;
    case 'M':
      return value::parityMark;
    case 'S':
      return value::paritySpace;
    default:
      return value::parityNone;
  }
}

// Most significant byte first, always four bytes: 9600 is 0x2580 and becomes 0, 0, 37, 128.
std::vector<std::uint8_t> baudBytes(std::uint32_t baud) {
  return {static_cast<std::uint8_t>(baud >> 24), static_cast<std::uint8_t>(baud >> 16),
          static_cast<std::uint8_t>(baud >> 8), static_cast<std::uint8_t>(baud)};
}

// How a command's value reads in a refusal.
std::string describe(std::uint8_t code, const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) return "nothing";
  switch (code) {
    case command::setBaudRate: {
      std::uint32_t baud = 0;
      // Folds however many bytes the server sent; with more than four, only the last four remain
      // in the 32-bit result.
      for (std::uint8_t b : bytes) baud = baud << 8 | b;
      return std::to_string(baud);
    }
    case command::setParity: {
      static constexpr const char* names[] = {"unknown", "none", "odd", "even", "mark", "space"};
      // The byte comes from the server, so it is checked against the table's size before it is
      // used as an index.
      return bytes[0] < std::size(names) ? names[bytes[0]] : "unknown";
    }
    case command::setStopSize:
      return bytes[0] == 3 ? "1.5" : std::to_string(bytes[0]);
    default:
      return std::to_string(bytes[0]);
  }
}

std::string settingName(std::uint8_t code) {
  switch (code) {
    case command::setBaudRate:
      return "baud rate";
    case command::setDataSize:
      return "data bits";
    case command::setParity:
      return "parity";
    case command::setStopSize:
      return "stop bits";
    default:
      return "control";
  }
}

// The SET-CONTROL value that asks for the opposite of `v`; 0 for none.
std::uint8_t counterpart(std::uint8_t v) {
  // Lets comPortAnswer find the request that an answer contradicts. The 0 for unknown values
  // matches nothing, since no control request carries 0.
  switch (v) {
    case value::breakOn:
      return value::breakOff;
    case value::breakOff:
      return value::breakOn;
    case value::dtrOn:
      return value::dtrOff;
    case value::dtrOff:
      return value::dtrOn;
    case value::rtsOn:
      return value::rtsOff;
    case value::rtsOff:
      return value::rtsOn;
    default:
      return 0;
  }
}

std::string onOff(std::uint8_t v) {
  return v == value::breakOn || v == value::dtrOn || v == value::rtsOn ? "on" : "off";
}

std::string controlName(std::uint8_t v) {
  // The default is reached only for the two RTS values, because the caller has already matched the
  // value with a control request.
  switch (v) {
    case value::breakOn:
    case value::breakOff:
      return "break";
    case value::dtrOn:
    case value::dtrOff:
      return "DTR";
    default:
      return "RTS";
  }
}

}  // namespace

std::vector<std::uint8_t> Client::greeting() {
  std::vector<std::uint8_t> out;
  for (std::uint8_t option : {telnet::comPortOption, telnet::binary}) {
    // Marked before the reply arrives, so that negotiate takes the server's agreement as an answer
    // to this offer and sends nothing back.
    local_[option] = State::wantYes;
    put(out, telnet::will, option);
  }
  for (std::uint8_t option : {telnet::binary, telnet::suppressGoAhead}) {
    remote_[option] = State::wantYes;
    put(out, telnet::doOption, option);
  }
  return out;
}

void Client::encodeData(std::uint8_t byte, std::vector<std::uint8_t>& out) const {
  out.push_back(byte);
  if (byte == telnet::iac) out.push_back(telnet::iac);
}

// Only the value bytes are doubled where they equal IAC; the framing must stay single. The value
// is queued undoubled, as receive also undoubles the answer it is compared with. `code` indexes
// asked_, so it must be below 16.
void Client::sendCommand(std::uint8_t code, const std::vector<std::uint8_t>& bytes,
                         std::vector<std::uint8_t>& out) {
  out.insert(out.end(), {telnet::iac, telnet::subnegotiation, telnet::comPortOption, code});
  for (std::uint8_t b : bytes) encodeData(b, out);
  out.insert(out.end(), {telnet::iac, telnet::subnegotiationEnd});
  asked_[code].push_back(bytes);
}

void Client::configure(const pc::LineSettings& settings, std::vector<std::uint8_t>& out) {
  wantedSettings_ = settings;
  flushPending(out);
}

void Client::setModemControl(bool dtr, bool rts, std::vector<std::uint8_t>& out) {
  wantedModem_ = {dtr, rts};
  flushPending(out);
}

// Sends what the program wants and the server was not yet told; nothing
// while the server has not agreed to the option.
void Client::flushPending(std::vector<std::uint8_t>& out) {
  if (!comPortAccepted()) return;
  // An empty sentSettings_ differs from any wanted value, so the first call after agreement always
  // gets through.
  if (wantedSettings_ && wantedSettings_ != sentSettings_) {
    const pc::LineSettings& want = *wantedSettings_;
    const bool first = !sentSettings_;
    const pc::LineSettings was = first ? pc::LineSettings{} : *sentSettings_;
    // A rate of 0 is never sent: in this protocol it asks for the current rate instead of setting
    // one.
    if (want.baud != 0 && (first || want.baud != was.baud))
      sendCommand(command::setBaudRate, baudBytes(want.baud), out);
    if (first || want.dataBits != was.dataBits)
      sendCommand(command::setDataSize, {static_cast<std::uint8_t>(want.dataBits)}, out);
    if (first || want.parity != was.parity) sendCommand(command::setParity, {parityValue(want.parity)}, out);
    if (first || want.stopBits != was.stopBits)
      sendCommand(command::setStopSize, {want.stopBits >= 2 ? value::stopTwo : value::stopOne}, out);
    // Has no `first` test, so the first time a break command goes out only if the wanted state
    // differs from a default LineSettings.
    if (want.breakOn != was.breakOn)
      sendCommand(command::setControl, {want.breakOn ? value::breakOn : value::breakOff}, out);
    // Records what was asked, not what was granted: a refused setting is not repeated until the
    // program wants a different value.
    sentSettings_ = want;
  }
  if (wantedModem_ && wantedModem_ != sentModem_) {
    const auto [dtr, rts] = *wantedModem_;
    if (!sentModem_ || sentModem_->first != dtr)
      sendCommand(command::setControl, {dtr ? value::dtrOn : value::dtrOff}, out);
    if (!sentModem_ || sentModem_->second != rts)
      sendCommand(command::setControl, {rts ? value::rtsOn : value::rtsOff}, out);
    sentModem_ = wantedModem_;
  }
}

// Answers a request to change an option's state only when the state
// changes, so that two ends never answer each other forever.
void Client::negotiate(std::uint8_t verb, std::uint8_t option, std::vector<std::uint8_t>& out) {
  // DO and DONT speak about the client's side of an option, WILL and WONT about the server's; each
  // side has its own state.
  const bool ours = verb == telnet::doOption || verb == telnet::dont;
  State& state = ours ? local_[option] : remote_[option];
  const bool enable = verb == telnet::doOption || verb == telnet::will;
  const bool wanted = ours ? locallyWanted(option) : remotelyWanted(option);
  const std::uint8_t agree = ours ? telnet::will : telnet::doOption;
  const std::uint8_t decline = ours ? telnet::wont : telnet::dont;
  if (enable) {
    if (state == State::no) {
      if (wanted) {
        state = State::yes;
        put(out, agree, option);
      } else {
        put(out, decline, option);
      }
    } else {
      // Agreement to an offer, or a repeat of it, needs no reply. After greeting sent WILL 44, the
      // server's DO 44 moves the state from wantYes to yes silently.
      state = State::yes;
    }
  } else {
    // Only an option in use is acknowledged when turned off; a refused offer (wantYes) gets no
    // answer.
    if (state == State::yes) put(out, decline, option);
    if (ours && option == telnet::comPortOption && state != State::no)
      refusals_.push_back(
          {"COM port option", "the terminal server does not take line settings or modem lines"});
    state = State::no;
  }
  // Runs on the first DO or DONT for the option. The state is already updated by now, so after a
  // refusal flushPending returns without sending.
  if (ours && option == telnet::comPortOption && !comPortDecided_) {
    comPortDecided_ = true;
    // Asked once: its answer tells that the server serves this client.
    if (comPortAccepted()) sendCommand(command::signature, {}, out);
    flushPending(out);
  }
}

void Client::refuse(const std::string& setting, const std::string& asked, const std::string& kept) {
  refusals_.push_back(
      {setting, "the terminal server refused the " + setting + " " + asked + " (it answered " + kept + ")"});
}

void Client::comPortAnswer(const std::vector<std::uint8_t>& body) {
  // Answers carry the command plus 100, so 101 answers command 1; smaller codes are ignored, which
  // also keeps the subtraction below from wrapping.
  if (body.empty() || body[0] < command::serverOffset) return;
  comPortServing_ = true;
  const std::uint8_t code = body[0] - command::serverOffset;
  const std::vector<std::uint8_t> answer(body.begin() + 1, body.end());
  if (code == command::notifyModemState) {
    if (!answer.empty()) modemState_ = answer[0];
    return;
  }
  // Keeps only the codes whose answers are compared, baud rate to control. Answers to the
  // signature request stop here, having already set comPortServing_.
  if (code >= asked_.size() || code < command::setBaudRate || code > command::setControl) return;
  auto& asked = asked_[code];
  if (asked.empty()) return;  // an answer to nobody's question
  if (code == command::setControl) {
    // Answers to the control lines may come in any order, or not at all.
    if (answer.empty()) return;
    // An exact match is looked for first, so with both DTR on (8) and off (9) waiting, an answer
    // of 9 settles the second. With only 8 waiting, 9 is a refusal of it. An answer that matches
    // neither is ignored.
    if (auto same = std::find(asked.begin(), asked.end(), answer); same != asked.end()) {
      asked.erase(same);
    } else if (auto other =
                   std::find(asked.begin(), asked.end(), std::vector<std::uint8_t>{counterpart(answer[0])});
               other != asked.end()) {
      refuse(controlName(answer[0]), onOff((*other)[0]), onOff(answer[0]));
      asked.erase(other);
    }
    return;
  }
  // These answers are taken in the order asked: with 9600 and 19200 waiting, the first answer is
  // compared with 9600. The value is copied because pop_front destroys the element.
  const std::vector<std::uint8_t> wanted = asked.front();
  asked.pop_front();
  if (answer != wanted) refuse(settingName(code), describe(code, wanted), describe(code, answer));
}

// The parse state lives in members, so a command may be split between calls at any byte.
void Client::receive(const std::uint8_t* bytes, std::size_t count, std::vector<std::uint8_t>& data,
                     std::vector<std::uint8_t>& out) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t b = bytes[i];
    switch (parse_) {
      case Parse::data:
        if (b == telnet::iac)
          parse_ = Parse::iac;
        else
          data.push_back(b);
        break;
      case Parse::iac:
        // The default for whatever follows; only negotiation verbs and a subnegotiation move on to
        // another state.
        parse_ = Parse::data;
        if (b == telnet::iac) {
          // A doubled IAC is one data byte of 255, and does not count as having heard telnet.
          data.push_back(b);
          break;
        }
        telnetHeard_ = true;
        // The four verbs are consecutive, 251 to 254; the option byte follows, possibly in a later
        // call.
        if (b >= telnet::will && b <= telnet::dont) {
          verb_ = b;
          parse_ = Parse::option;
        } else if (b == telnet::subnegotiation) {
          body_.clear();
          overlong_ = false;
          parse_ = Parse::subnegotiation;
        }
        // Other commands (NOP, go-ahead, data mark) carry no data.
        break;
      case Parse::option:
        negotiate(verb_, b, out);
        parse_ = Parse::data;
        break;
      case Parse::subnegotiation:
        if (b == telnet::iac)
          parse_ = Parse::subnegotiationIac;
        else
          keepInBody(b);
        break;
      case Parse::subnegotiationIac:
        if (b == telnet::iac) {
          keepInBody(b);
          parse_ = Parse::subnegotiation;
        } else {
          // IAC SE ends the subnegotiation; any other command after IAC ends
          // it too, as a broken one is better dropped than run into the data.
          // An overlong one is no command of ours and is dropped whole.
          if (!overlong_ && !body_.empty() && body_[0] == telnet::comPortOption)
            comPortAnswer(std::vector<std::uint8_t>(body_.begin() + 1, body_.end()));
          body_.clear();
          overlong_ = false;
          parse_ = Parse::data;
        }
        break;
    }
  }
}

// The 256th byte is still kept; the 257th only sets the mark, so memory stays bounded while the
// parser goes on looking for the end.
void Client::keepInBody(std::uint8_t byte) {
  if (body_.size() < subnegotiationLimit)
    body_.push_back(byte);
  else
    overlong_ = true;
}

std::vector<Refusal> Client::takeRefusals() {
  std::vector<Refusal> taken;
  // The swap leaves refusals_ empty, so each refusal is handed out once.
  taken.swap(refusals_);
  return taken;
}

}  // namespace host::rfc2217
