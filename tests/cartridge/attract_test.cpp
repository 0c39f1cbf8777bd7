// Every instruction the game runs must be one our 68000 decodes: it takes the illegal-instruction
// exception (vector 0x10) on anything else, and the game's fault handlers write their report at
// 0xFF0000. The attract sequence runs the boot screen, the title and a whole demo level, in which
// the game plays itself and shows a stomp.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cartridge/cartridge_image.h"
#include "tests/cartridge/game_run.h"

namespace {

using namespace cartridge_test;

TEST(CartridgeAttract, RunsTheDemoLevelStompingABeetleAndBackToTheTitleWithoutAFault) {
  // Title at about frame 160, the demo after 15 idle seconds; it stomps the first beetle, reaches
  // the level's exit and the title comes back at about frame 2150.
  const GameRun run = PlayCartridge({"--frames", "2250"}, "");
  ASSERT_TRUE(run.completed) << run.output;
  ReportWorstFrame(run);
  EXPECT_NE(run.Long(kFaultReport), kFaultMark)
      << std::hex << "fault through vector 0x" << run.Word(kFaultReport + FAULT_VECTOR) << " at 0x"
      << run.Long(kFaultReport + FAULT_PC);
  EXPECT_EQ(run.Byte(kStatusScene), kSceneTitle);
  EXPECT_GE(static_cast<int16_t>(run.Word(kStatusCameraX)), 1600);  // where the demo left the camera
  EXPECT_GE(run.Byte(kStatusStomps), 1);
  EXPECT_EQ(run.Byte(kStatusCleared), 1);
}

TEST(CartridgeAttract, AnOpcodeThe68000DoesNotDecodeEndsInTheFaultReport) {
  // EXTB.L D0 exists from the 68020 on; put it where the game starts.
  std::vector<uint8_t> image(cartridgeImage, cartridgeImage + kCartridgeImageSize);
  const uint32_t start = uint32_t{image[4]} << 24 | image[5] << 16 | image[6] << 8 | image[7];
  image[start] = 0x49;
  image[start + 1] = 0xC0;
  const GameRun run = PlayCartridge({"--frames", "2"}, "", {image.data(), kCartridgeImageSize});
  ASSERT_TRUE(run.completed) << run.output;
  EXPECT_EQ(run.Long(kFaultReport), kFaultMark);
  EXPECT_EQ(run.Word(kFaultReport + FAULT_VECTOR), 0x10);
  EXPECT_EQ(run.Long(kFaultReport + FAULT_PC), start);
}

}  // namespace
