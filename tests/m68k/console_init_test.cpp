#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/bus/bus.h"
#include "console/bus/cartridge.h"
#include "console/console.h"
#include "console/m68k/m68k.h"
#include "tests/support/child_process.h"

namespace {

// In a child process: console initialisation brings up audio, which the test must not leave
// behind.
TEST(ConsoleInitTest, BuildsTheConsoleAroundTheImage) {
  const test_support::ChildResult child = test_support::RunInChild([] {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<uint8_t> image(0x400000, 0);
    const uint8_t header[] = {0x00, 0xFF, 0xFE, 0x00, 0x00, 0x00, 0x02, 0x00};  // SSP, PC
    std::copy(std::begin(header), std::end(header), image.begin());
    image[0x1B0] = 'R';
    image[0x1B1] = 'A';
    image[0x1B2] = 0xF8;
    image[0x1B5] = 0x20;  // first 0x200001, last 0x203FFF, after a ROM ending at 0
    image[0x1B7] = 0x01;
    image[0x1B9] = 0x20;
    image[0x1BA] = 0x3F;
    image[0x1BB] = 0xFF;
    const bool initialised = consoleInit(image.data(), static_cast<uint32_t>(image.size()));
    const M68kState& cpu = m68kState();
    std::printf("%d %08X %08X %04X %zu %02X\n", initialised, cpu.regs[15], cpu.pc, cpu.sr, backupRam.buffer.size(),
                m68kReadByte(0x000007));
  });
  EXPECT_FALSE(test_support::EndedInFailure(child.status));
  EXPECT_NE(child.output.find("1 00FFFE00 00000200 2700 8192 00\n"), std::string::npos) << child.output;
}

}  // namespace
