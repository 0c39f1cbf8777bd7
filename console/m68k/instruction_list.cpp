/*
 * Lists every instruction form as a 16-character bit pattern, with its field restrictions, handler
 * and mnemonic, for m68kBuildDecodeTable to expand into the opcode table. Each run of one letter
 * in a pattern is a field, and a description's field lists line up with those runs from left to
 * right. A list holds the bit strings its field may take: '0' and '1' must match, and other
 * letters admit any value. The shared arrays below name the usual effective-address and size sets.
 * These lists also split the opcode space so that no two forms claim the same opcode, which the
 * builder treats as fatal.
 */
#include "console/m68k/instruction_list.h"

#include "console/m68k/handlers.h"

namespace {

// N is deduced from the array, so each list's count always matches its array.
template <uint32_t N>
constexpr M68kPatternList List(const char* const (&patterns)[N]) {
  return {patterns, N};
}
// A count of 0 makes FieldsAccept skip the field, so kAny holds a run's place in the field lists
// when every value of that run is allowed, such as a register number.
constexpr M68kPatternList kAny{nullptr, 0};

// Effective-address fields, mode bits first.
constexpr const char* kAllModes[] = {"000rrr", "001rrr", "010rrr", "011rrr", "100rrr", "101rrr",
                                     "110rrr", "111000", "111001", "111010", "111011", "111100"};
// ADD, SUB and CMP to a register use this set: with "001!!!" an address-register source is claimed
// only when bits 7-6 are not 00.
constexpr const char* kAllModesAnNotByte[] = {"000rrr", "001!!!", "010rrr", "011rrr", "100rrr", "101rrr",
                                              "110rrr", "111000", "111001", "111010", "111011", "111100"};
constexpr const char* kMoveSource[] = {"000rrr", "001???", "010rrr", "011rrr", "100rrr", "101rrr",
                                       "110rrr", "111000", "111001", "111010", "111011", "111100"};
// This set holds every mode except 001.
constexpr const char* kDataModes[] = {"000rrr", "010rrr", "011rrr", "100rrr", "101rrr", "110rrr",
                                      "111000", "111001", "111010", "111011", "111100"};
// This is kDataModes without "111100".
constexpr const char* kDataModesNoImmediate[] = {"000rrr", "010rrr", "011rrr", "100rrr", "101rrr",
                                                 "110rrr", "111000", "111001", "111010", "111011"};
// Scc "0101cccc11aaaaaa" takes these modes, and leaving out 001 leaves "0101cccc11001rrr" to DBcc.
constexpr const char* kDataAlterable[] = {"000rrr", "010rrr", "011rrr", "100rrr",
                                          "101rrr", "110rrr", "111000", "111001"};
// ADDQ and SUBQ use this set, so 0x5048 (size 01, mode 001) is claimed and 0x5008 (size 00) is
// not.
constexpr const char* kDataAlterableAnNotByte[] = {"000rrr", "001!!!", "010rrr", "011rrr", "100rrr",
                                                   "101rrr", "110rrr", "111000", "111001"};
// This set has no 000 or 001 modes. For ADD to memory, "1101rrr1mm000ddd" then belongs to ADDX and
// the 001 slots stay illegal. For AND to memory, the same gap holds ABCD and the three EXG modes.
constexpr const char* kMemoryAlterable[] = {"010rrr", "011rrr", "100rrr", "101rrr", "110rrr", "111000", "111001"};
// PEA, JSR, JMP and LEA use this set; without mode 000, PEA's "0100100001000rrr" slots go to SWAP.
constexpr const char* kControl[] = {"010rrr", "101rrr", "110rrr", "111000", "111001", "111010", "111011"};
// Leaving out 000 keeps MOVEM to memory off EXT's "010010001z000rrr" opcodes.
constexpr const char* kMovemToMemory[] = {"010rrr", "100rrr", "101rrr", "110rrr", "111000", "111001"};
// This set leaves out 000, 001 and 100, but unlike the to-memory set it keeps 011 and the 111010
// and 111011 modes.
constexpr const char* kMovemToRegisters[] = {"010rrr", "011rrr", "101rrr", "110rrr",
                                             "111000", "111001", "111010", "111011"};
// MOVE's destination has its register bits first.
constexpr const char* kMoveDestination[] = {"rrr000", "rrr010", "rrr011", "rrr100",
                                            "rrr101", "rrr110", "000111", "001111"};

// Size fields.
constexpr const char* kSizes[] = {"00", "01", "10"};
// There is no 00 here, so MOVE never claims opcodes whose top four bits are 0000, where ORI, BTST
// and the other immediate and bit forms sit.
constexpr const char* kMoveSizes[] = {"01", "11", "10"};
// MOVEA owns bits 8-6 = 001, the destination mode that kMoveDestination leaves out. Only sizes 11
// and 10 are claimed, so 0x1040 (size 01 to A0) stays illegal.
constexpr const char* kMoveaSizes[] = {"11", "10"};
// Only 10 and 11 are allowed, because with 01 "01001000mm000rrr" would overlap SWAP's
// "0100100001000rrr".
constexpr const char* kExtSizes[] = {"10", "11"};

// Bcc: conditions 2 to 15; 0 and 1 are BRA and BSR.
constexpr const char* kBranchConditions[] = {"001r", "01rr", "1rrr"};
// EXG: Dx,Dy; Ax,Ay; Dx,Ay.
constexpr const char* kExchangeModes[] = {"01000", "01001", "10001"};

// The index numbers skip 31 to 40.
constexpr uint8_t Index(uint32_t position) { return static_cast<uint8_t>(position < 31 ? position : position + 10); }

}  // namespace

