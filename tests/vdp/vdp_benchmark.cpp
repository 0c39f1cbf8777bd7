// Lines per second of the renderer on a busy line: both planes scrolled line by line by
// amounts that are no multiple of 8, busy patterns everywhere, and 20 sprites on every line
// among 80 in the sprite list. Each pass over the measured lines scrolls the planes up or down
// a line, so that every line is fetched and drawn in full, as in a frame whose picture moves,
// rather than kept from the pass before.
#include <benchmark/benchmark.h>

#include "console/vdp/vdp.h"
#include "tests/vdp/vdp_scene.h"

namespace {

using namespace vdp_scene;

constexpr uint32_t kFirstLine = 64;
constexpr uint32_t kLines = 32;
constexpr uint16_t kVerticalScrollA = 13;
constexpr uint16_t kVerticalScrollB = 7;

void buildBusyScene(Scene& scene) {
  scene.resetVdp();
  scene.standardDisplay();
  for (uint32_t i = 0; i < 64; ++i) scene.setColour(i, static_cast<uint16_t>(i * 0x0123 & 0x0EEE));
  // 64 patterns of mixed transparent and opaque pixels.
  scene.setRegister(15, 2);
  scene.command(kVramWrite, 0);
  for (uint32_t i = 0; i < 64 * 16; ++i) scene.writeWord(kData, static_cast<uint16_t>(i * 0x9E37 ^ 0x5A3C));
  for (uint32_t row = 0; row < 32; ++row) {
    for (uint32_t cell = 0; cell < kPlaneWidthCells; ++cell) {
      const uint32_t n = row * kPlaneWidthCells + cell;
      const uint16_t flags =
          (n % 3 == 0 ? kPriority : 0) | (n % 5 == 0 ? kHorizontalFlip : 0) | (n % 7 == 0 ? kVerticalFlip : 0);
      scene.setCell(kPlaneA, cell, row, entry(n % 64, n % 4, flags));
      scene.setCell(kPlaneB, cell, row, entry((n * 7) % 64, (n + 1) % 4, flags ^ kPriority));
    }
  }
  scene.setRegister(11, 3);
  for (uint32_t y = 0; y < 224; ++y) {
    scene.writeVram(kHScroll + 4 * y, {static_cast<uint16_t>(3 * y + 5), static_cast<uint16_t>(y + 11)});
  }
  scene.writeVsram(0, {kVerticalScrollA, kVerticalScrollB});
  // 80 sprites; every fourth one is 4 x 4 cells and covers the measured lines.
  for (uint32_t i = 0; i < 80; ++i) {
    const bool covering = i % 4 == 0;
    scene.setSprite(i, {.x = 100 + 17 * i % 340,
                        .y = covering ? 128 + kFirstLine - 4 : 128 + 150,
                        .widthCells = covering ? 4u : 2u,
                        .heightCells = covering ? 4u : 2u,
                        .link = i + 1 < 80 ? i + 1 : 0,
                        .attributes = entry(i % 48, i % 4, i % 2 ? kPriority : 0)});
  }
}

void BM_RenderBusyLine(benchmark::State& state) {
  Scene scene;
  buildBusyScene(scene);
  Console& console = scene.console;
  vdpClearSpriteLine(console);
  uint32_t line = 0;
  bool scrolled = false;
  for (auto _ : state) {
    if (line == 0) {
      scrolled = !scrolled;
      scene.writeVsram(0, {static_cast<uint16_t>(kVerticalScrollA + scrolled),
                           static_cast<uint16_t>(kVerticalScrollB + scrolled)});
    }
    vdpRenderLine(console, kFirstLine + line);
    line = (line + 1) % kLines;
  }
  benchmark::DoNotOptimize(console.vdp.renderer.picture[0]);
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("items = lines");
}
BENCHMARK(BM_RenderBusyLine);

}  // namespace
