// The ledger's reports over five years of daily readings of 64 lines (with
// resets, wraps, unexplained resets and two tariff changes), as the program
// writes them: read from the ledger file and worked out a table at a time.
//
// - monthlyText, monthlyCsv: the monthly report of a ledger of one exchange.
//   Goal: under 100 ms.
// - oneExchange/alone, oneExchange/amongTwenty: the monthly CSV of one
//   exchange, from a ledger of that exchange alone and from one of 20
//   exchanges whose readings interleave. Goal: about the same time.
//
// `ledgerBench --make-ledger FILE N` writes a ledger of N such exchanges;
// `ledgerBench --day-csv FILE` writes its whole report by day as CSV to
// nowhere and prints the rows' bytes and the peak resident memory (VmHWM),
// whose goal is under 40 MB for 20 exchanges.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ledger/generatedHistory.h"
#include "ledger/ledgerFile.h"
#include "ledger/ledgerReport.h"

namespace {

namespace fs = std::filesystem;

constexpr int manyExchanges = 20;

std::string exchangeName(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "office%02d", n);
  return name;
}

// Writes a ledger of `exchanges` generated histories, each its own, their
// readings added day by day as a fetch of each exchange every evening adds
// them. Ends the program when the file cannot be written.
void makeLedger(const std::string& path, int exchanges) {
  fs::remove(path);
  std::vector<ledgertest::History> histories;
  for (int n = 0; n < exchanges; ++n) histories.push_back(ledgertest::generateHistory(5, 19 + n));
  std::vector<ledger::Reading> readings;
  for (std::size_t i = 0; i < histories.front().readings.size(); ++i) {
    for (int n = 0; n < exchanges; ++n) {
      readings.push_back(histories[static_cast<std::size_t>(n)].readings[i]);
      readings.back().exchange = exchangeName(n);
    }
  }
  std::string error;
  auto ledger = ledger::LedgerFile::open(path, true, error);
  if (!ledger || !ledger->add(readings, error)) {
    std::fprintf(stderr, "ledgerBench: %s\n", error.c_str());
    std::exit(1);
  }
  std::printf("%s: %d exchanges of 5 years, 64 lines, daily readings: %ju bytes\n", path.c_str(), exchanges,
              static_cast<std::uintmax_t>(fs::file_size(path)));
}

struct Ledgers {
  std::string one, alone, many;
};

// The generated ledgers, made once for all runs: one of "office", one of
// office07 alone and one of 20 exchanges with office07 among them.
const Ledgers& ledgers() {
  static const Ledgers made = [] {
    const fs::path stem = fs::temp_directory_path() / ("ledgerBench-" + std::to_string(::getpid()));
    Ledgers l{stem.string() + "-office.db", stem.string() + "-alone.db", stem.string() + "-many.db"};
    fs::remove(l.one);
    std::string error;
    auto ledger = ledger::LedgerFile::open(l.one, true, error);
    if (!ledger || !ledger->add(ledgertest::generateHistory().readings, error)) {
      std::fprintf(stderr, "ledgerBench: %s\n", error.c_str());
      std::exit(1);
    }
    std::printf("ledger of 5 years, 64 lines, daily readings: %ju bytes\n",
                static_cast<std::uintmax_t>(fs::file_size(l.one)));
    makeLedger(l.many, manyExchanges);
    // office07 alone: the same readings as in the ledger of 20.
    fs::remove(l.alone);
    auto alone = ledger::LedgerFile::open(l.alone, true, error);
    std::vector<ledger::Reading> readings;
    auto many = ledger::LedgerFile::open(l.many, false, error);
    many->eachReading(
        exchangeName(7), [&](const ledger::Reading& r, std::int64_t) { readings.push_back(r); }, error);
    if (!alone || !alone->add(readings, error)) {
      std::fprintf(stderr, "ledgerBench: %s\n", error.c_str());
      std::exit(1);
    }
    return l;
  }();
  return made;
}

// Writes the report of `request` from the ledger at `path` to a sink that
// counts its bytes; the bytes.
std::size_t reportBytes(const std::string& path, const ledger::ReportRequest& request) {
  std::string error;
  auto file = ledger::LedgerFile::open(path, false, error);
  std::size_t bytes = 0;
  std::vector<std::string> notes;
  if (!file || ledger::writeReport(
                   *file, request, [&](std::string_view part) { bytes += part.size(); }, notes, error) !=
                   ledger::ReportEnd::written) {
    std::fprintf(stderr, "ledgerBench: %s\n", error.c_str());
    std::exit(1);
  }
  return bytes;
}

void report(benchmark::State& state, const std::string& path, const ledger::ReportRequest& request) {
  std::size_t bytes = 0;
  for (auto _ : state) bytes = reportBytes(path, request);
  state.counters["bytes"] = static_cast<double>(bytes);
}

void monthlyText(benchmark::State& state) {
  report(state, ledgers().one, {"", {}, ledger::ReportForm::text, ""});
}
void monthlyCsv(benchmark::State& state) {
  report(state, ledgers().one, {"", {}, ledger::ReportForm::csv, ""});
}
void oneExchangeAlone(benchmark::State& state) {
  report(state, ledgers().alone, {exchangeName(7), {}, ledger::ReportForm::csv, ""});
}
void oneExchangeAmongTwenty(benchmark::State& state) {
  report(state, ledgers().many, {exchangeName(7), {}, ledger::ReportForm::csv, ""});
}

BENCHMARK(monthlyText)->Unit(benchmark::kMillisecond);
BENCHMARK(monthlyCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(oneExchangeAlone)->Name("oneExchange/alone")->Unit(benchmark::kMillisecond);
BENCHMARK(oneExchangeAmongTwenty)->Name("oneExchange/amongTwenty")->Unit(benchmark::kMillisecond);

// The peak resident memory of this process so far, in kilobytes.
long peakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--make-ledger") == 0) {
    makeLedger(argv[2], std::atoi(argv[3]));
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--day-csv") == 0) {
    const long before = peakKilobytes();
    const std::size_t bytes =
        reportBytes(argv[2], {"", {"", "", ledger::Period::day}, ledger::ReportForm::csv, ""});
    std::printf("day-by-day CSV of %s: %zu bytes; peak resident memory %ld kB (%ld kB at the start)\n",
                argv[2], bytes, peakKilobytes(), before);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  const Ledgers& made = ledgers();
  benchmark::RunSpecifiedBenchmarks();
  for (const std::string* path : {&made.one, &made.alone, &made.many}) fs::remove(*path);
  return 0;
}
