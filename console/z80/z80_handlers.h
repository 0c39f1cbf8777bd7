/*
 * Declares every instruction handler with the Z80Handler signature, grouped by the file that
 * defines it, so the description lists can name them. A handler receives the prefix stage and the
 * operand fields that the decode table split from its opcode, carries out the instruction on the
 * state, and sets the wait counter through z80Done. Templated families take their variant as a
 * parameter and are defined in their own files, so a new variant needs its explicit instantiation
 * added there before a list can name it.
 */
#pragma once

#include <cstdint>

// The instruction handlers that the description lists name. Each performs its whole instruction,
// charges its cycles to the wait counter and returns 0; the prefixes return the next stage.
// Families that differ only in the operation are templates instantiated in their own files.

// The prefixes (z80_step.cpp).
int32_t z80PrefixCB(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80PrefixDD(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80PrefixED(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80PrefixFD(Z80State& z, int32_t stage, const uint16_t* operands);

// 8-bit arithmetic and logic (z80_alu.cpp), in the order of the opcode's operation field.
enum Z80AluOp : int32_t { kZ80Add, kZ80Adc, kZ80Sub, kZ80Sbc, kZ80And, kZ80Xor, kZ80Or, kZ80Cp };
template <Z80AluOp op> int32_t z80OpAluRegister(Z80State& z, int32_t stage, const uint16_t* operands);
template <Z80AluOp op> int32_t z80OpAluMemory(Z80State& z, int32_t stage, const uint16_t* operands);
template <Z80AluOp op> int32_t z80OpAluImmediate(Z80State& z, int32_t stage, const uint16_t* operands);
template <int32_t delta> int32_t z80OpIncDecRegister(Z80State& z, int32_t stage, const uint16_t* operands);
template <int32_t delta> int32_t z80OpIncDecMemory(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpDAA(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpCPL(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpSCF(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpCCF(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpNEG(Z80State& z, int32_t stage, const uint16_t* operands);
// 16-bit arithmetic (z80_alu.cpp).
int32_t z80OpADDHL(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpADCHL(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpSBCHL(Z80State& z, int32_t stage, const uint16_t* operands);
template <int32_t delta> int32_t z80OpIncDecPair(Z80State& z, int32_t stage, const uint16_t* operands);

// Loads and exchanges (z80_load.cpp).
int32_t z80OpLDrr(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpLDn(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpLDr_HL(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpLDHL_r(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpLDHLn(Z80State& z, int32_t stage, const uint16_t* operands);
// pairHigh is the high-byte index of the main pair holding the address; z80_load.cpp instantiates
// kZ80B and kZ80D, the (BC) and (DE) forms.
template <int32_t pairHigh> int32_t z80OpLDA_pair(Z80State& z, int32_t stage, const uint16_t* operands);
template <int32_t pairHigh> int32_t z80OpLDpair_A(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpLDA_nn(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpLDnn_A(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpLDRP(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpLDHL_nn(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpLDnn_HL(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpLDdd_nn(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpLDnn_dd(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpLDSPHL(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpPUSHRP(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpPOPRP(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpEXDE_HL(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpEXAF(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpEXX(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpEXSPHL(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpLDIA(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpLDRA(Z80State& z, int32_t stage, const uint16_t* operands);
// refresh true reads R, the low byte of ir; false reads I, the high byte.
template <bool refresh> int32_t z80OpLDA_IR(Z80State& z, int32_t stage, const uint16_t* operands);

// Jumps, calls, returns and CPU control (z80_control.cpp).
int32_t z80OpNOP(Z80State& z, int32_t stage, const uint16_t* operands);
// Raises the stopped flag and charges 4 cycles.
int32_t z80OpHALT(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpDI(Z80State& z, int32_t stage, const uint16_t* operands);
// Sets a countdown of two rather than the flip-flops themselves.
int32_t z80OpEI(Z80State& z, int32_t stage, const uint16_t* operands);
// The operand maps 0 to mode 0, 2 to mode 1 and 3 to mode 2; 1 also gives mode 0.
int32_t z80OpIM(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpJP(Z80State& z, int32_t stage, const uint16_t* operands);
// The target word is fetched before the test, so a failed condition still leaves PC past it, at 10
// cycles either way.
int32_t z80OpJPcc(Z80State& z, int32_t stage, const uint16_t* operands);
// Charges 4 cycles, or 8 when an index register replaced HL.
int32_t z80OpJPHL(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpJR(Z80State& z, int32_t stage, const uint16_t* operands);
// Not taken, it skips the displacement byte and charges 7 cycles instead of 12.
int32_t z80OpJRcc(Z80State& z, int32_t stage, const uint16_t* operands);
// B wraps from 0 to 0xFF, so B of 0 loops 256 times.
int32_t z80OpDJNZ(Z80State& z, int32_t stage, const uint16_t* operands);
// Pushes the address after the operand, then jumps.
int32_t z80OpCALL(Z80State& z, int32_t stage, const uint16_t* operands);
// Not taken, it skips the two address bytes for 10 cycles; taken, it defers to z80OpCALL.
int32_t z80OpCALLcc(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpRET(Z80State& z, int32_t stage, const uint16_t* operands);
// 5 cycles when not taken, 11 when taken.
int32_t z80OpRETcc(Z80State& z, int32_t stage, const uint16_t* operands);
// Restores IFF1 from IFF2 after popping PC.
int32_t z80OpRETN(Z80State& z, int32_t stage, const uint16_t* operands);
// The operand times 8 is the target: 7 gives 0x38.
int32_t z80OpRST(Z80State& z, int32_t stage, const uint16_t* operands);

// Rotates, shifts and bit operations (z80_bits.cpp), the shifts in the order of the CB opcode's
// operation field.
enum Z80ShiftOp : int32_t { kZ80Rlc, kZ80Rrc, kZ80Rl, kZ80Rr, kZ80Sla, kZ80Sra, kZ80Sll, kZ80Srl };
template <Z80ShiftOp op> int32_t z80OpRotateA(Z80State& z, int32_t stage, const uint16_t* operands);
template <Z80ShiftOp op> int32_t z80OpShiftRegister(Z80State& z, int32_t stage, const uint16_t* operands);
template <Z80ShiftOp op> int32_t z80OpShiftMemory(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpBIT(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpBITm(Z80State& z, int32_t stage, const uint16_t* operands);
template <bool set> int32_t z80OpSetResRegister(Z80State& z, int32_t stage, const uint16_t* operands);
template <bool set> int32_t z80OpSetResMemory(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpRLD(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpRRD(Z80State& z, int32_t stage, const uint16_t* operands);

// Block transfers, searches and I/O (z80_block.cpp); step +1 for the incrementing forms, -1
// for the decrementing ones.
template <int32_t step, bool repeat> int32_t z80OpLoadBlock(Z80State& z, int32_t stage, const uint16_t* operands);
template <int32_t step, bool repeat> int32_t z80OpCompareBlock(Z80State& z, int32_t stage, const uint16_t* operands);
template <int32_t step, bool repeat> int32_t z80OpInBlock(Z80State& z, int32_t stage, const uint16_t* operands);
template <int32_t step, bool repeat> int32_t z80OpOutBlock(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpINA_n(Z80State& z, int32_t stage, const uint16_t* operands);
// Consumes the port byte only.
int32_t z80OpOUTn_A(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpINr_C(Z80State& z, int32_t stage, const uint16_t* operands);
int32_t z80OpOUTC_r(Z80State& z, int32_t stage, const uint16_t* operands);
