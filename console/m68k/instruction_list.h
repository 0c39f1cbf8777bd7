#pragma once

#include <cstdint>

#include "console/m68k/m68k.h"

// The 104 instruction forms the core decodes, in the order m68kInit processes them.
constexpr uint32_t kM68kFormCount = 104;
extern const M68kDescription m68kInstructionList[kM68kFormCount];

// Fills the decode tables from a list of forms (m68kInit passes the one above). Every opcode no
// form produces gets the illegal-instruction handler; two forms claiming one opcode is fatal.
void m68kBuildDecodeTable(const M68kDescription* list, uint32_t count);
