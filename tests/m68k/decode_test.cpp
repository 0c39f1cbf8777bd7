#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/m68k/handlers.h"
#include "console/m68k/instruction_list.h"
#include "console/m68k/m68k.h"
#include "tests/support/child_process.h"

namespace {

TEST(DecodeTest, OpcodesMapToTheirForms) {
  const struct {
    uint16_t opcode;
    const char* mnemonic;  // null: no form
    uint8_t index;
  } cases[] = {
      {0x4E71, "NOP", 53},
      {0x4E75, "RTS", 88},
      {0x4E72, "STOP", 0},
      {0x9101, "SUBX", 30},
      {0x40C0, "MOVE from SR", 41},
      {0x41D0, "LEA", 113},
      {0x4AFC, nullptr, 0},  // TST's pattern, but a size and a mode its lists exclude
      {0x1008, nullptr, 0},  // MOVE.B A0,D0
      {0x3008, "MOVE", 112},  // MOVE.W A0,D0
      {0x2040, "MOVEA", 106},
      {0x5208, nullptr, 0},  // ADDQ.B #1,A0
      {0x5248, "ADDQ", 86},
      {0xD008, nullptr, 0},  // ADD.B A0,D0
      {0xB248, "CMP", 108},  // CMP.W A0,D1
      {0x6000, "BRA", 104},
      {0x6100, "BSR", 89},
      {0x6700, "Bcc", 110},
      {0x4190, nullptr, 0},  // CHK
      {0x4AD0, nullptr, 0},  // TAS
      {0x4800, nullptr, 0},  // NBCD
      {0xD109, nullptr, 0},  // ADDX -(A1),-(A0)
      {0x4E7A, nullptr, 0},  // a later CPU's MOVEC
      {0xA000, "line A", 9},
      {0xFFFF, "line F", 8},
      {0x4E40, "TRAP", 44},
      {0xC340, "EXG", 83},
      {0xC188, "EXG", 83},
      {0xC180, nullptr, 0},  // EXG mode 10000 names no register pair
  };
  for (const auto& c : cases) {
    const M68kDecodeEntry& entry = m68kDecode(c.opcode);
    SCOPED_TRACE(testing::Message() << std::hex << "opcode 0x" << c.opcode);
    if (c.mnemonic == nullptr) {
      EXPECT_EQ(entry.description, nullptr);
      EXPECT_EQ(entry.index, 0);
      EXPECT_EQ(entry.handler, m68kOpIllegal);
    } else {
      ASSERT_NE(entry.description, nullptr);
      EXPECT_STREQ(entry.description->mnemonic, c.mnemonic);
      EXPECT_EQ(entry.index, c.index);
    }
  }
}

TEST(DecodeTest, FieldsAreExtractedInPatternOrder) {
  // MOVE.L D1,(A2): size, destination with its register bits first, source.
  const M68kDecodeEntry& move = m68kDecode(0x2481);
  EXPECT_EQ(move.fields[0], 2);
  EXPECT_EQ(move.fields[1], 0b010010);
  EXPECT_EQ(move.fields[2], 0b000001);
  EXPECT_EQ(move.fields[3], 0);
  // LSR.W D3,D5: count register, size, register-count flag, data register.
  const M68kDecodeEntry& shift = m68kDecode(0xE66D);
  EXPECT_EQ(shift.fields[0], 3);
  EXPECT_EQ(shift.fields[1], 1);
  EXPECT_EQ(shift.fields[2], 1);
  EXPECT_EQ(shift.fields[3], 5);
}

TEST(DecodeBuildTest, TwoFormsClaimingOneOpcodeStopStartUp) {
  static constexpr const char* kNopOnly[] = {"01110001"};
  static const M68kDescription kClashing[] = {
      {1, "0100111001110001", {}, m68kOpNop, "NOP"},
      {2, "01001110aaaaaaaa", {{kNopOnly, 1}}, m68kOpNop, "WIDE"},
  };
  const test_support::ChildResult child = test_support::RunInChild([] {
    std::vector<M68kDecodeEntry> table(kM68kOpcodes);
    m68kBuildDecodeTable(kClashing, 2, table.data());
  });
  EXPECT_TRUE(test_support::EndedInFailure(child.status));
  EXPECT_NE(child.output.find("m68kBuildDecodeTable() - Opcode 0x4E71 is claimed by NOP and WIDE"), std::string::npos)
      << child.output;
}

}  // namespace
