/*
 * Runs single 68000 instructions through CpuFixture, with A0 and A1 pointing into work RAM. It
 * checks the cost m68kStep returns for each listed form, and results and flags at edges: branches,
 * quick arithmetic on address registers, compare, division, shifts, partial-width writes, MOVEM
 * order, STOP and BCD. Tests with several cases call SetUp again, so each case starts from reset
 * with the same address registers.
 */
#include <cstdint>
#include <vector>

#include "tests/m68k/cpu_fixture.h"

namespace {

class InstructionsTest : public CpuFixture {
 protected:
  void SetUp() override {
    CpuFixture::SetUp();
    // Memory operands through A0 and A1 then read and write work RAM, 0x100 bytes apart.
    cpu.a(0) = kData;
    cpu.a(1) = kData + 0x100;
  }
};

TEST_F(InstructionsTest, CostsFollowTheCostModel) {
  const struct {
    const char* name;
    std::vector<uint16_t> code;
    uint32_t cost;
    uint32_t d0 = 0;
    uint32_t d1 = 0;
    // The default SR keeps supervisor mode and mask 7 with every flag clear; 0x2704 instead sets Z
    // so that BEQ is taken.
    uint16_t sr = 0x2700;
  } cases[] = {
      {"MOVE.W D0,D1", {0x3200}, 6},
      {"MOVE.L (A0)+,(A1)+", {0x22D8}, 12},
      {"MOVE.L #imm,D0", {0x203C, 0x1234, 0x5678}, 8},
      {"MOVE.B -(A0),D0", {0x1020}, 9},
      {"MOVE.W D0,-(A1)", {0x3300}, 8},
      {"MOVEA.L (A0),A1", {0x2250}, 7},
      {"MOVEA.W -(A0),A1", {0x3260}, 7},
      {"MOVEQ #1,D0", {0x7001}, 3},
      {"LEA 8(A0),A1", {0x43E8, 0x0008}, 3},
      {"TST.W -(A0)", {0x4A60}, 6},
      {"TST.L D0", {0x4A80}, 4},
      {"CLR.L D0", {0x4280}, 6},
      {"CLR.B (A0)", {0x4210}, 7},
      {"NOT.L D0", {0x4680}, 6},
      {"ADD.L #imm,D0", {0xD0BC, 0x0001, 0x0000}, 8},
      {"ADD.W -(A0),D0", {0xD060}, 7},
      {"SUB.L D1,D0", {0x9081}, 6},
      {"SUB.L (A0),D0", {0x9090}, 8},
      {"CMP.L D1,D0", {0xB081}, 5},
      {"CMP.B (A0),D0", {0xB010}, 5},
      {"ADDA.W D0,A0", {0xD0C0}, 6},
      {"ADDA.L D0,A0", {0xD1C0}, 6},
      {"ADDA.L (A1),A0", {0xD1D1}, 8},
      {"SUBA.L #imm,A0", {0x91FC, 0x0000, 0x0010}, 8},
      {"CMPA.W D0,A0", {0xB0C0}, 5},
      {"CMPA.L D0,A0", {0xB1C0}, 4},
      {"CMPI.L #imm,D0", {0x0C80, 0x0000, 0x0001}, 9},
      {"CMPI.W #imm,(A0)", {0x0C50, 0x0001}, 7},
      {"SUBI.L #imm,D0", {0x0480, 0x0000, 0x0001}, 11},
      {"ANDI.W #imm,(A0)", {0x0250, 0x00FF}, 9},
      {"ANDI.B #imm,D0", {0x0200, 0x00FF}, 7},
      {"ADDQ.W #1,A0", {0x5248}, 6},
      {"ADDQ.L #1,D0", {0x5280}, 6},
      {"ADDQ.B #1,(A0)", {0x5210}, 7},
      {"SUBQ.W #1,A0", {0x5348}, 7},
      {"SUBQ.L #1,D0", {0x5380}, 7},
      {"SUBQ.W #1,(A0)", {0x5350}, 7},
      {"OR.W D0,(A0)", {0x8150}, 7},
      {"BTST #3,D0", {0x0800, 0x0003}, 7},
      {"BTST #3,(A0)", {0x0810, 0x0003}, 7},
      {"LSR.L #4,D0", {0xE888}, 8},
      {"LSR.W D1,D0 by 0", {0xE268}, 3},
      {"LSR.B D1,D0 by 65 (1)", {0xE228}, 4, 0, 65},
      {"SWAP D0", {0x4840}, 2},
      {"EXG D0,D1", {0xC141}, 3},
      {"MOVEM.L D0-D1/A0,-(A7)", {0x48E7, 0xC080}, 18},
      {"MOVEM.W (A0)+,D0-D3", {0x4C98, 0x000F}, 15},
      {"MOVEM.L D0-D1,8(A0)", {0x48E8, 0x0003, 0x0008}, 14},
      {"BRA.S", {0x6002}, 5},
      {"BEQ.S not taken", {0x6702}, 8},
      {"BEQ.W not taken", {0x6700, 0x0010}, 6},
      {"BNE.S taken", {0x6602}, 6},
      {"BEQ.W taken", {0x6700, 0x0010}, 6, 0, 0, 0x2704},
      {"DBF runs out", {0x51C8, 0xFFFE}, 6},
      {"DBF branches", {0x51C8, 0xFFFE}, 5, 5},
      {"DBT", {0x50C8, 0xFFFE}, 5},
      {"BSR.S", {0x6102}, 9},
      {"RTS", {0x4E75}, 7},
      {"JMP (A0)", {0x4ED0}, 5},
      {"JMP abs.L", {0x4EF9, 0x00FF, 0x0100}, 6},
      {"JMP d16(PC)", {0x4EFA, 0x0010}, 5},
      {"JMP d8(A0,D0)", {0x4EF0, 0x0000}, 7},
      {"JSR (A0)", {0x4E90}, 9},
      {"JSR abs.W", {0x4EB8, 0x1000}, 9},
      {"NOP", {0x4E71}, 1},
      {"ADD.W D0,(A0)", {0xD150}, 1},
      {"MULU D1,D0", {0xC0C1}, 1},
      {"ADDI.L #imm,D0", {0x0680, 0x0000, 0x0001}, 1},
      {"ROL.L #1,D0", {0xE398}, 1},
      {"DIVU D1,D0", {0x80C1}, 1, 10, 3},
  };
  // SetUp per case resets the bus and CPU; the case's D0, D1 and SR are then loaded.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    cpu.d(0) = c.d0;
    cpu.d(1) = c.d1;
    cpu.sr = c.sr;
    EXPECT_EQ(Run(c.code), c.cost);
  }
}