// Position i in this array gets index Index(i): 30 stays 30, 31 becomes 41 and 103 becomes 113.
// Claim copies that index into each entry. Forms with {} put no limit on their letters, so MOVE
// USP claims 16 opcodes and line F claims 4096. Position never chooses between overlapping forms,
// since any overlap stops the build.
const M68kDescription m68kInstructionList[kM68kFormCount] = {
    {Index(0), "0100111001110010", {}, m68kOpStop, "STOP"},
    {Index(1), "0100011011aaaaaa", {List(kDataModes)}, m68kOpMoveToSr, "MOVE to SR"},
    {Index(2), "0000001001111100", {}, m68kOpAndiToSr, "ANDI to SR"},
    {Index(3), "0100111001110011", {}, m68kOpRte, "RTE"},
    {Index(4), "0000000001111100", {}, m68kOpOriToSr, "ORI to SR"},
    {Index(5), "010011100110mrrr", {}, m68kOpMoveUsp, "MOVE USP"},
    {Index(6), "0000101001111100", {}, m68kOpEoriToSr, "EORI to SR"},
    {Index(7), "0100111001110000", {}, m68kOpReset, "RESET"},
    {Index(8), "1111aaaaaaaaaaaa", {}, m68kOpUnassignedLine, "line F"},
    {Index(9), "1010aaaaaaaaaaaa", {}, m68kOpUnassignedLine, "line A"},
    {Index(10), "1110011011aaaaaa", {List(kMemoryAlterable)}, m68kOpRorMemory, "ROR"},
    {Index(11), "1110011111aaaaaa", {List(kMemoryAlterable)}, m68kOpRolMemory, "ROL"},
    {Index(12), "1110010011aaaaaa", {List(kMemoryAlterable)}, m68kOpRoxrMemory, "ROXR"},
    {Index(13), "0100111001110110", {}, m68kOpTrapv, "TRAPV"},
    {Index(14), "1110001111aaaaaa", {List(kMemoryAlterable)}, m68kOpLslMemory, "LSL"},
    {Index(15), "0100111001110111", {}, m68kOpRtr, "RTR"},
    {Index(16), "1000rrr100001aaa", {}, m68kOpSbcdMemory, "SBCD"},
    {Index(17), "0000ddd101001aaa", {}, m68kOpMovepLongToRegister, "MOVEP.L"},
    {Index(18), "1110010111aaaaaa", {List(kMemoryAlterable)}, m68kOpRoxlMemory, "ROXL"},
    {Index(19), "1100rrr100001aaa", {}, m68kOpAbcdMemory, "ABCD"},
    {Index(20), "0000ddd100001aaa", {}, m68kOpMovepWordToRegister, "MOVEP.W"},
    {Index(21), "0000ddd111001aaa", {}, m68kOpMovepLongToMemory, "MOVEP.L"},
    {Index(22), "0000ddd110001aaa", {}, m68kOpMovepWordToMemory, "MOVEP.W"},
    {Index(23), "1100rrr100000ddd", {}, m68kOpAbcdRegister, "ABCD"},
    {Index(24), "1000rrr100000ddd", {}, m68kOpSbcdRegister, "SBCD"},
    {Index(25), "01000000zzaaaaaa", {List(kSizes), List(kDataAlterable)}, m68kOpNegx, "NEGX"},
    {Index(26), "0000000000111100", {}, m68kOpOriToCcr, "ORI to CCR"},
    {Index(27), "0000001000111100", {}, m68kOpAndiToCcr, "ANDI to CCR"},
    {Index(28), "1110000011aaaaaa", {List(kMemoryAlterable)}, m68kOpAsrMemory, "ASR"},
    {Index(29), "1110000111aaaaaa", {List(kMemoryAlterable)}, m68kOpAslMemory, "ASL"},
    {Index(30), "1001rrr1zz000ddd", {kAny, List(kSizes)}, m68kOpSubx, "SUBX"},
    {Index(31), "0100000011aaaaaa", {List(kDataAlterable)}, m68kOpMoveFromSr, "MOVE from SR"},
    {Index(32), "1000rrr111aaaaaa", {kAny, List(kDataModes)}, m68kOpDivs, "DIVS"},
    {Index(33), "1101rrr1zz000ddd", {kAny, List(kSizes)}, m68kOpAddx, "ADDX"},
    {Index(34), "010011100100rrrr", {}, m68kOpTrap, "TRAP"},
    {Index(35), "0100010011aaaaaa", {List(kDataModes)}, m68kOpMoveToCcr, "MOVE to CCR"},
    {Index(36), "1110ccc0zzm10rrr", {kAny, List(kSizes)}, m68kOpRoxrRegister, "ROXR"},
    {Index(37), "1110ccc1zzm10rrr", {kAny, List(kSizes)}, m68kOpRoxlRegister, "ROXL"},
    {Index(38), "0000101000111100", {}, m68kOpEoriToCcr, "EORI to CCR"},
    {Index(39), "00001010zzaaaaaa", {List(kSizes), List(kDataAlterable)}, m68kOpEori, "EORI"},
    {Index(40), "1110001011aaaaaa", {List(kMemoryAlterable)}, m68kOpLsrMemory, "LSR"},
    {Index(41), "0000100001aaaaaa", {List(kDataAlterable)}, m68kOpBchgImmediate, "BCHG"},
    {Index(42), "0000rrr101aaaaaa", {kAny, List(kDataAlterable)}, m68kOpBchgRegister, "BCHG"},
    {Index(43), "0100111001110001", {}, m68kOpNop, "NOP"},
    {Index(44), "1110ccc0zzm11rrr", {kAny, List(kSizes)}, m68kOpRorRegister, "ROR"},
    {Index(45), "1110ccc1zzm11rrr", {kAny, List(kSizes)}, m68kOpRolRegister, "ROL"},
    {Index(46), "0000rrr100aaaaaa", {kAny, List(kDataModes)}, m68kOpBtstRegister, "BTST"},
    {Index(47), "1011rrr1mmaaaaaa", {kAny, List(kSizes), List(kDataAlterable)}, m68kOpEor, "EOR"},
    {Index(48), "0000rrr110aaaaaa", {kAny, List(kDataAlterable)}, m68kOpBclrRegister, "BCLR"},
    {Index(49), "1000rrr011aaaaaa", {kAny, List(kDataModes)}, m68kOpDivu, "DIVU"},
    {Index(50), "1110ccc0zzm00rrr", {kAny, List(kSizes)}, m68kOpAsrRegister, "ASR"},
    {Index(51), "1110ccc1zzm00rrr", {kAny, List(kSizes)}, m68kOpAslRegister, "ASL"},
    {Index(52), "00000000zzaaaaaa", {List(kSizes), List(kDataAlterable)}, m68kOpOri, "ORI"},
    {Index(53), "1100rrr1mmaaaaaa", {kAny, List(kSizes), List(kMemoryAlterable)}, m68kOpAndToMemory, "AND"},
    {Index(54), "1000rrr0mmaaaaaa", {kAny, List(kSizes), List(kDataModes)}, m68kOpOrToRegister, "OR"},
    {Index(55), "0100111001011rrr", {}, m68kOpUnlk, "UNLK"},
    {Index(56), "1101rrr1mmaaaaaa", {kAny, List(kSizes), List(kMemoryAlterable)}, m68kOpAddToMemory, "ADD"},
    {Index(57), "1011rrr1zz001ddd", {kAny, List(kSizes)}, m68kOpCmpm, "CMPM"},
    {Index(58), "0100111001010rrr", {}, m68kOpLink, "LINK"},
    {Index(59), "0100100001aaaaaa", {List(kControl)}, m68kOpPea, "PEA"},
    {Index(60), "0101cccc11aaaaaa", {kAny, List(kDataAlterable)}, m68kOpScc, "Scc"},
    {Index(61), "01000100zzaaaaaa", {List(kSizes), List(kDataAlterable)}, m68kOpNeg, "NEG"},
    {Index(62), "1100rrr111aaaaaa", {kAny, List(kDataModes)}, m68kOpMuls, "MULS"},
    {Index(63), "01001000mm000rrr", {List(kExtSizes)}, m68kOpExt, "EXT"},
    {Index(64), "00000110zzaaaaaa", {List(kSizes), List(kDataAlterable)}, m68kOpAddi, "ADDI"},
    {Index(65), "1110ccc1zzm01rrr", {kAny, List(kSizes)}, m68kOpLslRegister, "LSL"},
    {Index(66), "1100rrr011aaaaaa", {kAny, List(kDataModes)}, m68kOpMulu, "MULU"},
    {Index(67), "0000100011aaaaaa", {List(kDataAlterable)}, m68kOpBsetImmediate, "BSET"},
    {Index(68), "0000rrr111aaaaaa", {kAny, List(kDataAlterable)}, m68kOpBsetRegister, "BSET"},
    {Index(69), "1001rrr1mmaaaaaa", {kAny, List(kSizes), List(kMemoryAlterable)}, m68kOpSubToMemory, "SUB"},
    {Index(70), "1100rrr0mmaaaaaa", {kAny, List(kSizes), List(kDataModes)}, m68kOpAndToRegister, "AND"},
    {Index(71), "0000100010aaaaaa", {List(kDataAlterable)}, m68kOpBclrImmediate, "BCLR"},
    {Index(72), "0100111010aaaaaa", {List(kControl)}, m68kOpJsr, "JSR"},
    {Index(73), "1100rrr1mmmmmddd", {kAny, List(kExchangeModes)}, m68kOpExg, "EXG"},
    {Index(74), "00000010zzaaaaaa", {List(kSizes), List(kDataAlterable)}, m68kOpAndi, "ANDI"},
    {Index(75), "01000010zzaaaaaa", {List(kSizes), List(kDataAlterable)}, m68kOpClr, "CLR"},
    {Index(76), "0101ddd0zzaaaaaa", {kAny, List(kSizes), List(kDataAlterableAnNotByte)}, m68kOpAddq, "ADDQ"},
    {Index(77), "1000rrr1mmaaaaaa", {kAny, List(kSizes), List(kMemoryAlterable)}, m68kOpOrToMemory, "OR"},
    {Index(78), "0100111001110101", {}, m68kOpRts, "RTS"},
    {Index(79), "01100001dddddddd", {}, m68kOpBsr, "BSR"},
    {Index(80), "00000100zzaaaaaa", {List(kSizes), List(kDataAlterable)}, m68kOpSubi, "SUBI"},
    {Index(81), "010010001zaaaaaa", {kAny, List(kMovemToMemory)}, m68kOpMovemToMemory, "MOVEM"},
    {Index(82), "010011001zaaaaaa", {kAny, List(kMovemToRegisters)}, m68kOpMovemToRegisters, "MOVEM"},
    {Index(83), "0100100001000rrr", {}, m68kOpSwap, "SWAP"},
    {Index(84), "1110ccc0zzm01rrr", {kAny, List(kSizes)}, m68kOpLsrRegister, "LSR"},
    {Index(85), "1001rrr0mmaaaaaa", {kAny, List(kSizes), List(kAllModesAnNotByte)}, m68kOpSubToRegister, "SUB"},
    {Index(86), "0111rrr0dddddddd", {}, m68kOpMoveq, "MOVEQ"},
    {Index(87), "0100111011aaaaaa", {List(kControl)}, m68kOpJmp, "JMP"},
    {Index(88), "01001010zzaaaaaa", {List(kSizes), List(kDataAlterable)}, m68kOpTst, "TST"},
    {Index(89), "1101rrrm11aaaaaa", {kAny, kAny, List(kAllModes)}, m68kOpAdda, "ADDA"},
    {Index(90), "1001rrrm11aaaaaa", {kAny, kAny, List(kAllModes)}, m68kOpSuba, "SUBA"},
    {Index(91), "01000110zzaaaaaa", {List(kSizes), List(kDataAlterable)}, m68kOpNot, "NOT"},
    {Index(92), "1101rrr0mmaaaaaa", {kAny, List(kSizes), List(kAllModesAnNotByte)}, m68kOpAddToRegister, "ADD"},
    {Index(93), "0000100000aaaaaa", {List(kDataModesNoImmediate)}, m68kOpBtstImmediate, "BTST"},
    {Index(94), "01100000dddddddd", {}, m68kOpBra, "BRA"},
    {Index(95), "0101cccc11001rrr", {}, m68kOpDbcc, "DBcc"},
    {Index(96), "00zzddd001aaaaaa", {List(kMoveaSizes), kAny, List(kAllModes)}, m68kOpMovea, "MOVEA"},
    {Index(97), "00001100zzaaaaaa", {List(kSizes), List(kDataAlterable)}, m68kOpCmpi, "CMPI"},
    {Index(98), "1011rrr0mmaaaaaa", {kAny, List(kSizes), List(kAllModesAnNotByte)}, m68kOpCmp, "CMP"},
    {Index(99), "1011rrrm11aaaaaa", {kAny, kAny, List(kAllModes)}, m68kOpCmpa, "CMPA"},
    {Index(100), "0110ccccdddddddd", {List(kBranchConditions)}, m68kOpBcc, "Bcc"},
    {Index(101), "0101ddd1zzaaaaaa", {kAny, List(kSizes), List(kDataAlterableAnNotByte)}, m68kOpSubq, "SUBQ"},
    {Index(102), "00zzaaaaaaAAAAAA", {List(kMoveSizes), List(kMoveDestination), List(kMoveSource)}, m68kOpMove, "MOVE"},
    {Index(103), "0100rrr111aaaaaa", {kAny, List(kControl)}, m68kOpLea, "LEA"},
};
