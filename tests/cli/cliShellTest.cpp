#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "cli/cliMachine.h"
#include "cli/cliOptions.h"
#include "config/imageLayout.h"
#include "exchange/simulatedExchange.h"

// The command-line program as a shell script and an administrator meet it:
// stopped by a signal at any moment, its output checked before and after the
// exchange is spoken to, sends that change nothing, counter resets, and a
// CSV of only the lines the exchange has.

namespace {

using namespace clitest;

constexpr std::uint8_t headerCommand = 9;
constexpr std::uint8_t recordCommand = 7;
constexpr std::uint8_t countersWriteCommand = 5;
constexpr std::uint8_t closingCommand = 0xDD;

exchange::ExchangeOptions strict(int model = exchange::defaultModel) {
  exchange::ExchangeOptions options;
  options.model = model;
  options.strictFraming = true;
  return options;
}

// The messages of `code` the exchange took whole.
std::vector<Bytes> taken(CliMachine& cli, std::uint8_t code) {
  std::vector<Bytes> out;
  for (const Bytes& m : cli.line.exchange().received()) {
    if (!m.empty() && m[0] == code) out.push_back(m);
  }
  return out;
}

// The record indexes the exchange took from record writes.
std::set<int> recordsTaken(CliMachine& cli) {
  std::set<int> out;
  for (const Bytes& m : taken(cli, recordCommand)) out.insert(m[1]);
  return out;
}

// Requests to stop (Ctrl+C) at the first millisecond of the machine's clock
// at which `when` holds. Lives as long as the run it watches.
class StopWhen {
 public:
  StopWhen(CliMachine& cli, std::function<bool()> when, int requests = 1)
      : backend_(cli.machine.backend()), when_(std::move(when)), requests_(requests) {
    look();
  }