TEST_F(InstructionsTest, BranchNotTakenEndsAfterTheInstruction) {
  // With Z clear, BEQ.W falls through past its displacement word to kProgram + 4, while the
  // one-word BEQ.S stops at kProgram + 2.
  Run({0x6700, 0x0010});
  EXPECT_EQ(cpu.pc, kProgram + 4);
  SetUp();
  Run({0x6710});
  EXPECT_EQ(cpu.pc, kProgram + 2);
}

TEST_F(InstructionsTest, QuickArithmeticOnAnAddressRegisterUsesAllBitsAndKeepsFlags) {
  cpu.sr = 0x271F;
  cpu.a(0) = 0x0000FFFF;
  // The word-size quick op on A0 uses all 32 bits: 0xFFFF + 1 carries into bit 16, and SR stays
  // 0x271F. SUBQ #8 then gives 0x10000 - 8 = 0xFFF8.
  Run({0x5248});  // ADDQ.W #1,A0
  EXPECT_EQ(cpu.a(0), 0x00010000u);
  EXPECT_EQ(cpu.sr, 0x271F);
  Run({0x5148});  // SUBQ.W #8,A0
  EXPECT_EQ(cpu.a(0), 0x0000FFF8u);
}

TEST_F(InstructionsTest, CompareSetsCarryAndKeepsExtend) {
  for (uint16_t extend : {0x0000, 0x0010}) {
    SetUp();
    cpu.sr = static_cast<uint16_t>(0x2700 | extend);
    cpu.d(0) = 0x0005;
    cpu.d(1) = 0x0003;
    // D1 - D0 = 3 - 5 = -2 sets N and C; X keeps whichever value it started with.
    Run({0xB240});  // CMP.W D0,D1
    EXPECT_EQ(cpu.sr, 0x2700 | extend | kSrNegative | kSrCarry);
  }
}

TEST_F(InstructionsTest, DivisionEdges) {
  cpu.d(0) = 0x80000000;
  // 0x80000000 / -1 does not fit in 16 bits, so D0 is left as it was and N and V are set.
  Run({0x81FC, 0xFFFF});  // DIVS #-1,D0
  EXPECT_EQ(cpu.d(0), 0x80000000u);
  EXPECT_EQ(cpu.sr & 0x1F, kSrNegative | kSrOverflow);

  cpu.d(0) = 0xFFFFFFF9;  // -7
  // -7 / 2 gives quotient -3 (0xFFFD in the low word) and remainder -1 (0xFFFF in the high word).
  Run({0x81FC, 0x0002});  // DIVS #2,D0: remainder takes the dividend's sign
  EXPECT_EQ(cpu.d(0), 0xFFFFFFFDu);
  EXPECT_EQ(cpu.sr & 0x1F, kSrNegative);

  cpu.d(0) = 0x00100000;
  // 0x100000 / 16 = 0x10000 is one past the largest 16-bit quotient.
  Run({0x80FC, 0x0010});  // DIVU #16,D0: quotient 0x10000 does not fit
  EXPECT_EQ(cpu.d(0), 0x00100000u);
  EXPECT_EQ(cpu.sr & 0x1F, kSrNegative | kSrOverflow);
}

