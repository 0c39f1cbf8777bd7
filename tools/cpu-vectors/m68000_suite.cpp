// The 68000 reference set: each test loads a state and memory, runs one m68kStep on a flat 16 MiB
// memory installed in the bus tables and compares D0-D7, A0-A6, USP, SSP, SR, PC and every listed
// RAM byte with the final state. Costs are not compared: they are the core's own model.
#include <cstdio>
#include <string>
#include <vector>

#include "console/console.h"
#include "tools/cpu-vectors/suite.h"

namespace {

// ---- Flat test memory ---------------------------------------------------------------------------

constexpr uint32_t kMemorySize = 0x1000000;

// Built on first call and shared by every test. ClearMemory zeroes the bytes a test touched, so
// the 16 MiB is never cleared as a whole between tests.
std::vector<uint8_t>& Memory() {
  static std::vector<uint8_t> memory(kMemorySize, 0);
  return memory;
}

// Every address a test wrote, so that stray writes are seen and the memory is cleared after it.
std::vector<uint32_t>& Written() {
  static std::vector<uint32_t> written;
  return written;
}

// The two trailing arguments are ignored. The address indexes the flat memory as the bus passes
// it.
uint8_t FlatRead(Console&, uint32_t address, uint32_t, uint32_t) { return Memory()[address]; }

// Every write is recorded, repeats included, so that AddStrayWrites can check it and ClearMemory
// can zero it.
void FlatWrite(Console&, uint32_t address, uint32_t, uint32_t, uint8_t value) {
  Memory()[address] = value;
  Written().push_back(address);
}

// Big-endian: the byte at address is the high half. The second index is masked so that a word at
// 0xFFFFFF takes its low byte from 0. For example, bytes 0x12 and 0x34 give 0x1234.
uint16_t FlatWordRead(Console&, uint32_t address) {
  return static_cast<uint16_t>(Memory()[address] << 8 | Memory()[(address + 1) & (kMemorySize - 1)]);
}

// The pointer stays valid because the vector is sized once and never resized.
const uint8_t* FlatPointer(Console&, uint32_t address) { return Memory().data() + address; }

// A console of a blank cartridge whose whole bus is then the flat memory; the suite runs its 68000
// alone. (The blank image gives the reset its vectors, so nothing reads unmapped memory.)
Console& FlatConsole() {
  // Static so the image outlives the lambda that hands it to consoleCreate.
  static const std::vector<uint8_t> blank(0x200, 0);
  // The lambda runs once, on the first call. Later calls return the same console with its replaced
  // tables.
  static const std::unique_ptr<Console> console = [] {
    std::unique_ptr<Console> made = consoleCreate(blank.data(), static_cast<uint32_t>(blank.size()));
    BusTables& tables = made->bus.tables;
    // All 256 banks get the flat handlers, so no bus access reaches the console's own mapping.
    for (uint32_t bank = 0; bank < 256; ++bank) {
      tables.byteRead[bank] = FlatRead;
      tables.byteWrite[bank] = FlatWrite;
      tables.wordRead[bank] = FlatWordRead;
      tables.directPointer[bank] = FlatPointer;
    }
    return made;
  }();
  return *console;
}

// ---- The state a test describes -----------------------------------------------------------------

enum Register : uint32_t {
  kD0 = 0,
  kA0 = 8,  // A0-A6; A7 is whichever of USP and SSP is active
  // A0-A6 take 8-14, so USP is 15, SSP 16, SR 17, PC 18 and kRegisterCount 19. These values index
  // both name tables and are the bit positions of Mask::registers.
  kUsp = 15,
  kSsp,
  kSr,
  kPc,
  kRegisterCount,
};

// Must stay in Register order; used only in failure messages.
const char* const kRegisterNames[kRegisterCount] = {"D0", "D1", "D2", "D3", "D4",  "D5",  "D6", "D7", "A0",
                                                    "A1", "A2", "A3", "A4", "A5", "A6", "USP", "SSP", "SR", "PC"};
// The keys of the test's JSON state, in Register order.
const char* const kJsonNames[kRegisterCount] = {"d0", "d1", "d2", "d3", "d4",  "d5",  "d6", "d7", "a0",
                                                "a1", "a2", "a3", "a4", "a5", "a6", "usp", "ssp", "sr", "pc"};

struct Snapshot {
  // Indexed by Register, with the values exactly as the JSON gives them.
  uint32_t registers[kRegisterCount];
  // Address and byte pairs in the file's order. Observe and Compare rely on that order to pair
  // entries by index.
  std::vector<std::pair<uint32_t, uint8_t>> ram;
};

// A missing key or wrong kind throws a json exception, which ForEachTest turns into a BadTest
// naming the test.
Snapshot Parse(const nlohmann::json& state) {
  Snapshot snapshot{};
  for (uint32_t r = 0; r < kRegisterCount; ++r) snapshot.registers[r] = state.at(kJsonNames[r]).get<uint32_t>();
  for (const auto& entry : state.at("ram")) {
    // Addresses are masked to 24 bits, so 0x1FF0000 becomes 0xFF0000.
    snapshot.ram.emplace_back(entry.at(0).get<uint32_t>() & (kMemorySize - 1), entry.at(1).get<uint8_t>());
  }
  return snapshot;
}

// The reference's PC is the instruction's address plus 4 (its prefetch address).
constexpr uint32_t kPrefetchOffset = 4;

// RAM is loaded first, then the two prefetch words are written over the instruction's own address.
// For example, a reference PC of 0x1004 puts the words at 0x1000-0x1003, and the core starts at
// 0x1000.
void Load(const Snapshot& initial, const nlohmann::json& prefetch) {
  for (const auto& [address, value] : initial.ram) Memory()[address] = value;
  const uint32_t pc = initial.registers[kPc] - kPrefetchOffset;
  for (uint32_t i = 0; i < 2; ++i) {
    const auto word = prefetch.at(i).get<uint16_t>();
    Memory()[(pc + 2 * i) & (kMemorySize - 1)] = static_cast<uint8_t>(word >> 8);
    Memory()[(pc + 2 * i + 1) & (kMemorySize - 1)] = static_cast<uint8_t>(word);
  }
  M68kState& cpu = FlatConsole().m68k;
  // Resets every field the test does not set, so nothing carries over from the previous test.
  cpu = M68kState{};
  for (uint32_t r = 0; r < 8; ++r) cpu.d(r) = initial.registers[kD0 + r];
  for (uint32_t r = 0; r < 7; ++r) cpu.a(r) = initial.registers[kA0 + r];
  cpu.sr = static_cast<uint16_t>(initial.registers[kSr]);
  const bool supervisor = (cpu.sr & kSrSupervisor) != 0;
  // SR's supervisor bit picks which stack pointer is live in A7. Both are also kept in the saved
  // slots.
  cpu.a(7) = supervisor ? initial.registers[kSsp] : initial.registers[kUsp];
  cpu.savedUsp = initial.registers[kUsp];
  cpu.savedSsp = initial.registers[kSsp];
  cpu.pc = pc;
}

// This is the reverse of Load: the SR after the step decides whether A7 is SSP or USP. RAM is read
// only at the addresses the expected state lists, in its order.
Snapshot Observe(const Snapshot& expected) {
  M68kState& cpu = FlatConsole().m68k;
  Snapshot observed{};
  for (uint32_t r = 0; r < 8; ++r) observed.registers[kD0 + r] = cpu.d(r);
  for (uint32_t r = 0; r < 7; ++r) observed.registers[kA0 + r] = cpu.a(r);
  const bool supervisor = (cpu.sr & kSrSupervisor) != 0;
  observed.registers[kUsp] = supervisor ? cpu.savedUsp : cpu.a(7);
  observed.registers[kSsp] = supervisor ? cpu.a(7) : cpu.savedSsp;
  observed.registers[kSr] = cpu.sr;
  // Converted back to the reference's prefetch convention so it compares directly with the final
  // PC.
  observed.registers[kPc] = cpu.pc + kPrefetchOffset;
  for (const auto& [address, value] : expected.ram) observed.ram.emplace_back(address, Memory()[address]);
  return observed;
}

// Zeroes the listed and written bytes instead of all 16 MiB. It must run after Observe and
// AddStrayWrites, because it empties Written.
void ClearMemory(const Snapshot& initial, const Snapshot& expected) {
  for (const auto& entry : initial.ram) Memory()[entry.first] = 0;
  for (const auto& entry : expected.ram) Memory()[entry.first] = 0;
  for (uint32_t address : Written()) Memory()[address] = 0;
  Written().clear();
}

// ---- Where our 68000 deliberately differs -------------------------------------------------------

// What a rule may leave unchecked: whole registers, some SR bits, the RAM bytes.
struct Mask {
  // Bit r stands for Register r.
  uint32_t registers = 0;  // bit per Register
  // SR bits whose differences are allowed.
  uint16_t srBits = 0;
  // Allows any RAM difference or stray write.
  bool ram = false;
};

struct Allowance {
  const char* rule;     // the rule of our 68000 that the chip does not follow
  const char* opcodes;  // the opcodes it concerns: "0"/"1" must match, any other letter is free
  Mask mask;
};

// Turns a Register into its bit in Mask::registers.
constexpr uint32_t Bit(Register r) { return 1u << r; }
// The 19 low bits set: 0x7FFFF.
constexpr uint32_t kAllRegisters = (1u << kRegisterCount) - 1;

// AllowedFor ORs together every rule whose pattern matches the opcode. The rules for undecoded
// opcodes allow every register, SR bit and byte. The all-x trace rule applies to every opcode.
const Allowance kAllowances[] = {
    {"SR bit 15 (trace) is stored without effect: no trace exception follows an instruction, and "
     "exception entry leaves the bit as it was",
     "xxxxxxxxxxxxxxxx", {.srBits = kSrTrace}},
    {"CHK is not decoded: our illegal-instruction path runs instead", "0100xxx110xxxxxx",
     {kAllRegisters, 0xFFFF, true}},
    {"TAS and ILLEGAL are not decoded", "0100101011xxxxxx", {kAllRegisters, 0xFFFF, true}},
    {"NBCD is not decoded", "0100100000xxxxxx", {kAllRegisters, 0xFFFF, true}},
    {"ADDX -(Ay),-(Ax) is not decoded", "1101xxx1xx001xxx", {kAllRegisters, 0xFFFF, true}},
    {"SUBX -(Ay),-(Ax) is not decoded", "1001xxx1xx001xxx", {kAllRegisters, 0xFFFF, true}},
    {"Line A opcodes do nothing: no exception frame, no jump, no switch to supervisor mode", "1010xxxxxxxxxxxx",
     {Bit(kSsp) | Bit(kPc), kSrSupervisor, true}},
    {"Line F opcodes do nothing: no exception frame, no jump, no switch to supervisor mode", "1111xxxxxxxxxxxx",
     {Bit(kSsp) | Bit(kPc), kSrSupervisor, true}},
    {"STOP does not wait for an interrupt: PC moves on to the next instruction", "0100111001110010",
     {Bit(kPc), 0, false}},
    {"ABCD clears V", "1100xxx10000xxxx", {0, kSrOverflow, false}},
    {"SBCD clears V", "1000xxx10000xxxx", {0, kSrOverflow, false}},
};

// Pattern index 0 is opcode bit 15. For example, 0xA123 against "1010x..." matches 1,0,1,0 in its
// top nibble and is free after that.
bool OpcodeMatches(const char* pattern, uint16_t opcode) {
  for (uint32_t i = 0; i < 16; ++i) {
    const uint32_t bit = opcode >> (15 - i) & 1;
    if ((pattern[i] == '0' && bit != 0) || (pattern[i] == '1' && bit != 1)) return false;
  }
  return true;
}

// ---- Comparison ---------------------------------------------------------------------------------

struct Difference {
  std::string text;
  Mask covers;  // the single item that differs
};

// Gives one Difference per differing register or listed byte. observed.ram is paired with
// expected.ram by index, which holds because Observe built it in that order.
std::vector<Difference> Compare(const Snapshot& observed, const Snapshot& expected) {
  std::vector<Difference> differences;
  char text[96];
  for (uint32_t r = 0; r < kRegisterCount; ++r) {
    const uint32_t got = observed.registers[r];
    const uint32_t want = expected.registers[r];
    if (got == want) continue;
    std::snprintf(text, sizeof text, "%s 0x%08X, expected 0x%08X", kRegisterNames[r], got, want);
    Mask covers;
    if (r == kSr) {
      // For SR, only the bits that differ must be allowed. For example, got 0x2700 and expected
      // 0xA700 gives 0x8000.
      covers.srBits = static_cast<uint16_t>(got ^ want);
    } else {
      covers.registers = 1u << r;
    }
    differences.push_back({text, covers});
  }
  for (size_t i = 0; i < expected.ram.size(); ++i) {
    if (observed.ram[i].second == expected.ram[i].second) continue;
    std::snprintf(text, sizeof text, "RAM[0x%06X] 0x%02X, expected 0x%02X", expected.ram[i].first,
                  observed.ram[i].second, expected.ram[i].second);
    Mask covers;
    covers.ram = true;
    differences.push_back({text, covers});
  }
  return differences;
}

// A write the reference did not make: memory not listed is not touched.
void AddStrayWrites(const Snapshot& expected, std::vector<Difference>& differences) {
  for (uint32_t address : Written()) {
    bool listed = false;
    for (const auto& entry : expected.ram) listed = listed || entry.first == address;
    if (listed) continue;
    char text[64];
    std::snprintf(text, sizeof text, "write to unlisted RAM[0x%06X]", address);
    Mask covers;
    covers.ram = true;
    differences.push_back({text, covers});
    return;
  }
}

// A difference is covered when every register bit, SR bit and RAM flag it carries is also in the
// mask. For example, SR bits 0x8000 against the trace mask pass.
bool Covered(const Difference& difference, const Mask& mask) {
  return (difference.covers.registers & ~mask.registers) == 0 && (difference.covers.srBits & ~mask.srBits) == 0 &&
         (!difference.covers.ram || mask.ram);
}

// For example, opcode 0xA000 matches both the all-x trace rule and the Line A rule. The result is
// SSP and PC allowed, trace and supervisor bits allowed, and RAM allowed.
Mask AllowedFor(uint16_t opcode) {
  Mask mask;
  for (const Allowance& allowance : kAllowances) {
    if (!OpcodeMatches(allowance.opcodes, opcode)) continue;
    mask.registers |= allowance.mask.registers;
    mask.srBits = static_cast<uint16_t>(mask.srBits | allowance.mask.srBits);
    mask.ram = mask.ram || allowance.mask.ram;
  }
  return mask;
}

// Caps how many failures one file prints with --verbose.
constexpr uint32_t kVerboseFailuresPerFile = 3;

FileResult RunFile(const nlohmann::json& tests, bool verbose) {
  Console& console = FlatConsole();
  FileResult result;
  ForEachTest(tests, [&](const nlohmann::json& test) {
    const Snapshot initial = Parse(test.at("initial"));
    const Snapshot expected = Parse(test.at("final"));
    const nlohmann::json& prefetch = test.at("initial").at("prefetch");
    // Both states are parsed before Load, so a malformed test throws before those parses change
    // any memory.
    Load(initial, prefetch);
    // Runs exactly one instruction.
    m68kStep(console);
    const Snapshot observed = Observe(expected);
    std::vector<Difference> differences = Compare(observed, expected);
    AddStrayWrites(expected, differences);
    // Runs before the pass or fail decision, so every outcome leaves memory ready for the next
    // test.
    ClearMemory(initial, expected);

    if (differences.empty()) {
      ++result.passed;
      return;
    }
    // The first prefetch word is the instruction's opcode, which chooses the allowances.
    const Mask allowed = AllowedFor(prefetch.at(0).get<uint16_t>());
    bool allDifferencesAllowed = true;
    // A single uncovered difference makes the whole test a failure.
    for (const Difference& difference : differences) allDifferencesAllowed = allDifferencesAllowed && Covered(difference, allowed);
    if (allDifferencesAllowed) {
      ++result.allowed;
      return;
    }
    if (verbose && result.failed < kVerboseFailuresPerFile) {
      std::printf("  %s (%s)\n", test.at("name").get<std::string>().c_str(),
                  m68kDecode(prefetch.at(0).get<uint16_t>()).description != nullptr
                      ? m68kDecode(prefetch.at(0).get<uint16_t>()).description->mnemonic
                      : "not decoded");
      for (const Difference& difference : differences) std::printf("    %s\n", difference.text.c_str());
    }
    ++result.failed;
  });
  return result;
}

// Runs during static initialization and adds this suite to the runner's list before main looks it
// up.
const VectorSuiteRegistration kRegistration({"m68000", RunFile});

}  // namespace
