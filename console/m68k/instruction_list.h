#pragma once

#include <cstdint>

#include "console/m68k/m68k.h"

// The 104 instruction forms the core decodes, in the order the decode table is built from them.
constexpr uint32_t kM68kFormCount = 104;
extern const M68kDescription m68kInstructionList[kM68kFormCount];

