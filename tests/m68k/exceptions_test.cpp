/*
 * Drives the 68000 through CpuFixture, where every vector points at a handler derived from its own
 * address. After a step, PC names the exception taken and A7 holds the six-byte frame of SR then
 * PC. Cases cover reset, TRAP, privilege violations, opcodes without a form, division by zero,
 * line A and line F, RTE, switches between supervisor and user stacks, and interrupt requests.
 * Acceptance of an interrupt depends on VDP enable bits written through its control port.
 */
#include <cstdint>
#include <vector>

#include "console/vdp/vdp.h"
#include "tests/m68k/cpu_fixture.h"

namespace {

using ExceptionsTest = CpuFixture;

TEST_F(ExceptionsTest, ResetLoadsTheStackPointerAndProgramCounterFromTheImage) {
  EXPECT_EQ(cpu.a(7), kResetStack);
  EXPECT_EQ(cpu.pc, kProgram);
  EXPECT_EQ(cpu.sr, 0x2700);
  EXPECT_EQ(cpu.pendingLevel, -1);
}

TEST_F(ExceptionsTest, TrapStacksTheOldSrAndTheNextInstruction) {
  cpu.sr = 0x2713;
  // TRAP #3 uses vector 0x80 + 3 * 4 = 0x8C and stacks the address after itself.
  EXPECT_EQ(Run({0x4E43}), 1u);  // TRAP #3
  EXPECT_EQ(cpu.pc, HandlerFor(0x8C));
  EXPECT_EQ(cpu.a(7), kResetStack - 6);
  EXPECT_EQ(StackedSr(), 0x2713);
  EXPECT_EQ(StackedPc(), kProgram + 2);
}

TEST_F(ExceptionsTest, ExceptionFromUserModeSwitchesToTheSupervisorStack) {
  EnterUserMode(0xFF7000);
  cpu.sr = 0x8004;  // trace is kept, as is the mask
  Run({0x4E40});
  // Taking the exception adds S (0x2000) to 0x8004. The user A7 moves to savedUsp and A7 becomes
  // the supervisor stack kept by EnterUserMode.
  EXPECT_EQ(cpu.sr, 0xA004);
  EXPECT_EQ(cpu.savedUsp, 0xFF7000u);
  EXPECT_EQ(cpu.a(7), kResetStack - 6);
  EXPECT_EQ(StackedSr(), 0x8004);
}

TEST_F(ExceptionsTest, MoveToSrClearingSupervisorSwitchesToTheUserStack) {
  cpu.savedUsp = 0xFF6000;
  // Clearing S loads A7 from savedUsp and stores the old supervisor A7 in savedSsp.
  Run({0x46FC, 0x0700});  // MOVE #$0700,SR
  EXPECT_EQ(cpu.sr, 0x0700);
  EXPECT_EQ(cpu.a(7), 0xFF6000u);
  EXPECT_EQ(cpu.savedSsp, kResetStack);
}

TEST_F(ExceptionsTest, PrivilegedFormsInUserModeStackTheirOwnAddress) {
  const std::vector<std::vector<uint16_t>> privileged = {
      {0x4E72, 0x2700},  // STOP
      {0x46C0},          // MOVE D0,SR
      {0x027C, 0xFFFF},  // ANDI #,SR
      {0x007C, 0x0000},  // ORI #,SR
      {0x0A7C, 0x0000},  // EORI #,SR
      {0x4E73},          // RTE
      {0x4E60},          // MOVE A0,USP
      {0x4E70},          // RESET
  };
  for (const auto& code : privileged) {
    SCOPED_TRACE(testing::Message() << std::hex << "opcode 0x" << code[0]);
    // SetUp runs again because the previous case left the CPU in a handler on the supervisor
    // stack. Vector 0x20 stacks the faulting instruction's own address, unlike TRAP.
    SetUp();
    EnterUserMode(0xFF7000);
    EXPECT_EQ(Run(code), 1u);
    EXPECT_EQ(cpu.pc, HandlerFor(0x20));
    EXPECT_EQ(StackedPc(), kProgram);
    EXPECT_EQ(cpu.savedUsp, 0xFF7000u);
  }
}

TEST_F(ExceptionsTest, OpcodeWithoutAFormTakesTheIllegalInstructionException) {
  // 0x4AFC decodes to no form, so it takes vector 0x10.
  EXPECT_EQ(Run({0x4AFC}), 1u);
  EXPECT_EQ(cpu.pc, HandlerFor(0x10));
  EXPECT_EQ(StackedPc(), kProgram);
}

TEST_F(ExceptionsTest, DivisionByZeroStacksTheNextInstructionAndCostsNothing) {
  cpu.sr = 0x2701;
  // Vector 0x14. The stacked PC lies past the extension word, at kProgram + 4.
  EXPECT_EQ(Run({0x80FC, 0x0000}), 0u);  // DIVU #0,D0
  EXPECT_EQ(cpu.pc, HandlerFor(0x14));
  EXPECT_EQ(StackedPc(), kProgram + 4);
  EXPECT_EQ(StackedSr(), 0x2700) << "C is cleared before the exception";
}

TEST_F(ExceptionsTest, LineAAndLineFChangeNothingButPc) {
  // Line A and line F opcodes here only step PC by one word: no frame is pushed and SR is
  // unchanged.
  for (uint16_t opcode : {0xA000, 0xF123}) {
    SetUp();
    const M68kState before = cpu;
    EXPECT_EQ(Run({opcode}), 1u);
    EXPECT_EQ(cpu.pc, kProgram + 2);
    EXPECT_EQ(cpu.sr, before.sr);
    EXPECT_EQ(cpu.a(7), before.a(7));
  }
}

TEST_F(ExceptionsTest, RteRestoresSrThenPcAndSwitchesStacks) {
  cpu.savedUsp = 0xFF6000;
  // A hand-built frame whose SR 0x0015 has S clear, so after popping it RTE switches A7 to
  // savedUsp.
  cpu.a(7) -= 6;
  m68kWriteWord(console, cpu.a(7), 0x0015);
  m68kWriteLong(console, cpu.a(7) + 2, 0xFF1234);
  Run({0x4E73});
  EXPECT_EQ(cpu.sr, 0x0015);
  EXPECT_EQ(cpu.pc, 0xFF1234u);
  EXPECT_EQ(cpu.a(7), 0xFF6000u);
  EXPECT_EQ(cpu.savedSsp, kResetStack);
}

// Without the VDP enabling them, no interrupt is taken; a pending level 6 stays and keeps level 4
// out.
TEST_F(ExceptionsTest, DisabledVerticalInterruptStaysPendingAndBlocksLevelFour) {
  // Register 1 bit 0x20 and register 0 bit 0x10 are the enables that InterruptTest sets.
  if ((vdpRegister(console, 1) & 0x20) != 0 || (vdpRegister(console, 0) & 0x10) != 0) {
    GTEST_SKIP() << "interrupts enabled at start";
  }
  // Mask 0 would accept either level, so a level still pending shows the VDP holding it back.
  cpu.sr = 0x2000;
  m68kRequestInterrupt(console, 6);
  m68kRequestInterrupt(console, 4);
  EXPECT_EQ(cpu.pendingLevel, 6);
  Place(kProgram, {kNop, kNop});
  m68kStep(console);
  m68kStep(console);
  EXPECT_EQ(cpu.pc, kProgram + 4);
  EXPECT_EQ(cpu.pendingLevel, 6);
}

TEST_F(ExceptionsTest, RequestsKeepTheHigherLevel) {
  m68kRequestInterrupt(console, 4);
  EXPECT_EQ(cpu.pendingLevel, 4);
  m68kRequestInterrupt(console, 6);
  m68kRequestInterrupt(console, 4);
  EXPECT_EQ(cpu.pendingLevel, 6);
}

// Acceptance needs the VDP's interrupt enables, set through its control port.
class InterruptTest : public CpuFixture {
 protected:
  void SetUp() override {
    CpuFixture::SetUp();
    // The high byte selects the register and the low byte is its value: 0x80 writes 0x14 to
    // register 0 and 0x81 writes 0x64 to register 1.
    m68kWriteWord(console, 0xC00004, 0x8014);  // register 0: horizontal interrupts on
    m68kWriteWord(console, 0xC00004, 0x8164);  // register 1: display and vertical interrupts on
    if ((vdpRegister(console, 1) & 0x20) == 0 || (vdpRegister(console, 0) & 0x10) == 0) {
      GTEST_SKIP() << "needs the VDP's register file";
    }
    Place(kProgram, {kNop, kNop});
  }
};

TEST_F(InterruptTest, AcceptanceFollowsTheMask) {
  const struct {
    uint16_t sr;
    int32_t level;
    uint32_t vector;  // 0: not taken
  } cases[] = {
      {0x2500, 6, 0x78}, {0x2500, 4, 0}, {0x2600, 6, 0}, {0x2300, 4, 0x70}, {0x2400, 4, 0}, {0x2000, 6, 0x78},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "SR 0x" << c.sr << ", level " << c.level);
    SetUp();
    cpu.sr = c.sr;
    m68kRequestInterrupt(console, c.level);
    // One step both accepts the interrupt and runs the handler's first NOP, so the cost is 1 and
    // PC is handler + 2.
    EXPECT_EQ(m68kStep(console), 1u) << "acceptance itself costs nothing";
    if (c.vector == 0) {
      EXPECT_EQ(cpu.pc, kProgram + 2);
      EXPECT_EQ(cpu.pendingLevel, c.level);
      continue;
    }
    EXPECT_EQ(cpu.pc, HandlerFor(c.vector) + 2) << "the handler's first instruction ran";
    // The new SR keeps S, clears trace and sets the mask to the level taken: level 6 gives 0x2600.
    EXPECT_EQ(cpu.sr, 0x2000 | c.level << 8);
    EXPECT_EQ(cpu.pendingLevel, -1);
    EXPECT_EQ(StackedPc(), kProgram);
    EXPECT_EQ(StackedSr(), c.sr);
  }
}

}  // namespace
