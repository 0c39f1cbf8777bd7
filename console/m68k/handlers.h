#pragma once

#include <cstdint>

// One handler per instruction form; each reads its operand fields from m68kCpu.fields and returns
// the form's cost in core cycles.

// System control and stack
uint32_t m68kOpStop();
uint32_t m68kOpMoveToSr();
uint32_t m68kOpAndiToSr();
uint32_t m68kOpRte();
uint32_t m68kOpOriToSr();
uint32_t m68kOpMoveUsp();
uint32_t m68kOpEoriToSr();
uint32_t m68kOpReset();
uint32_t m68kOpTrapv();
uint32_t m68kOpRtr();
uint32_t m68kOpOriToCcr();
uint32_t m68kOpAndiToCcr();
uint32_t m68kOpMoveFromSr();
uint32_t m68kOpTrap();
uint32_t m68kOpMoveToCcr();
uint32_t m68kOpEoriToCcr();
uint32_t m68kOpNop();
uint32_t m68kOpUnlk();
uint32_t m68kOpLink();
uint32_t m68kOpPea();
uint32_t m68kOpRts();
uint32_t m68kOpUnassignedLine();
uint32_t m68kOpIllegal();

// Program flow
uint32_t m68kOpScc();
uint32_t m68kOpJsr();
uint32_t m68kOpBsr();
uint32_t m68kOpJmp();
uint32_t m68kOpBra();
uint32_t m68kOpDbcc();
uint32_t m68kOpBcc();

// Data movement
uint32_t m68kOpMovepLongToRegister();
uint32_t m68kOpMovepWordToRegister();
uint32_t m68kOpMovepLongToMemory();
uint32_t m68kOpMovepWordToMemory();
uint32_t m68kOpExg();
uint32_t m68kOpMovemToMemory();
uint32_t m68kOpMovemToRegisters();
uint32_t m68kOpSwap();
uint32_t m68kOpMoveq();
uint32_t m68kOpMovea();
uint32_t m68kOpMove();
uint32_t m68kOpLea();

// Integer arithmetic
uint32_t m68kOpNegx();
uint32_t m68kOpSubx();
uint32_t m68kOpDivs();
uint32_t m68kOpAddx();
uint32_t m68kOpDivu();
uint32_t m68kOpAddToMemory();
uint32_t m68kOpCmpm();
uint32_t m68kOpNeg();
uint32_t m68kOpMuls();
uint32_t m68kOpExt();
uint32_t m68kOpAddi();
uint32_t m68kOpMulu();
uint32_t m68kOpSubToMemory();
uint32_t m68kOpClr();
uint32_t m68kOpAddq();
uint32_t m68kOpSubi();
uint32_t m68kOpSubToRegister();
uint32_t m68kOpTst();
uint32_t m68kOpAdda();
uint32_t m68kOpSuba();
uint32_t m68kOpAddToRegister();
uint32_t m68kOpCmpi();
uint32_t m68kOpCmp();
uint32_t m68kOpCmpa();
uint32_t m68kOpSubq();

// Logical
uint32_t m68kOpEori();
uint32_t m68kOpEor();
uint32_t m68kOpOri();
uint32_t m68kOpAndi();
uint32_t m68kOpNot();
uint32_t m68kOpAndToMemory();
uint32_t m68kOpOrToRegister();
uint32_t m68kOpAndToRegister();
uint32_t m68kOpOrToMemory();

// Shifts and rotates: register forms, then the word-in-memory forms
uint32_t m68kOpAsrRegister();
uint32_t m68kOpAslRegister();
uint32_t m68kOpLsrRegister();
uint32_t m68kOpLslRegister();
uint32_t m68kOpRoxrRegister();
uint32_t m68kOpRoxlRegister();
uint32_t m68kOpRorRegister();
uint32_t m68kOpRolRegister();
uint32_t m68kOpAsrMemory();
uint32_t m68kOpAslMemory();
uint32_t m68kOpLsrMemory();
uint32_t m68kOpLslMemory();
uint32_t m68kOpRoxrMemory();
uint32_t m68kOpRoxlMemory();
uint32_t m68kOpRorMemory();
uint32_t m68kOpRolMemory();

// Bit manipulation and BCD
uint32_t m68kOpBchgImmediate();
uint32_t m68kOpBchgRegister();
uint32_t m68kOpBclrRegister();
uint32_t m68kOpBsetImmediate();
uint32_t m68kOpBsetRegister();
uint32_t m68kOpBclrImmediate();
uint32_t m68kOpBtstRegister();
uint32_t m68kOpBtstImmediate();
uint32_t m68kOpSbcdMemory();
uint32_t m68kOpAbcdMemory();
uint32_t m68kOpAbcdRegister();
uint32_t m68kOpSbcdRegister();
