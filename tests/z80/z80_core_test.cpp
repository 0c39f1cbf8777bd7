// The Z80 core's clock-step model: timing, prefixes, R, interrupts, HALT, the bus request, reset,
// the unclaimed-opcode stall, and the flag rules that the reference vectors cannot check.
#include <cstring>
#include <string>

#include "console/z80/z80_core.h"
#include "console/z80/z80_decode.h"
#include "tests/support/child_process.h"
#include "tests/z80/z80_fixture.h"

namespace {

constexpr uint8_t kFlagH = kZ80FlagH;
constexpr uint8_t kFlagPV = kZ80FlagPV;
constexpr uint8_t kFlagN = kZ80FlagN;
constexpr uint8_t kFlagC = kZ80FlagC;

using Z80Core = Z80Fixture;

TEST_F(Z80Core, StaysIdleUntilReleasedThenTakesOneStepPerCyclePlusOne) {
  Steps(3);  // after start-up the 68000 holds the bus
  EXPECT_EQ(z80().pc, 0);
  EXPECT_EQ(z80BusRequestRead(console()), 0);

  z80BusRequestWrite(console(), 0);  // memory holds NOPs
  EXPECT_EQ(z80BusRequestRead(console()), 1);
  z80Step(z80());
  EXPECT_EQ(z80().pc, 1);  // the NOP executed on the first step
  Steps(4);
  EXPECT_EQ(z80().pc, 1);  // its four cycles
  z80Step(z80());
  EXPECT_EQ(z80().pc, 2);  // the next instruction, on the sixth step
}

TEST_F(Z80Core, BusRequestStopsFetchingButNotAnInstructionInProgress) {
  Load(0x0100, {0x21, 0x34, 0x12, 0x00});  // LD HL,0x1234 (10 cycles); NOP
  Start(0x0100);
  z80Step(z80());
  z80BusRequestWrite(console(), 1);
  EXPECT_EQ(RunInstruction(), 10);  // the wait runs out
  Steps(20);
  EXPECT_EQ(z80().pc, 0x0103);
  EXPECT_EQ(z80().main[kZ80H], 0x12);
  z80BusRequestWrite(console(), 0);
  z80Step(z80());
  EXPECT_EQ(z80().pc, 0x0104);
}

TEST_F(Z80Core, IndexedCbFormTakesTwentyFiveStepsAndCountsThreeFetchesInR) {
  Load(0x0000, {0xDD, 0xCB, 0x05, 0x06});  // RLC (IX+5)
  Load(0x1005, {0x81});
  z80().ix = 0x1000;
  z80().ir = 0x007E;  // R wraps within its low 7 bits
  Start(0x0000);
  int steps = 0;
  for (; steps < 24; ++steps) z80Step(z80());
  EXPECT_FALSE(AtBoundary());
  z80Step(z80());
  EXPECT_TRUE(AtBoundary());
  EXPECT_EQ(z80ReadByte(console(), 0x1005), 0x03);
  EXPECT_EQ(z80().main[kZ80F] & kFlagC, kFlagC);
  EXPECT_EQ(R(), 0x01);
  EXPECT_EQ(z80().pc, 4);
}

TEST_F(Z80Core, PrefixCostsOneStepEvenWhenItChangesNothing) {
  struct Case {
    std::initializer_list<uint8_t> code;
    int steps;
    uint8_t refreshes;
  };
  const Case cases[] = {
      {{0x00}, 5, 1},              // NOP
      {{0xDD, 0x00}, 6, 2},        // DD NOP: the prefix's step only
      {{0xDD, 0x41}, 6, 2},        // LD B,C: neither H nor L
      {{0xDD, 0x44}, 10, 2},       // LD B,IXH: 8 cycles
      {{0xED, 0xB0}, 18, 2},       // LDIR, last iteration (BC = 1)
      {{0xDD, 0xFD, 0x23}, 12, 3}, // chained prefixes, the last one deciding: INC IY
  };
  for (const Case& c : cases) {
    SetUp();
    Load(0x0000, c.code);
    z80SetPair(z80(), kZ80B, 1);
    Start(0x0000);
    EXPECT_EQ(RunInstruction(), c.steps) << "first byte " << int{*c.code.begin()} << ", " << c.code.size() << " bytes";
    EXPECT_EQ(R(), c.refreshes);
  }
  EXPECT_EQ(z80().iy, 1);
}

// RAM full of one prefix: every step returns, a few prefix bytes further on each time.
TEST_F(Z80Core, LongRunOfPrefixesLetsEveryStepReturn) {
  for (const uint8_t prefix : {0xDD, 0xFD}) {
    SetUp();
    for (uint16_t address = 0; address < 0x2000; ++address) z80WriteByte(console(), address, prefix);
    Start(0x0000);
    Steps(1000);
    EXPECT_GT(z80().pc, 1000);
    EXPECT_LT(z80().pc, 8000);
    EXPECT_NE(z80().prefixStage, 0);
  }
}

TEST_F(Z80Core, RequestWhileInterruptsAreDisabledIsLost) {
  Load(0x0000, {0x00, 0xFB, 0x00, 0x00, 0x00, 0x00, 0x00});  // NOP; EI; NOPs
  z80().interruptMode = 1;
  Start(0x0000);
  z80RequestInterrupt(z80(), 0);
  Steps(30);
  EXPECT_EQ(z80().iff1, 1);
  EXPECT_LT(z80().pc, 0x0008);
  EXPECT_EQ(z80().sp, 0x1F00);
}

TEST_F(Z80Core, EiTakesEffectTwoStepsLaterBeforeTheNextInstruction) {
  Load(0x0000, {0xFB, 0x00});  // EI; NOP
  z80().interruptMode = 1;
  Start(0x0000);
  z80Step(z80());
  z80RequestInterrupt(z80(), 0);  // raised during EI's wait, seen at the next boundary
  z80Step(z80());
  EXPECT_EQ(z80().iff1, 0);
  z80Step(z80());
  EXPECT_EQ(z80().iff1, 1);
  EXPECT_EQ(z80().iff2, 1);
  Steps(3);
  EXPECT_EQ(z80().pc, 0x0038);
  EXPECT_EQ(StackWord(), 0x0001);  // the NOP has not run
  EXPECT_EQ(z80().iff1, 0);
  EXPECT_EQ(z80().iff2, 1);
}

TEST_F(Z80Core, InterruptEndsHaltEvenWhileTheBusIsHeldAndReturnsPastHalt) {
  Load(0x0100, {0x76});  // HALT
  Start(0x0100, 1);
  RunInstruction();
  Steps(10);
  EXPECT_EQ(z80().pc, 0x0101);
  EXPECT_EQ(z80BusRequestRead(console()), 0);  // HALT and the bus request share the stopped flag
  const uint8_t refresh = R();
  Steps(4);
  EXPECT_EQ(R(), refresh + 4);  // a halted Z80 keeps refreshing

  z80BusRequestWrite(console(), 1);
  z80RequestInterrupt(z80(), 0);
  z80Step(z80());
  EXPECT_EQ(z80().pc, 0x0038);
  EXPECT_EQ(StackWord(), 0x0101);
  EXPECT_EQ(z80BusRequestRead(console()), 1);
  EXPECT_EQ(RunInstruction(), 13);  // the interrupt's cycles
}

TEST_F(Z80Core, ModeTwoReadsTheVectorAtIThenFF) {
  Load(0x12FF, {0x34, 0x05});
  Load(0x0534, {0x00});
  z80().ir = 0x1200;
  Start(0x0200, 2);
  z80RequestInterrupt(z80(), 0);
  z80Step(z80());
  EXPECT_EQ(z80().pc, 0x0534);
  EXPECT_EQ(StackWord(), 0x0200);
  EXPECT_EQ(z80().sp, 0x1EFE);
  EXPECT_EQ(RunInstruction(), 19);
  z80Step(z80());
  EXPECT_EQ(z80().pc, 0x0535);
}

TEST_F(Z80Core, RequestLevelKeepsTheLargerSignedValue) {
  z80RequestInterrupt(z80(), 0);
  z80RequestInterrupt(z80(), -1);
  EXPECT_EQ(z80().interruptLine.load(), 0);
  z80RequestInterrupt(z80(), 3);
  EXPECT_EQ(z80().interruptLine.load(), 3);
  Start(0x0000, 1);
  z80Step(z80());  // only 0 means "request": this one is consumed and dropped
  EXPECT_EQ(z80().interruptLine.load(), -1);
  EXPECT_EQ(z80().pc, 1);
}

TEST_F(Z80Core, UnclaimedOpcodeStallsOnItsPrefixYetServesInterrupts) {
  Load(0x0100, {0xED, 0x00});
  Load(0x0038, {0xFB, 0xED, 0x4D});  // EI; RETI
  Start(0x0100, 1);
  const uint8_t refresh = R();
  for (int attempt = 0; attempt < 3; ++attempt) {
    EXPECT_EQ(RunInstruction(), 2);
    EXPECT_EQ(z80().pc, 0x0100);
  }
  EXPECT_EQ(R(), refresh + 6);

  z80RequestInterrupt(z80(), 0);
  z80Step(z80());
  EXPECT_EQ(z80().pc, 0x0038);
  EXPECT_EQ(StackWord(), 0x0100);
  RunInstruction();  // the interrupt's wait
  RunInstruction();  // EI
  RunInstruction();  // RETI
  EXPECT_EQ(z80().pc, 0x0100);
  EXPECT_EQ(z80().iff1, 1);
}

TEST_F(Z80Core, RepeatingBlockFormTakesInterruptsBetweenIterations) {
  Load(0x0100, {0xED, 0xB0});  // LDIR
  Load(0x0038, {0xFB, 0xED, 0x4D});
  Load(0x1000, {1, 2, 3});
  z80SetPair(z80(), kZ80H, 0x1000);
  z80SetPair(z80(), kZ80D, 0x1100);
  z80SetPair(z80(), kZ80B, 3);
  Start(0x0100, 1);
  EXPECT_EQ(RunInstruction(), 23);  // prefix step + 21 cycles + 1
  EXPECT_EQ(z80().pc, 0x0100);
  z80RequestInterrupt(z80(), 0);
  z80Step(z80());
  EXPECT_EQ(StackWord(), 0x0100);
  for (int i = 0; i < 5; ++i) RunInstruction();  // wait, EI, RETI, then the last two iterations
  EXPECT_EQ(z80().pc, 0x0102);
  EXPECT_EQ(z80ReadByte(console(), 0x1102), 3);
  EXPECT_EQ(z80BC(z80()), 0);
}

TEST_F(Z80Core, LddrClearsNOnEveryIteration) {
  Load(0x0100, {0xED, 0xB8});
  z80SetPair(z80(), kZ80H, 0x1002);
  z80SetPair(z80(), kZ80D, 0x1102);
  z80SetPair(z80(), kZ80B, 3);
  Start(0x0100);
  for (uint16_t left = 2;; --left) {
    z80().main[kZ80F] |= kFlagN | kFlagH;
    RunInstruction();
    EXPECT_EQ(z80().main[kZ80F] & (kFlagN | kFlagH), 0) << left << " bytes left";
    EXPECT_EQ((z80().main[kZ80F] & kFlagPV) != 0, left != 0);
    if (left == 0) break;
  }
  EXPECT_EQ(z80().pc, 0x0102);
}

TEST_F(Z80Core, ResetRegisterResetsOnceOnTheStepAfterAOne) {
  Load(0x0100, {0x3E, 0x55, 0x00});  // LD A,0x55; NOP
  z80().ix = 0x4321;
  Start(0x0100, 2);
  z80ResetWrite(console(), 0);
  RunInstruction();
  EXPECT_EQ(z80().main[kZ80A], 0x55);
  z80Step(z80());
  z80ResetWrite(console(), 1);  // in the middle of the NOP's wait
  z80Step(z80());
  EXPECT_EQ(z80().pc, 0);
  EXPECT_EQ(z80().main[kZ80A], 0);
  EXPECT_EQ(z80().interruptMode, 0);
  EXPECT_EQ(z80().wait, 0);
  EXPECT_EQ(z80().sp, 0x1F00);  // kept
  EXPECT_EQ(z80().ix, 0x4321);
  EXPECT_EQ(z80().iff1, 1);
  z80Step(z80());
  EXPECT_EQ(z80().pc, 1);  // running again, not reset a second time
}

// Flag results the reference vectors leave to the allowance table or never reach.
TEST_F(Z80Core, FlagRules) {
  struct Case {
    const char* what;
    std::initializer_list<uint8_t> code;
    uint8_t a, f;            // before
    uint8_t wantA, wantF;    // after
  };
  const Case cases[] = {
      {"AND leaving two one bits: even parity", {0xE6, 0x03}, 0x0F, 0x00, 0x03, kFlagH | kFlagPV},
      {"AND leaving three one bits: odd parity", {0xE6, 0x07}, 0x0F, 0x00, 0x07, kFlagH},
      // Decided by the original A: the partly corrected 0x9A is not corrected again.
      {"DAA of 0x94 with H", {0x27}, 0x94, kFlagH, 0x9A, 0x80 | 0x08 | kFlagPV},
      {"DAA with a decimal carry", {0x27}, 0x9A, 0x00, 0x00, 0x40 | kFlagH | kFlagPV | kFlagC},
      {"DAA after a subtraction", {0x27}, 0x2D, kFlagN | kFlagH, 0x27, 0x20 | kFlagPV | kFlagN},
      {"SCF copies bits 5 and 3 from A", {0x37}, 0x28, 0xC4 | kFlagH | kFlagN, 0x28, 0xC4 | 0x28 | kFlagC},
      {"CCF moves the old carry into H", {0x3F}, 0x00, kFlagC | kFlagN, 0x00, kFlagH},
      {"BIT 5 of A sets bit 5 of F and keeps S and bit 3", {0xCB, 0x6F}, 0x20, 0x88 | kFlagC, 0x20,
       0x80 | 0x20 | 0x08 | kFlagH | kFlagC},
      {"BIT 7 of A, clear: S cleared, Z and P/V set", {0xCB, 0x7F}, 0x00, 0x80 | 0x28, 0x00,
       0x40 | 0x28 | kFlagH | kFlagPV},
      {"IN r,(C) reads 0xFF", {0xED, 0x78}, 0x00, kFlagC, 0xFF, 0x80 | 0x28 | kFlagPV | kFlagC},
  };
  for (const Case& c : cases) {
    SetUp();
    Load(0x0100, c.code);
    z80().main[kZ80A] = c.a;
    z80().main[kZ80F] = c.f;
    Start(0x0100);
    RunInstruction();
    EXPECT_EQ(z80().main[kZ80A], c.wantA) << c.what;
    EXPECT_EQ(z80().main[kZ80F], c.wantF) << c.what;
  }
}

TEST(Z80DecodeTables, EveryDocumentedOpcodeIsClaimedAndOnlyTheListedEdOnes) {
  const Z80DecodeTable& z80MainTable = z80DecodeTables().main;
  const Z80DecodeTable& z80CbTable = z80DecodeTables().cb;
  const Z80DecodeTable& z80EdTable = z80DecodeTables().ed;
  for (int opcode = 0; opcode < 256; ++opcode) {
    EXPECT_NE(z80MainTable.entries[opcode].desc, nullptr) << opcode;
    EXPECT_NE(z80CbTable.entries[opcode].desc, nullptr) << "CB " << opcode;
  }
  // IN r,(C) and OUT (C),r without code 6, SBC/ADC HL, LD (nn),dd and LD dd,(nn), NEG, RETN, RETI,
  // IM 0/1/2, the I and R loads, RRD, RLD and the sixteen block forms.
  const std::string claimedRows[16] = {
      "", "", "", "", "tttttttttttt.t.t", "tttt..tttttt..tt", "tttt...ttttt...t", "..tt....tttt....",
      "", "", "tttt....tttt....", "tttt....tttt....", "", "", "", ""};
  for (int opcode = 0; opcode < 256; ++opcode) {
    const std::string& row = claimedRows[opcode >> 4];
    const bool expected = !row.empty() && row[opcode & 15] == 't';
    EXPECT_EQ(z80EdTable.entries[opcode].desc != nullptr, expected) << "ED " << opcode;
  }
  EXPECT_STREQ(z80MainTable.entries[0x76].desc->identifier, "HALT");
  EXPECT_STREQ(z80CbTable.entries[0x2E].desc->identifier, "SRAm");
  EXPECT_STREQ(z80EdTable.entries[0x5E].desc->identifier, "IM");
}

TEST(Z80DecodeTables, TwoDescriptionsClaimingOneOpcodeEndStartUpWithMinusOne) {
  const test_support::ChildResult result = test_support::RunInChild([] {
    Z80OpcodeDesc list[] = {
        {"0100rrr0", "FIRST", [](Z80State&, int32_t, const uint16_t*) { return 0; }},
        {"01000110", "SECOND", [](Z80State&, int32_t, const uint16_t*) { return 0; }},
        {},
    };
    Z80DecodeTable table;
    z80BuildTable(table, list, [](Z80State&, int32_t, const uint16_t*) { return 0; });
  });
  ASSERT_TRUE(WIFEXITED(result.status));
  EXPECT_EQ(WEXITSTATUS(result.status), 255);
  EXPECT_EQ(result.output, "Z80 opcode 0x46 is claimed by both FIRST and SECOND\n");
}

}  // namespace
