/*
 * Declares the instruction handlers that the decode table stores and m68kStep calls. The values in
 * each handler's fields are the letter runs of its instruction_list pattern, taken left to right.
 */
#pragma once

#include <cstdint>

// Only the name is needed, because every handler takes the Console by reference.
struct Console;

// One handler per instruction form; each reads its operand fields from the CPU's fields and returns
// the form's cost in core cycles.

// System control and stack
uint32_t m68kOpStop(Console& c);
uint32_t m68kOpMoveToSr(Console& c);
uint32_t m68kOpAndiToSr(Console& c);
uint32_t m68kOpRte(Console& c);
uint32_t m68kOpOriToSr(Console& c);
// fields[0] is the m bit and fields[1] the register number.
uint32_t m68kOpMoveUsp(Console& c);
uint32_t m68kOpEoriToSr(Console& c);
uint32_t m68kOpReset(Console& c);
uint32_t m68kOpTrapv(Console& c);
uint32_t m68kOpRtr(Console& c);
uint32_t m68kOpOriToCcr(Console& c);
uint32_t m68kOpAndiToCcr(Console& c);
uint32_t m68kOpMoveFromSr(Console& c);
// fields[0] holds the opcode's low four bits, 0 to 15.
uint32_t m68kOpTrap(Console& c);
uint32_t m68kOpMoveToCcr(Console& c);
uint32_t m68kOpEoriToCcr(Console& c);
uint32_t m68kOpNop(Console& c);
uint32_t m68kOpUnlk(Console& c);
uint32_t m68kOpLink(Console& c);
uint32_t m68kOpPea(Console& c);
uint32_t m68kOpRts(Console& c);
// This handler serves both line A and line F, and fields[0] holds the low 12 bits, so only the
// opcode's top nibble tells the two apart.
uint32_t m68kOpUnassignedLine(Console& c);
// Every opcode that no description claims runs this handler, with all four fields zero.
uint32_t m68kOpIllegal(Console& c);

// Program flow
uint32_t m68kOpScc(Console& c);
uint32_t m68kOpJsr(Console& c);
uint32_t m68kOpBsr(Console& c);
uint32_t m68kOpJmp(Console& c);
uint32_t m68kOpBra(Console& c);
uint32_t m68kOpDbcc(Console& c);
// fields[0] is the condition, 2 to 15, and fields[1] is the displacement byte as an unsigned value
// from 0 to 255.
uint32_t m68kOpBcc(Console& c);

// Data movement
uint32_t m68kOpMovepLongToRegister(Console& c);
uint32_t m68kOpMovepWordToRegister(Console& c);
uint32_t m68kOpMovepLongToMemory(Console& c);
uint32_t m68kOpMovepWordToMemory(Console& c);
// fields[1] is the five-bit mode (0x08, 0x09 or 0x11), which lies between the register numbers in
// fields[0] and fields[2].
uint32_t m68kOpExg(Console& c);
uint32_t m68kOpMovemToMemory(Console& c);
uint32_t m68kOpMovemToRegisters(Console& c);
uint32_t m68kOpSwap(Console& c);
// fields[1] is the data byte as an unsigned value from 0 to 255.
uint32_t m68kOpMoveq(Console& c);
uint32_t m68kOpMovea(Console& c);
// fields[0] is the size (1, 3 or 2), fields[1] is the destination with its register bits first,
// and fields[2] is the source with its mode bits first.
uint32_t m68kOpMove(Console& c);
uint32_t m68kOpLea(Console& c);

// Integer arithmetic
uint32_t m68kOpNegx(Console& c);
uint32_t m68kOpSubx(Console& c);
uint32_t m68kOpDivs(Console& c);
uint32_t m68kOpAddx(Console& c);
uint32_t m68kOpDivu(Console& c);
uint32_t m68kOpAddToMemory(Console& c);
uint32_t m68kOpCmpm(Console& c);
uint32_t m68kOpNeg(Console& c);
uint32_t m68kOpMuls(Console& c);
// fields[0] is 2 or 3.
uint32_t m68kOpExt(Console& c);
uint32_t m68kOpAddi(Console& c);
uint32_t m68kOpMulu(Console& c);
uint32_t m68kOpSubToMemory(Console& c);
uint32_t m68kOpClr(Console& c);
// fields[0] is the three-bit data field, 0 to 7, as encoded.
uint32_t m68kOpAddq(Console& c);
uint32_t m68kOpSubi(Console& c);
uint32_t m68kOpSubToRegister(Console& c);
uint32_t m68kOpTst(Console& c);
// fields[1] is the one-bit m field at bit 8, kept separate from the register in fields[0].
uint32_t m68kOpAdda(Console& c);
uint32_t m68kOpSuba(Console& c);
uint32_t m68kOpAddToRegister(Console& c);
uint32_t m68kOpCmpi(Console& c);
uint32_t m68kOpCmp(Console& c);
uint32_t m68kOpCmpa(Console& c);
uint32_t m68kOpSubq(Console& c);

// Logical
uint32_t m68kOpEori(Console& c);
uint32_t m68kOpEor(Console& c);
uint32_t m68kOpOri(Console& c);
uint32_t m68kOpAndi(Console& c);
uint32_t m68kOpNot(Console& c);
uint32_t m68kOpAndToMemory(Console& c);
uint32_t m68kOpOrToRegister(Console& c);
uint32_t m68kOpAndToRegister(Console& c);
uint32_t m68kOpOrToMemory(Console& c);

// Shifts and rotates: register forms, then the word-in-memory forms
uint32_t m68kOpAsrRegister(Console& c);
// Like each register shift and rotate form, this handler gets the ccc bits in fields[0], the size
// in fields[1], the m bit in fields[2] and the rrr register in fields[3].
uint32_t m68kOpAslRegister(Console& c);
uint32_t m68kOpLsrRegister(Console& c);
uint32_t m68kOpLslRegister(Console& c);
uint32_t m68kOpRoxrRegister(Console& c);
uint32_t m68kOpRoxlRegister(Console& c);
uint32_t m68kOpRorRegister(Console& c);
uint32_t m68kOpRolRegister(Console& c);
// The memory shift and rotate forms get only the effective-address field, in fields[0].
uint32_t m68kOpAsrMemory(Console& c);
uint32_t m68kOpAslMemory(Console& c);
uint32_t m68kOpLsrMemory(Console& c);
uint32_t m68kOpLslMemory(Console& c);
uint32_t m68kOpRoxrMemory(Console& c);
uint32_t m68kOpRoxlMemory(Console& c);
uint32_t m68kOpRorMemory(Console& c);
uint32_t m68kOpRolMemory(Console& c);

// Bit manipulation and BCD
uint32_t m68kOpBchgImmediate(Console& c);
uint32_t m68kOpBchgRegister(Console& c);
uint32_t m68kOpBclrRegister(Console& c);
uint32_t m68kOpBsetImmediate(Console& c);
uint32_t m68kOpBsetRegister(Console& c);
uint32_t m68kOpBclrImmediate(Console& c);
uint32_t m68kOpBtstRegister(Console& c);
uint32_t m68kOpBtstImmediate(Console& c);
uint32_t m68kOpSbcdMemory(Console& c);
uint32_t m68kOpAbcdMemory(Console& c);
// fields[0] and fields[1] are the register numbers from bits 11-9 and bits 2-0.
uint32_t m68kOpAbcdRegister(Console& c);
uint32_t m68kOpSbcdRegister(Console& c);
