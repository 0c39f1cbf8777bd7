/*
 * Drives the VDP through its port offsets with writeWord, readWord, vdpReadByte and vdpWriteByte,
 * and checks the result in the VDP state. The areas covered are register writes, two-word commands
 * with their access code and address, data-port access to VRAM, CRAM and VSRAM, status and
 * HV-counter reads, the offsets above 15, and fills. Each test starts from the fresh VDP given by
 * VdpTest::SetUp. Table-driven loops call resetVdp for each case so that no case sees another's
 * writes. Offsets 16 to 23 reach the PSG, whose output is read with psgUpdate and psgOutput.
 */
#include <gtest/gtest.h>

#include "console/sound/psg.h"
#include "console/vdp/vdp.h"
#include "console/vdp/vdp_state.h"
#include "tests/vdp/vdp_fixture.h"

namespace {

using namespace vdp_scene;

using VdpPorts = VdpTest;

TEST_F(VdpPorts, RegisterWriteSetsTheRegisterAndResetsTheAccessCodeOnly) {
  command(kVramWrite, 0x1234);
  // 0x8F02 writes 0x02 to register 0x0F. It clears the access code left by the command, but the
  // address 0x1234 survives.
  writeWord(kControl, 0x8F02);
  const VdpState& state = console.vdp.state;
  EXPECT_EQ(state.registers[15], 2);
  EXPECT_EQ(vdpRegister(console, 15), 2);
  EXPECT_EQ(state.accessCode, 0u);
  EXPECT_EQ(state.address, 0x1234u);

  // The register-write state lasts until a control high byte that is no register write, so a
  // lone low byte writes the same register again.
  vdpWriteByte(console, 5, 0x04);
  EXPECT_EQ(state.registers[15], 4);

  // Registers 24 to 31 are stored like any other.
  setRegister(31, 0x5A);
  EXPECT_EQ(vdpRegister(console, 31), 0x5A);
}

TEST_F(VdpPorts, LongCommandThenDataWordWritesVramAndAdvancesTheAddress) {
  setRegister(15, 2);
  // 0x4000 followed by 0x0000 is a VRAM write to address 0. With a step of 2, the data word goes
  // big-endian into bytes 0 and 1 and the address moves to 2.
  writeWord(kControl, 0x4000);
  writeWord(kControl + 2, 0x0000);  // a long write reaches offsets 4 to 7
  writeWord(kData, 0x1234);
  const VdpState& state = console.vdp.state;
  EXPECT_EQ(state.vram[0], 0x12);
  EXPECT_EQ(state.vram[1], 0x34);
  EXPECT_EQ(state.address, 2u);
}

TEST_F(VdpPorts, CommandDecodesAccessCodeAndAddressFromBothWords) {
  // CD1..CD0 = 01 and address bits 13..0 from the first word; CD5..CD2 = 1001 and address bits
  // 15..14 from the second.
  writeWord(kControl, 0x7FFE);
  writeWord(kControl, 0x0093);
  // 0x7FFE gives CD1..0 = 01 and address 0x3FFE; 0x0093 gives CD5..2 = 1001 and top address bits
  // 11. Together that is code 100101 = 0x25 and address 0x3FFE | 0xC000 = 0xFFFE.
  EXPECT_EQ(console.vdp.state.accessCode, 0x25u);
  EXPECT_EQ(console.vdp.state.address, 0xFFFEu);
}

TEST_F(VdpPorts, OddAddressWriteAndReadSwapTheBytes) {
  setRegister(15, 2);
  command(kVramWrite, 0x2001);
  // The word lands on 0x2000 with its bytes swapped.
  writeWord(kData, 0xABCD);
  EXPECT_EQ(console.vdp.state.vram[0x2000], 0xCD);
  EXPECT_EQ(console.vdp.state.vram[0x2001], 0xAB);

  writeVram(0x3000, {0x1234});
  command(kVramRead, 0x3001);
  // The word at 0x3000 is 0x1234. Offset 0 returns the swapped byte 0x34 and moves the address by
  // the step, from 0x3001 to 0x3003.
  EXPECT_EQ(vdpReadByte(console, 0), 0x34);
  EXPECT_EQ(console.vdp.state.address, 0x3003u);
  // The odd offsets return the buffered low byte and leave the address alone.
  EXPECT_EQ(vdpReadByte(console, 1), 0x12);
  EXPECT_EQ(vdpReadByte(console, 3), 0x12);
  EXPECT_EQ(console.vdp.state.address, 0x3003u);
}

TEST_F(VdpPorts, CramAndVsramAddressesFoldOntoTheirMemories) {
  struct Case {
    uint32_t writeCode;
    uint32_t readCode;
    uint32_t address;
    uint32_t landsAt;
    bool cram;
  };
  // Each case writes 0xBEEF at an address past the end of CRAM or VSRAM, or at an odd one, and
  // gives the byte where it must land. Reading back at the same address returns 0xBEEF, so reads
  // fold the same way as writes.
  const Case cases[] = {
      {kCramWrite, kCramRead, 0x80, 0x00, true},     {kCramWrite, kCramRead, 0x7F, 0x7E, true},
      {kVsramWrite, kVsramRead, 0x10, 0x00, false},  {kVsramWrite, kVsramRead, 0x3E, 0x0E, false},
      {kVsramWrite, kVsramRead, 0x4E, 0x4E, false},  {kVsramWrite, kVsramRead, 0x52, 0x42, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.writeCode << " address 0x" << std::hex << c.address);
    resetVdp();
    setRegister(15, 2);
    command(c.writeCode, c.address);
    writeWord(kData, 0xBEEF);
    const uint8_t* memory = c.cram ? console.vdp.state.cram.data() : console.vdp.state.vsram.data();
    EXPECT_EQ(memory[c.landsAt], 0xBE);
    EXPECT_EQ(memory[c.landsAt + 1], 0xEF);
    command(c.readCode, c.address);
    EXPECT_EQ(readWord(kData), 0xBEEF);
  }
}

TEST_F(VdpPorts, CramWriteMarksThePaletteChanged) {
  // The flag is cleared first, so only this CRAM write can set it.
  console.vdp.state.paletteChanged = false;
  setColour(5, 0x0EEE);
  EXPECT_TRUE(console.vdp.state.paletteChanged);
}

TEST_F(VdpPorts, AccessCodesWithoutMemoryReadAllOnesAndWriteNothing) {
  // Reads under write codes return 0xFFFF. Writes under read codes, or under these odd codes,
  // store nothing in VRAM or CRAM. In both loops the address does not advance.
  for (const uint32_t code : {kCramWrite, kVramWrite | kDma | 2, kCramWrite | kDma, kVsramWrite | kDma}) {
    SCOPED_TRACE(testing::Message() << "code " << code);
    resetVdp();
    setRegister(15, 2);
    command(code, 0x0100);
    EXPECT_EQ(readWord(kData), 0xFFFF);
    EXPECT_EQ(console.vdp.state.address, 0x0100u);
  }
  for (const uint32_t code : {kVramRead, kCramRead, kVramWrite | kDma | 2, kCramWrite | kDma}) {
    SCOPED_TRACE(testing::Message() << "code " << code);
    resetVdp();
    setRegister(15, 2);
    command(code, 0x0100);
    writeWord(kData, 0x1234);
    EXPECT_EQ(console.vdp.state.address, 0x0100u);
    EXPECT_EQ(console.vdp.state.vram[0x0100], 0);
    EXPECT_EQ(console.vdp.state.cram[0], 0);
  }
}

TEST_F(VdpPorts, DataPortAbandonsAHalfWrittenCommandButStatusReadsDoNot) {
  setRegister(15, 2);
  writeWord(kControl, 0x4000);  // first word of a VRAM write to 0
  // A status read between the two words keeps the first word pending, so 0x0000 still completes
  // the VRAM write.
  readWord(4);
  writeWord(kControl, 0x0000);  // still the second word
  EXPECT_EQ(console.vdp.state.accessCode, kVramWrite);
  EXPECT_FALSE(console.vdp.state.writePending);

  command(kVramWrite, 0x0200);
  writeWord(kControl, 0x4400);  // first word of a command to 0x0400 ...
  writeWord(kData, 0x5555);     // ... abandoned: the data goes to 0x0200 under the old command
  EXPECT_FALSE(console.vdp.state.writePending);
  EXPECT_EQ(console.vdp.state.vram[0x0200], 0x55);
  // After a data write has dropped the pending word, this word starts a new command.
  writeWord(kControl, 0x4600);  // so this is a new first word, not a second one
  EXPECT_TRUE(console.vdp.state.writePending);
}

TEST_F(VdpPorts, StatusWordFollowsTheBeam) {
  struct Case {
    uint32_t line;
    uint32_t position;
    uint16_t status;
  };
  // 0x3600 at (0, 0). Bit 0x04 is added from position 366 of lines up to 223. Bit 0x08 is added on
  // the listed lines from 224 on. Both bits are set at (230, 400). Offsets 4 and 6 read the same.
  const Case cases[] = {
      {0, 0, 0x3600}, {100, 365, 0x3600}, {100, 366, 0x3604}, {223, 486, 0x3604},
      {224, 0, 0x3608}, {261, 100, 0x3608}, {230, 400, 0x360C},
  };
  for (const Case& c : cases) {
    vdpSetBeam(console, c.line, c.position);
    EXPECT_EQ(readWord(4), c.status) << "line " << c.line << " position " << c.position;
    EXPECT_EQ(readWord(6), c.status) << "line " << c.line << " position " << c.position;
  }
}

TEST_F(VdpPorts, HvCounterReadsLineAndPositionClampedToAByte) {
  struct Case {
    uint32_t line;
    uint32_t position;
    uint16_t counter;
  };
  // The line is the high byte and the position the low byte, each capped at 0xFF. So (100, 200)
  // reads 0x64C8, (256, 300) reads 0xFFFF and (261, 17) reads 0xFF11.
  const Case cases[] = {{0, 0, 0x0000}, {100, 200, 0x64C8}, {255, 255, 0xFFFF}, {256, 300, 0xFFFF}, {261, 17, 0xFF11}};
  for (const Case& c : cases) {
    vdpSetBeam(console, c.line, c.position);
    for (uint32_t offset = 8; offset < 16; offset += 2) {
      EXPECT_EQ(readWord(offset), c.counter) << "line " << c.line << " position " << c.position << " offset " << offset;
    }
  }
}

TEST_F(VdpPorts, UpperOffsetsReadConstantsAndIgnoreWrites) {
  for (uint32_t offset = 16; offset < 32; ++offset) {
    // Offsets 16 to 23 read 0x00 and offsets 24 to 31 read 0xFF.
    EXPECT_EQ(vdpReadByte(console, offset), offset < 24 ? 0x00 : 0xFF) << offset;
  }
  const VdpState before = console.vdp.state;
  // 0x8F begins a register write on the control port, but written here it must leave the whole VDP
  // state equal to the copy.
  for (uint32_t offset = 8; offset < 16; ++offset) vdpWriteByte(console, offset, 0x8F);
  for (uint32_t offset = 24; offset < 32; ++offset) vdpWriteByte(console, offset, 0x8F);
  EXPECT_TRUE(console.vdp.state == before);
}

TEST_F(VdpPorts, WritesAtOffsets16To23GoToThePsg) {
  for (uint32_t offset = 16; offset < 24; ++offset) {
    SCOPED_TRACE(testing::Message() << "offset " << offset);
    vdpWriteByte(console, offset, 0x81);  // channel 0: tone period 1 ...
    vdpWriteByte(console, offset, 0x00);
    vdpWriteByte(console, offset, 0x90);  // ... at full volume
    bool sounded = false;
    // Any nonzero sample among 64 updates counts, so the result does not depend on the tone's
    // phase at a single update.
    for (int i = 0; i < 64; ++i) {
      psgUpdate(console.psg);
      sounded |= psgOutput(console.psg) != 0;
    }
    EXPECT_TRUE(sounded);
    vdpWriteByte(console, offset, 0x9F);  // silent again
    EXPECT_EQ(psgOutput(console.psg), 0);
  }
}

TEST_F(VdpPorts, DmaPointerFollowsTheReadCodes) {
  const VdpState& state = console.vdp.state;
  // Read codes point at the address with its low bit cleared and folded into its memory: VRAM
  // 0x1235 becomes 0x1234, VSRAM 0x12 becomes 0x02, CRAM 0xFF becomes 0x7E. A write code gives
  // null.
  command(kVramRead, 0x1235);
  EXPECT_EQ(vdpDmaPointer(console), state.vram.data() + 0x1234);
  command(kVsramRead, 0x12);
  EXPECT_EQ(vdpDmaPointer(console), state.vsram.data() + 0x02);
  command(kCramRead, 0xFF);
  EXPECT_EQ(vdpDmaPointer(console), state.cram.data() + 0x7E);
  command(kVramWrite, 0x1234);
  EXPECT_EQ(vdpDmaPointer(console), nullptr);
}

TEST_F(VdpPorts, FillRepeatsTheHighByte) {
  setRegister(15, 1);
  setRegister(19, 3);
  setRegister(20, 0);
  setRegister(23, 0x80);
  // Step 1, length 3 and bit 7 of register 23 arm a fill at 0x1000. The word 0xAB00 puts 0x00 at
  // 0x1000 and 0xAB at 0x1001 and 0x1002. 0x1003 is left alone, and the address ends at 0x1002.
  command(kVramWrite | kDma, 0x1000);
  writeWord(kData, 0xAB00);
  const VdpState& state = console.vdp.state;
  EXPECT_EQ(state.vram[0x1000], 0x00);
  EXPECT_EQ(state.vram[0x1001], 0xAB);
  EXPECT_EQ(state.vram[0x1002], 0xAB);
  EXPECT_EQ(state.vram[0x1003], 0x00);
  EXPECT_EQ(state.address, 0x1002u);

  // The fill stays armed: the next data word fills on from where the last one ended.
  writeWord(kData, 0xCD11);
  // The second word repeats the pattern from 0x1002: 0x11 there, 0xCD at 0x1003 and 0x1004, and
  // the address ends at 0x1004.
  EXPECT_EQ(state.vram[0x1002], 0x11);
  EXPECT_EQ(state.vram[0x1003], 0xCD);
  EXPECT_EQ(state.vram[0x1004], 0xCD);
  EXPECT_EQ(state.address, 0x1004u);
}

TEST_F(VdpPorts, FillOfLengthZeroRuns65536Bytes) {
  setRegister(15, 1);
  setRegister(23, 0x80);
  // Registers 19 and 20 are not set here and act as a length of 65536. Byte 0 takes 0x00, every
  // other VRAM byte takes 0x77, and the address stops at 0xFFFF.
  command(kVramWrite | kDma, 0x0000);
  writeWord(kData, 0x7700);
  const VdpState& state = console.vdp.state;
  EXPECT_EQ(state.vram[0], 0x00);
  for (uint32_t i = 1; i < kVdpVramSize; ++i) ASSERT_EQ(state.vram[i], 0x77) << i;
  EXPECT_EQ(state.address, 0xFFFFu);
}

}  // namespace
