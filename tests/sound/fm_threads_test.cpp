#include <atomic>
#include <thread>

#include "tests/sound/fm_test_support.h"

namespace {

using namespace fm_test;

TEST(FmThreads, PortAccessesStayWholeWhileOtherThreadsUseTheChip) {
  // One thread writes registers; another reads the status and drives junk onto the data pins;
  // a third generates samples. A port write split between its data and its strobe would latch
  // the junk as an address (refused), and a status read split by a write would find read mode
  // off. The writer goes on until the others have run many times alongside it.
  ChipPtr chip = makeChip();
  std::atomic<int> failed{0};
  std::atomic<int> reads{0};
  std::atomic<int> samples{0};
  std::atomic<bool> writing{true};
  StderrCapture capture;
  std::thread sampler([&] {
    while (writing) {
      render(chip.get(), 1);
      ++samples;
    }
  });
  std::thread reader([&] {
    uint8_t status = 0;
    while (writing) {
      if (fmReadPort(chip.get(), nullptr, 0, &status) != 0) ++failed;
      QV_YM2612_setDataPinsD07(chip.get(), 0x00);
      ++reads;
    }
  });
  for (int i = 0; i < 20000 || reads < 50000 || samples < 5000; ++i) {
    const auto address = static_cast<uint8_t>(0x30 + i % 0x70);
    if ((address & 3) == 3) continue;
    if (fmWritePort(chip.get(), nullptr, 0, address) != 0 ||
        fmWritePort(chip.get(), nullptr, 1, static_cast<uint8_t>(i)) != 0) {
      ++failed;
    }
  }
  writing = false;
  sampler.join();
  reader.join();
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(capture.text(), "");
}

}  // namespace
