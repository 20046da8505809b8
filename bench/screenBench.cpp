// What a full screen costs: drawing a 640x350 screen the way the console
// draws its desktop (fills, text, image blocks), and handing the page to the
// window (converting the rows into the texture, scaling, presenting).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "hostWindow/windowBackend.h"
#include "pc/machine.h"

namespace {

constexpr int textLines = 100;
constexpr int imageBlocks = 20;

struct Screen {
  std::unique_ptr<host::WindowBackend> backend;
  std::unique_ptr<pc::Machine> machine;
  std::vector<std::uint8_t> block;
};

Screen& screen() {
  static Screen s = [] {
    Screen made;
    std::string error;
    made.backend = host::WindowBackend::create(error);
    if (!made.backend) {
      std::fprintf(stderr, "screenBench: %s\n", error.c_str());
      std::exit(1);
    }
    made.machine = std::make_unique<pc::Machine>(*made.backend);
    auto& g = made.machine->graphics();
    int driver = pc::VGA, mode = pc::VGAMED;
    g.initgraph(driver, mode);
    // An image block like a button face, taken once.
    g.setfillstyle(pc::SOLID_FILL, pc::LIGHTGRAY);
    g.bar(0, 0, 47, 15);
    g.setcolor(pc::WHITE);
    g.line(0, 0, 47, 0);
    g.setcolor(pc::DARKGRAY);
    g.line(0, 15, 47, 15);
    made.block.resize(g.imagesize(0, 0, 47, 15));
    g.getimage(0, 0, 47, 15, made.block.data());
    return made;
  }();
  return s;
}

void redraw(pc::Graphics& g, const std::vector<std::uint8_t>& block, int variant) {
  g.setfillstyle(pc::SOLID_FILL, variant ? pc::CYAN : pc::LIGHTGRAY);
  g.bar(0, 0, 639, 349);
  for (int i = 0; i < 6; ++i) {
    g.setfillstyle(i % 2 ? pc::SOLID_FILL : pc::CLOSE_DOT_FILL, (i + variant) % 15 + 1);
    g.bar(10 + i * 104, 20, 100 + i * 104, 330);
    g.setcolor(pc::BLACK);
    g.rectangle(10 + i * 104, 20, 100 + i * 104, 330);
  }
  g.setcolor(variant ? pc::BLACK : pc::WHITE);
  char text[48];
  for (int line = 0; line < textLines; ++line) {
    std::snprintf(text, sizeof text, "%3d  Extension %03d  Charge %6.2f", line, 100 + line, line * 1.25);
    g.outtextxy(4 + (line % 2) * 320, (line / 2) * 7, text);
  }
  for (int i = 0; i < imageBlocks; ++i)
    g.putimage(16 + (i % 10) * 60, 300 + (i / 10) * 20, block.data(), pc::COPY_PUT);
}

void BM_Redraw(benchmark::State& state) {
  auto& s = screen();
  int variant = 0;
  for (auto _ : state) {
    redraw(s.machine->graphics(), s.block, variant);
    variant ^= 1;
  }
}
BENCHMARK(BM_Redraw)->Unit(benchmark::kMicrosecond);

// Every row differs from the last showing, so every row is converted.
void BM_HandOver(benchmark::State& state) {
  auto& s = screen();
  auto& g = s.machine->graphics();
  for (int page = 0; page < 2; ++page) {
    g.setactivepage(page);
    redraw(g, s.block, page);
  }
  g.setactivepage(0);
  int page = 0;
  for (auto _ : state) {
    g.setvisualpage(page);
    s.backend->presentNow(*s.machine);
    page ^= 1;
  }
  g.setvisualpage(0);
}
BENCHMARK(BM_HandOver)->Unit(benchmark::kMicrosecond);

void BM_RedrawAndHandOver(benchmark::State& state) {
  auto& s = screen();
  int variant = 0;
  for (auto _ : state) {
    redraw(s.machine->graphics(), s.block, variant);
    s.backend->presentNow(*s.machine);
    variant ^= 1;
  }
}
BENCHMARK(BM_RedrawAndHandOver)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Headless unless told otherwise: a window in memory, drawn in software.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
