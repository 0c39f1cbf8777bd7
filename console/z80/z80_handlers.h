#pragma once

#include <cstdint>

// The instruction handlers that the description lists name. Each performs its whole instruction,
// charges its cycles to the wait counter and returns 0; the prefixes return the next stage.
// Families that differ only in the operation are templates instantiated in their own files.

// The prefixes (z80_step.cpp).
int32_t z80PrefixCB(int32_t stage, const uint16_t* operands);
int32_t z80PrefixDD(int32_t stage, const uint16_t* operands);
int32_t z80PrefixED(int32_t stage, const uint16_t* operands);
int32_t z80PrefixFD(int32_t stage, const uint16_t* operands);

// 8-bit arithmetic and logic (z80_alu.cpp), in the order of the opcode's operation field.
enum Z80AluOp : int32_t { kZ80Add, kZ80Adc, kZ80Sub, kZ80Sbc, kZ80And, kZ80Xor, kZ80Or, kZ80Cp };
template <Z80AluOp op> int32_t z80OpAluRegister(int32_t stage, const uint16_t* operands);
template <Z80AluOp op> int32_t z80OpAluMemory(int32_t stage, const uint16_t* operands);
template <Z80AluOp op> int32_t z80OpAluImmediate(int32_t stage, const uint16_t* operands);
template <int32_t delta> int32_t z80OpIncDecRegister(int32_t stage, const uint16_t* operands);
template <int32_t delta> int32_t z80OpIncDecMemory(int32_t stage, const uint16_t* operands);
int32_t z80OpDAA(int32_t stage, const uint16_t* operands);
int32_t z80OpCPL(int32_t stage, const uint16_t* operands);
int32_t z80OpSCF(int32_t stage, const uint16_t* operands);
int32_t z80OpCCF(int32_t stage, const uint16_t* operands);
int32_t z80OpNEG(int32_t stage, const uint16_t* operands);
// 16-bit arithmetic (z80_alu.cpp).
int32_t z80OpADDHL(int32_t stage, const uint16_t* operands);
int32_t z80OpADCHL(int32_t stage, const uint16_t* operands);
int32_t z80OpSBCHL(int32_t stage, const uint16_t* operands);
template <int32_t delta> int32_t z80OpIncDecPair(int32_t stage, const uint16_t* operands);

// Loads and exchanges (z80_load.cpp).
int32_t z80OpLDrr(int32_t stage, const uint16_t* operands);
int32_t z80OpLDn(int32_t stage, const uint16_t* operands);
int32_t z80OpLDr_HL(int32_t stage, const uint16_t* operands);
int32_t z80OpLDHL_r(int32_t stage, const uint16_t* operands);
int32_t z80OpLDHLn(int32_t stage, const uint16_t* operands);
template <int32_t pairHigh> int32_t z80OpLDA_pair(int32_t stage, const uint16_t* operands);
template <int32_t pairHigh> int32_t z80OpLDpair_A(int32_t stage, const uint16_t* operands);
int32_t z80OpLDA_nn(int32_t stage, const uint16_t* operands);
int32_t z80OpLDnn_A(int32_t stage, const uint16_t* operands);
int32_t z80OpLDRP(int32_t stage, const uint16_t* operands);
int32_t z80OpLDHL_nn(int32_t stage, const uint16_t* operands);
int32_t z80OpLDnn_HL(int32_t stage, const uint16_t* operands);
int32_t z80OpLDdd_nn(int32_t stage, const uint16_t* operands);
int32_t z80OpLDnn_dd(int32_t stage, const uint16_t* operands);
int32_t z80OpLDSPHL(int32_t stage, const uint16_t* operands);
int32_t z80OpPUSHRP(int32_t stage, const uint16_t* operands);
int32_t z80OpPOPRP(int32_t stage, const uint16_t* operands);
int32_t z80OpEXDE_HL(int32_t stage, const uint16_t* operands);
int32_t z80OpEXAF(int32_t stage, const uint16_t* operands);
int32_t z80OpEXX(int32_t stage, const uint16_t* operands);
int32_t z80OpEXSPHL(int32_t stage, const uint16_t* operands);
int32_t z80OpLDIA(int32_t stage, const uint16_t* operands);
int32_t z80OpLDRA(int32_t stage, const uint16_t* operands);
template <bool refresh> int32_t z80OpLDA_IR(int32_t stage, const uint16_t* operands);