TEST_F(InstructionsTest, ShiftEdges) {
  cpu.d(0) = 3;
  cpu.d(1) = 32;
  // Shifting by 32 moves every bit out; the last one out was bit 0 of 3, a 1, so C and X are set
  // along with Z.
  Run({0xE3A8});  // LSL.L D1,D0
  EXPECT_EQ(cpu.d(0), 0u);
  EXPECT_EQ(cpu.sr & 0x1F, kSrExtend | kSrZero | kSrCarry);

  cpu.sr = 0x2710;
  cpu.d(0) = 0x80;
  cpu.d(1) = 0;
  // A zero count leaves D0 alone, clears C and keeps the X from SR 0x2710.
  Run({0xE3A8});  // by 0: C cleared, X kept
  EXPECT_EQ(cpu.sr & 0x1F, kSrExtend);

  cpu.d(0) = 0x12345640;
  // 0x40 << 1 = 0x80 turns the byte negative; the upper three bytes of D0 are untouched.
  Run({0xE300});  // ASL.B #1,D0: the sign changes, so V
  EXPECT_EQ(cpu.d(0), 0x12345680u);
  EXPECT_EQ(cpu.sr & 0x1F, kSrNegative | kSrOverflow);
}

TEST_F(InstructionsTest, PartialWritesAndStackSteps) {
  cpu.d(0) = 0x12345680;
  // The byte 0x80 extends to the word 0xFF80; the high word 0x1234 stays.
  Run({0x4880});  // EXT.W D0
  EXPECT_EQ(cpu.d(0), 0x1234FF80u);
  EXPECT_EQ(cpu.sr & 0x1F, kSrNegative);

  cpu.d(1) = 0xAAAAAAAA;
  m68kWriteWord(console, kData, 0x5500);
  // The byte at kData is the high byte of the word written there, 0x55, and it replaces only D1's
  // low byte.
  Run({0x1210});  // MOVE.B (A0),D1
  EXPECT_EQ(cpu.d(1), 0xAAAAAA55u);

  const uint32_t stack = cpu.a(7);
  Run({0x1F01});  // MOVE.B D1,-(A7): A7 steps by 2
  EXPECT_EQ(cpu.a(7), stack - 2);
  EXPECT_EQ(m68kReadByte(console, stack - 2), 0x55);

  cpu.d(2) = 0x12340000;
  // The low word 0 counts down to 0xFFFF, which ends the loop, while the high word stays 0x1234.
  Run({0x51CA, 0xFFFE});  // DBF D2: only the low word counts
  EXPECT_EQ(cpu.d(2), 0x1234FFFFu);
}

TEST_F(InstructionsTest, MovemPredecrementStoresFromA7DownToD0) {
  cpu.d(0) = 0x11111111;
  cpu.a(0) = 0x22222222;
  const uint32_t stack = cpu.a(7);
  // In predecrement mode the mask runs reversed: bit 15 is D0 and bit 7 is A0. D0 lands at the
  // lower address and A7 drops by 8.
  Run({0x48E7, 0x8080});  // MOVEM.L D0/A0,-(A7)
  EXPECT_EQ(cpu.a(7), stack - 8);
  EXPECT_EQ(m68kReadLong(console, stack - 8), 0x11111111u);
  EXPECT_EQ(m68kReadLong(console, stack - 4), 0x22222222u);

  // Mask 0x0006 selects D1 and D2, loaded from the two high words of the stored 0x11111111. 0x1111
  // is positive, so sign extension adds zeros, and A7 rises by 4.
  Run({0x4C9F, 0x0006});  // MOVEM.W (A7)+,D1-D2: words load sign-extended
  EXPECT_EQ(cpu.d(1), 0x00001111u);
  EXPECT_EQ(cpu.d(2), 0x00001111u);
  EXPECT_EQ(cpu.a(7), stack - 4);
}

TEST_F(InstructionsTest, StopLoadsSrAndGoesOn) {
  // STOP here loads SR from its extension word and goes on to kProgram + 4 at a cost of 1.
  EXPECT_EQ(Run({0x4E72, 0x2015}), 1u);
  EXPECT_EQ(cpu.sr, 0x2015);
  EXPECT_EQ(cpu.pc, kProgram + 4);
}

TEST_F(InstructionsTest, DecimalArithmeticCarriesThroughX) {
  cpu.sr = 0x2714;  // X and Z set
  cpu.d(0) = 0x45;
  cpu.d(1) = 0x54;
  // 54 + 45 plus X gives 100, so the low byte is 00 with X and C set. Z, already set, stays set
  // because the result is zero.
  Run({0xC300});  // ABCD D0,D1: 54 + 45 + 1 = 100
  EXPECT_EQ(cpu.d(1) & 0xFF, 0x00u);
  EXPECT_EQ(cpu.sr & 0x1F, kSrExtend | kSrZero | kSrCarry);

  cpu.sr = 0x2700;
  cpu.d(0) = 0x01;
  cpu.d(1) = 0x00;
  // 00 - 01 borrows to 99. N comes from bit 7 of 0x99, and Z stays clear.
  Run({0x8300});  // SBCD D0,D1: 00 - 01 = 99, borrow
  EXPECT_EQ(cpu.d(1) & 0xFF, 0x99u);
  EXPECT_EQ(cpu.sr & 0x1F, kSrExtend | kSrNegative | kSrCarry);
}

}  // namespace