 private:
  void look() {
    backend_.scheduleIn(1000, [this] {
      if (!when_()) return look();
      for (int i = 0; i < requests_; ++i) backend_.requestStop();
    });
  }
  sim::SimBackend& backend_;
  std::function<bool()> when_;
  int requests_;
};

// A configuration file that differs from what the exchange holds in every
// record a send covers and in its header.
std::string changedFile(CliMachine& cli) {
  EXPECT_EQ(cli.run({"fetch", "-o", cli.path("HELD.IC")}), cli::done) << cli.err();
  std::string file = cli.machine.readFile("HELD.IC");
  file[config::header::languageNumber - 1] ^= 1;
  for (int i = 0; i < config::lineCount; ++i) {
    char& kind = file[config::recordsOffset + i * config::recordSize + config::record::lineKind];
    kind = kind == 1 ? 0 : 1;
  }
  cli.machine.writeFile("NEW.IC", file);
  // The fetch's closing message is still crossing the line.
  cli.machine.machine().delay(10);
  return file;
}

TEST(CliStop, ATransferStopsOnAMessageBoundaryAndSaysWhatTheExchangeHolds) {
  struct Case {
    const char* what;
    bool send;
    // When the stop comes, judged on the exchange's side: the bytes it heard
    // since the command began, and the messages it took.
    std::function<bool(CliMachine&, std::size_t bytesBefore)> when;
    int code;
    std::set<int> records;  // taken by the exchange, for a send
    const char* statement;
  };
  const auto heard = [](CliMachine& cli, std::size_t before) {
    return wire(cli.line.peer()).size() - before;
  };
  // On the line: the fetch before a send (2, 6 and 8, a packet each), the
  // header (107 bytes in 36 packets), a record (22 bytes in 8 packets).
  constexpr std::size_t fetchBytes = 12, headerBytes = 36 * 4, recordBytes = 8 * 4;
  const Case cases[] = {
      {"a fetch, inside its first packet",
       false,
       [&](CliMachine& c, std::size_t b) { return heard(c, b) == 2; },
       cli::signalBase + 2,
       {},
       "the exchange was not changed"},
      {"a fetch, during the record stream",
       false,
       [&](CliMachine& c, std::size_t b) { return heard(c, b) >= 12; },
       cli::signalBase + 2,
       {},
       "the exchange was not changed"},
      {"a send, inside a packet of the header",
       true,
       [&](CliMachine& c, std::size_t b) { return heard(c, b) == fetchBytes + 4 * 5 + 2; },
       cli::partlyChanged,
       {},
       "the new header and none of the 8 records"},
      {"a send, between two packets of a record",
       true,
       [&](CliMachine& c, std::size_t b) {
         return heard(c, b) == fetchBytes + headerBytes + 4 * recordBytes + 8;
       },
       cli::partlyChanged,
       {0, 1, 2, 3, 4},
       "records 0 to 4 of 8"},
      {"a send, between two records",
       true,
       [&](CliMachine& c, std::size_t) { return recordsTaken(c).contains(2); },
       cli::partlyChanged,
       {0, 1, 2},
       "records 0 to 2 of 8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CliMachine cli(strict());
    const std::string file = c.send ? changedFile(cli) : std::string();
    const Bytes before = configurationOf(cli.line.exchange().image());
    cli.line.exchange().forgetReceived();
    const std::size_t bytesBefore = wire(cli.line.peer()).size();
    int code = -1;
    {
      StopWhen stop(cli, [&] { return c.when(cli, bytesBefore); });
      code = c.send ? cli.run({"send", cli.path("NEW.IC"), "--password-file", cli.passwordFile()})
                    : cli.run({"fetch", "-o", cli.path("A.IC")});
    }
    // The last bytes the program wrote are still on their way.
    cli.machine.machine().delay(50);
    EXPECT_EQ(code, c.code) << cli.err();
    EXPECT_NE(cli.err().find(c.statement), std::string::npos) << cli.err();
    EXPECT_EQ(wire(cli.line.peer()).size() % 4, 0u) << "a packet was cut";
    EXPECT_FALSE(cli.machine.fileExists("A.IC"));
    if (c.send) {
      EXPECT_EQ(taken(cli, headerCommand).size(), 1u);
      EXPECT_EQ(recordsTaken(cli), c.records);
      // What was said is what the exchange holds: the new records, then the
      // old ones.
      const auto held = cli.line.exchange().image().bytes();
      for (int i = 0; i < 8; ++i) {
        const std::size_t at = config::recordsOffset + i * config::recordSize + config::record::lineKind;
        EXPECT_EQ(held[at], static_cast<std::uint8_t>(c.records.contains(i) ? file[at] : before[at])) << i;
      }
    } else {
      EXPECT_EQ(configurationOf(cli.line.exchange().image()), before);
    }
    // Nothing was left half-said: the next fetch works on the strict exchange.
    cli.machine.machine().delay(5000);
    EXPECT_EQ(cli.run({"fetch", "-o", cli.path("B.IC")}), cli::done) << cli.err();
  }
}

// A refusal or silence midway through a send is told like a stop: what the
// exchange holds, and the exit code of a partly changed exchange.
TEST(CliStop, ASendEndedMidwayByTheExchangeSaysWhatItHolds) {
  struct Case {
    exchange::FaultKind fault;
    const char* said;
  };
  for (const Case& c : {Case{exchange::FaultKind::refuse,
                             "refused line 24 (record 3); the exchange has the new "
                             "header and records 0 to 2 of 8; send again"},
                        Case{exchange::FaultKind::silent,
                             "no acknowledgement of line 24 (record 3) (repeated once); "
                             "the exchange has the new header and records 0 to 2 of 8 "
                             "(no acknowledgement came for record 3)"}}) {
    CliMachine cli(strict());
    changedFile(cli);
    cli.line.exchange().forgetReceived();
    bool armed = false;
    StopWhen fault(cli, [&] {
      if (!armed && recordsTaken(cli).contains(2)) {
        cli.line.exchange().addFault({c.fault, recordCommand, exchange::Fault::always});
        armed = true;
      }
      return false;
    });
    EXPECT_EQ(cli.run({"send", cli.path("NEW.IC"), "--password-file", cli.passwordFile()}),
              cli::partlyChanged);
    EXPECT_NE(cli.err().find(c.said), std::string::npos) << cli.err();
  }
}

// A second request lets the message on the line end whole and says how long
// it takes; only a third cuts it at its next packet boundary, says so, and
// sends nothing more, not even the closing message. The exchange never gets
// a cut packet.
TEST(CliStop, OnlyAThirdRequestCutsTheMessageOnTheLine) {
  struct Case {
    int requests;
    bool headerTaken;
    const char* said;
  };
  const Case cases[] = {
      {2, true,
       "pbxcon-cli: SIM:COM1: the message on the line ends in about 5 s, then the program stops; a third "
       "signal cuts it\n"},
      {3, false, "the exchange may join it with the next message: switch the exchange off and on"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requests);
    CliMachine cli(strict());
    changedFile(cli);
    cli.line.exchange().forgetReceived();
    const std::size_t bytesBefore = wire(cli.line.peer()).size();
    int code = -1;
    {
      // Inside the header: the fetch before it sends 2, 6 and 8, one packet
      // each, and the header takes 36 packets.
      StopWhen stop(
          cli, [&] { return wire(cli.line.peer()).size() - bytesBefore >= 12 + 4 * 5 + 2; }, c.requests);
      code = cli.run({"send", cli.path("NEW.IC"), "--password-file", cli.passwordFile()});
    }
    cli.machine.machine().delay(50);
    EXPECT_EQ(code, cli::partlyChanged) << cli.err();
    const std::size_t sent = wire(cli.line.peer()).size() - bytesBefore;
    EXPECT_EQ(sent % 4, 0u);
    EXPECT_EQ(taken(cli, headerCommand).size(), c.headerTaken ? 1u : 0u);
    EXPECT_NE(cli.err().find(c.said), std::string::npos) << cli.err();
    EXPECT_NE(
        cli.err().find(c.headerTaken ? "the new header and none of the 8 records" : "part of the new header"),
        std::string::npos)
        << cli.err();
    const bool closed = !taken(cli, closingCommand).empty();
    EXPECT_EQ(closed, c.headerTaken) << "the closing message follows only a message that ended whole";
    if (!c.headerTaken) {
      EXPECT_LT(sent, 12u + 36 * 4) << "the header was not sent whole";
    }
  }
}

TEST(CliStop, ThePasswordQuestionStoppedSendsNothing) {
  CliMachine cli;
  changedFile(cli);
  const std::size_t before = wire(cli.line.peer()).size();
  cli.machine.backend().requestStop();
  EXPECT_EQ(cli.run({"send", cli.path("NEW.IC")}), cli::signalBase + 2);
  EXPECT_EQ(wire(cli.line.peer()).size(), before);
}

}  // namespace

namespace {

// What is written is checked: where it goes before the exchange is spoken
// to, and that it arrived.
TEST(CliOutput, OutputPathsAreCheckedBeforeAnyByteReachesTheLine) {
  CliMachine cli;
  cli.machine.writeFile("RO.IC", "old");
  std::filesystem::permissions(cli.path("RO.IC"), std::filesystem::perms::owner_read);
  const std::vector<std::vector<std::string>> cases = {
      {"fetch", "-o", cli.path("NO/SUCH/DIR.IC")},
      {"fetch", "-o", cli.path("OK.IC"), "--counters", cli.path("NO/X.CNT")},
      {"fetch", "-o", cli.path("")},
      {"fetch", "-o", cli.path("RO.IC")},
      {"fetch", "-o", "/proc/x.IC"},
      {"fetch", "-o", cli.path("OK.IC"), "--counters", "/proc/x.CNT"},
      {"report", "-o", cli.path("NO/R.TXT")},
      {"report", "--reset", "-o", cli.path("NO/R.TXT"), "--password-file", cli.passwordFile()},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[2]);
    EXPECT_EQ(cli.run(args), cli::fileError) << cli.err();
    EXPECT_TRUE(cli.line.peer().sent().empty()) << "the exchange was spoken to";
    EXPECT_FALSE(cli.machine.fileExists("OK.IC"));
  }
  EXPECT_EQ(cli.machine.readFile("RO.IC"), "old");
}

TEST(CliOutput, DashIsStandardOutputAndDoubleDashEndsTheOptions) {
  CliMachine cli;
  ASSERT_EQ(cli.run({"fetch", "-o", cli.path("A.IC")}), cli::done);
  ASSERT_EQ(cli.run({"fetch", "-o", "-"}), cli::done) << cli.err();
  EXPECT_EQ(cli.machine.stdoutText(), cli.machine.readFile("A.IC"));
  EXPECT_FALSE(cli.machine.fileExists("-"));

  cli.machine.writeFile("-X.IC", cli.machine.readFile("A.IC"));
  EXPECT_EQ(cli.run({"show", "--", cli.path("-X.IC")}), cli::done) << cli.err();
  EXPECT_EQ(cli.run({"show", "--", "--json"}), cli::fileError) << "a file named --json";
}

TEST(CliOutput, VersionAndEachCommandsUsage) {
  CliMachine cli;
  EXPECT_EQ(cli.run({"--version"}), cli::done);
  EXPECT_TRUE(cli.machine.stdoutText().starts_with("pbxcon-cli ")) << cli.machine.stdoutText();
  for (const char* command : {"fetch", "send", "report", "counters", "show", "diff"}) {
    SCOPED_TRACE(command);
    CliMachine one;
    EXPECT_EQ(one.run({command, "-h"}), cli::done);
    EXPECT_TRUE(one.machine.stdoutText().starts_with(std::string("Usage: pbxcon-cli ") + command))
        << one.machine.stdoutText();
    EXPECT_EQ(one.machine.stdoutText().find("Exit codes"), std::string::npos) << "that command's usage alone";
  }
}

}  // namespace