// Jumps, calls, returns and CPU control (z80_control.cpp).
int32_t z80OpNOP(int32_t stage, const uint16_t* operands);
int32_t z80OpHALT(int32_t stage, const uint16_t* operands);
int32_t z80OpDI(int32_t stage, const uint16_t* operands);
int32_t z80OpEI(int32_t stage, const uint16_t* operands);
int32_t z80OpIM(int32_t stage, const uint16_t* operands);
int32_t z80OpJP(int32_t stage, const uint16_t* operands);
int32_t z80OpJPcc(int32_t stage, const uint16_t* operands);
int32_t z80OpJPHL(int32_t stage, const uint16_t* operands);
int32_t z80OpJR(int32_t stage, const uint16_t* operands);
int32_t z80OpJRcc(int32_t stage, const uint16_t* operands);
int32_t z80OpDJNZ(int32_t stage, const uint16_t* operands);
int32_t z80OpCALL(int32_t stage, const uint16_t* operands);
int32_t z80OpCALLcc(int32_t stage, const uint16_t* operands);
int32_t z80OpRET(int32_t stage, const uint16_t* operands);
int32_t z80OpRETcc(int32_t stage, const uint16_t* operands);
int32_t z80OpRETN(int32_t stage, const uint16_t* operands);
int32_t z80OpRST(int32_t stage, const uint16_t* operands);

// Rotates, shifts and bit operations (z80_bits.cpp), the shifts in the order of the CB opcode's
// operation field.
enum Z80ShiftOp : int32_t { kZ80Rlc, kZ80Rrc, kZ80Rl, kZ80Rr, kZ80Sla, kZ80Sra, kZ80Sll, kZ80Srl };
template <Z80ShiftOp op> int32_t z80OpRotateA(int32_t stage, const uint16_t* operands);
template <Z80ShiftOp op> int32_t z80OpShiftRegister(int32_t stage, const uint16_t* operands);
template <Z80ShiftOp op> int32_t z80OpShiftMemory(int32_t stage, const uint16_t* operands);
int32_t z80OpBIT(int32_t stage, const uint16_t* operands);
int32_t z80OpBITm(int32_t stage, const uint16_t* operands);
template <bool set> int32_t z80OpSetResRegister(int32_t stage, const uint16_t* operands);
template <bool set> int32_t z80OpSetResMemory(int32_t stage, const uint16_t* operands);
int32_t z80OpRLD(int32_t stage, const uint16_t* operands);
int32_t z80OpRRD(int32_t stage, const uint16_t* operands);

// Block transfers, searches and I/O (z80_block.cpp); step +1 for the incrementing forms, -1
// for the decrementing ones.
template <int32_t step, bool repeat> int32_t z80OpLoadBlock(int32_t stage, const uint16_t* operands);
template <int32_t step, bool repeat> int32_t z80OpCompareBlock(int32_t stage, const uint16_t* operands);
template <int32_t step, bool repeat> int32_t z80OpInBlock(int32_t stage, const uint16_t* operands);
template <int32_t step, bool repeat> int32_t z80OpOutBlock(int32_t stage, const uint16_t* operands);
int32_t z80OpINA_n(int32_t stage, const uint16_t* operands);
int32_t z80OpOUTn_A(int32_t stage, const uint16_t* operands);
int32_t z80OpINr_C(int32_t stage, const uint16_t* operands);
int32_t z80OpOUTC_r(int32_t stage, const uint16_t* operands);
