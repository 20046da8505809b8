// The ledger's monthly report over five years of daily readings of 64
// lines (with resets, wraps, unexplained resets and two tariff changes):
// reading the ledger file and working out every month and line, then the
// report as text and as CSV. Prints the ledger file's size. Goal: the
// monthly report under 100 ms.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ledger/generatedHistory.h"
#include "ledger/ledgerFile.h"
#include "ledger/reportFormats.h"
#include "ledger/usage.h"

namespace {

namespace fs = std::filesystem;

// The generated ledger, made once for all runs.
const std::string& ledgerPath() {
  static const std::string path = [] {
    const fs::path file = fs::temp_directory_path() / ("ledgerBench-" + std::to_string(::getpid()) + ".db");
    fs::remove(file);
    std::string error;
    auto ledger = ledger::LedgerFile::open(file.string(), true, error);
    if (!ledger || !ledger->add(ledgertest::generateHistory().readings, error)) {
      std::fprintf(stderr, "ledgerBench: %s\n", error.c_str());
      std::exit(1);
    }
    std::printf("ledger of 5 years, 64 lines, daily readings: %ju bytes\n",
                static_cast<std::uintmax_t>(fs::file_size(file)));
    return file.string();
  }();
  return path;
}

template <typename Form>
void monthlyReport(benchmark::State& state, Form form) {
  const std::string& path = ledgerPath();
  std::size_t rows = 0;
  for (auto _ : state) {
    std::string error;
    auto ledger = ledger::LedgerFile::open(path, false, error);
    const auto readings = ledger->readings("", error);
    const ledger::Usage usage = ledger::computeUsage(*readings, {});
    const std::string out = form(usage);
    rows = usage.rows.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void monthlyText(benchmark::State& state) { monthlyReport(state, ledger::reportText); }
void monthlyCsv(benchmark::State& state) { monthlyReport(state, ledger::reportCsv); }

BENCHMARK(monthlyText)->Unit(benchmark::kMillisecond);
BENCHMARK(monthlyCsv)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ledgerPath();
  benchmark::RunSpecifiedBenchmarks();
  fs::remove(ledgerPath());
  return 0;
}