namespace {

TEST(CliSend, ADryRunShowsTheChangesAndAnEqualFileSendsNothing) {
  CliMachine cli;
  changedFile(cli);
  // A dry run needs no password: it changes nothing.
  ASSERT_EQ(cli.run({"send", "--dry-run", cli.path("NEW.IC")}), cli::done) << cli.err();
  EXPECT_TRUE(taken(cli, headerCommand).empty());
  EXPECT_TRUE(taken(cli, recordCommand).empty());
  EXPECT_NE(cli.machine.stdoutText().find("21"), std::string::npos) << cli.machine.stdoutText();

  // The file as fetched: the exchange holds it already.
  ASSERT_EQ(cli.run({"send", cli.path("HELD.IC"), "--password-file", cli.passwordFile()}), cli::done)
      << cli.err();
  EXPECT_TRUE(taken(cli, headerCommand).empty());
  EXPECT_NE(cli.err().find("holds this configuration already"), std::string::npos) << cli.err();

  ASSERT_EQ(cli.run({"send", "--force", cli.path("HELD.IC"), "--password-file", cli.passwordFile()}),
            cli::done)
      << cli.err();
  EXPECT_EQ(taken(cli, headerCommand).size(), 1u);
  EXPECT_EQ(recordsTaken(cli).size(), 8u);
}

// The counters the exchange was sent by a reset.
std::vector<unsigned> countersWritten(CliMachine& cli) {
  const std::vector<Bytes> writes = taken(cli, countersWriteCommand);
  EXPECT_EQ(writes.size(), 1u);
  std::vector<unsigned> out;
  if (writes.empty()) return out;
  for (int i = 0; i < config::lineCount; ++i)
    out.push_back(writes[0][1 + 2 * i] | (writes[0][2 + 2 * i] << 8));
  return out;
}

TEST(CliCounters, AResetIsMadeBehindThePasswordAndOnlyAfterAWholeReport) {
  for (int line : {0, 22}) {
    SCOPED_TRACE(line);
    CliMachine cli;
    cli.line.exchange().image().setChargeCounter(1, 17);
    cli.line.exchange().image().setChargeCounter(2, 5);
    std::vector<std::string> args = {"counters", "reset", "--password-file", cli.passwordFile()};
    if (line) args.insert(args.end(), {"--line", std::to_string(line)});
    ASSERT_EQ(cli.run(args), cli::done) << cli.err();
    const std::vector<unsigned> written = countersWritten(cli);
    ASSERT_EQ(written.size(), 64u);
    EXPECT_EQ(written[1], 0u);
    EXPECT_EQ(written[2], line ? 5u : 0u) << "another line's counter";
  }

  CliMachine cli;
  cli.line.exchange().image().setChargeCounter(0, 40);
  EXPECT_EQ(cli.run({"counters", "reset", "--password-file", cli.passwordFile("wrong\n")}),
            cli::accessDenied);
  EXPECT_TRUE(cli.line.peer().sent().empty());

  ASSERT_EQ(cli.run({"report", "--reset", "-o", cli.path("R.TXT"), "--password-file", cli.passwordFile()}),
            cli::done)
      << cli.err();
  EXPECT_NE(cli.machine.readFile("R.TXT").find("21"), std::string::npos);
  EXPECT_EQ(countersWritten(cli), std::vector<unsigned>(64, 0u));
}

TEST(CliReport, TheCsvKnowsOnlyTheLinesTheExchangeHasAndCountsInCents) {
  CliMachine cli(exchange::ExchangeOptions{0, std::nullopt, {}});  // three extensions
  auto& held = cli.line.exchange().image();
  held.setChargeCounter(0, 1);
  held.setChargeCounter(1, 3);
  held.setChargeCounter(2, 65535);
  ASSERT_EQ(cli.run({"fetch", "-o", cli.path("A.IC"), "--counters", cli.path("A.CNT")}), cli::done);
  ASSERT_EQ(cli.run({"report", "--counters", cli.path("A.CNT"), "--csv", "--cost", "0.005"}), cli::done);
  // Half a cent is a cent, as the decimal cost gives it; the float that
  // holds 0.005 would have given 0.00 and 0.01.
  EXPECT_EQ(cli.machine.stdoutText(), "line,units,cost\r\n21,1,0.01\r\n22,3,0.02\r\n23,65535,327.68\r\n");
  EXPECT_EQ(cli.run({"report", "--counters", cli.path("A.CNT"), "--csv", "--line", "24"}), cli::badUsage);
}

}  // namespace
