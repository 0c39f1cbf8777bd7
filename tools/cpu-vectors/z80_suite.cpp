// The Z80's single-step reference tests. Each test loads the registers and RAM into our core over
// a flat 64 KiB memory, steps it one clock at a time through z80Step until the instruction and its
// wait have completed, then compares registers, RAM and the number of steps.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "console/z80/z80.h"
#include "console/z80/z80_decode.h"
#include "tools/cpu-vectors/suite.h"

namespace {

using nlohmann::json;

uint8_t testMemory[0x10000];
std::vector<uint16_t> writtenAddresses;

uint8_t FlatRead(void*, uint16_t address) { return testMemory[address]; }
void FlatWrite(void*, uint16_t address, uint8_t value) {
  testMemory[address] = value;
  writtenAddresses.push_back(address);
}

// The Z80 on its own, wired to the flat memory.
Z80State z80{Z80Memory{FlatRead, FlatWrite}};
const Z80DecodeTable& z80MainTable = z80DecodeTables().main;
const Z80DecodeTable& z80CbTable = z80DecodeTables().cb;
const Z80DecodeTable& z80EdTable = z80DecodeTables().ed;

// The instruction a test runs, from its name: "DD CB __ 06 0012" is opcode 0x06 of the CB table
// behind a DD prefix.
struct Instruction {
  bool indexed = false;  // behind DD or FD
  const Z80DecodeTable* table = &z80MainTable;
  uint8_t opcode = 0;
};

// A name the reference could have given: prefixes, the opcode in hexadecimal, the test's number.
Instruction ParseName(const std::string& name) {
  Instruction instruction;
  std::istringstream words(name);
  std::vector<std::string> tokens;
  for (std::string word; words >> word;) tokens.push_back(word);
  const auto bad = [&name] {
    return BadTest("the name '" + name + "' does not say which opcode it runs (\"[PREFIX...] OPCODE NUMBER\")");
  };
  if (tokens.size() < 2) throw bad();
  tokens.pop_back();  // the test's number
  for (size_t i = 0; i + 1 < tokens.size(); ++i) {
    if (tokens[i] == "DD" || tokens[i] == "FD") instruction.indexed = true;
    if (tokens[i] == "CB") instruction.table = &z80CbTable;
    if (tokens[i] == "ED") instruction.table = &z80EdTable;
  }
  const std::string& opcode = tokens.back();
  const char* end = opcode.data() + opcode.size();
  const auto [stop, failure] = std::from_chars(opcode.data(), end, instruction.opcode, 16);
  if (failure != std::errc() || stop != end || opcode.size() > 2) throw bad();
  return instruction;
}

// The values a test compares, by the reference's names.
struct Field {
  const char* name;
  int64_t (*get)();
  void (*set)(int64_t value);
};

template <int index>
int64_t GetMain() { return z80.main[index]; }
template <int index>
void SetMain(int64_t value) { z80.main[index] = static_cast<uint8_t>(value); }
template <int high>
int64_t GetAlternatePair() { return z80.alternate[high] << 8 | z80.alternate[high + 1]; }
template <int high>
void SetAlternatePair(int64_t value) {
  z80.alternate[high] = static_cast<uint8_t>(value >> 8);
  z80.alternate[high + 1] = static_cast<uint8_t>(value);
}

const Field kFields[] = {
    {"a", GetMain<kZ80A>, SetMain<kZ80A>},
    {"f", GetMain<kZ80F>, SetMain<kZ80F>},
    {"b", GetMain<kZ80B>, SetMain<kZ80B>},
    {"c", GetMain<kZ80C>, SetMain<kZ80C>},
    {"d", GetMain<kZ80D>, SetMain<kZ80D>},
    {"e", GetMain<kZ80E>, SetMain<kZ80E>},
    {"h", GetMain<kZ80H>, SetMain<kZ80H>},
    {"l", GetMain<kZ80L>, SetMain<kZ80L>},
    {"af_", [] { return int64_t{z80.alternate[kZ80A]} << 8 | z80.alternate[kZ80F]; },
     [](int64_t v) {
       z80.alternate[kZ80A] = static_cast<uint8_t>(v >> 8);
       z80.alternate[kZ80F] = static_cast<uint8_t>(v);
     }},
    {"bc_", GetAlternatePair<kZ80B>, SetAlternatePair<kZ80B>},
    {"de_", GetAlternatePair<kZ80D>, SetAlternatePair<kZ80D>},
    {"hl_", GetAlternatePair<kZ80H>, SetAlternatePair<kZ80H>},
    {"pc", [] { return int64_t{z80.pc}; }, [](int64_t v) { z80.pc = static_cast<uint16_t>(v); }},
    {"sp", [] { return int64_t{z80.sp}; }, [](int64_t v) { z80.sp = static_cast<uint16_t>(v); }},
    {"ix", [] { return int64_t{z80.ix}; }, [](int64_t v) { z80.ix = static_cast<uint16_t>(v); }},
    {"iy", [] { return int64_t{z80.iy}; }, [](int64_t v) { z80.iy = static_cast<uint16_t>(v); }},
    {"i", [] { return int64_t{z80.ir >> 8}; },
     [](int64_t v) { z80.ir = static_cast<uint16_t>((z80.ir & 0x00FF) | v << 8); }},
    {"r", [] { return int64_t{z80.ir & 0xFF}; },
     [](int64_t v) { z80.ir = static_cast<uint16_t>((z80.ir & 0xFF00) | v); }},
    {"iff1", [] { return int64_t{z80.iff1}; }, [](int64_t v) { z80.iff1 = static_cast<uint8_t>(v); }},
    {"iff2", [] { return int64_t{z80.iff2}; }, [](int64_t v) { z80.iff2 = static_cast<uint8_t>(v); }},
    {"im", [] { return int64_t{z80.interruptMode}; },
     [](int64_t v) { z80.interruptMode = static_cast<uint8_t>(v); }},
};
// The reference also records wz (the internal address latch), q (the flags an instruction left),
// p (set by LD A,I and LD A,R) and ei (set right after EI). Our Z80 has none of them: nothing is
// compared for them.

struct Difference {
  std::string field;  // a register, "ram 0x1234", "stray write 0x1234" or "steps"
  int64_t expected;
  int64_t actual;
};

struct TestRun {
  Instruction instruction;
  int64_t portValue = -1;  // the byte the reference's IN read, if the test reads a port
  bool stalled = false;    // ended with PC on the prefix and nothing but R changed
  bool repeats = false;    // the reference ends on the same instruction: a block form repeating
  std::vector<Difference> differences;
};

// --- The allowance table ---
// Where our Z80 deliberately differs from the chip, each rule says which differences it explains.

bool IsFlagDifferenceWithin(const Difference& d, int64_t mask) {
  return d.field == "f" && ((d.expected ^ d.actual) & ~mask) == 0;
}

// The main-table opcodes in which an index register replaces HL, H, L or (HL).
bool UsesHL(uint8_t op) {
  const auto half = [](int code) { return code == 4 || code == 5 || code == 6; };
  if (op >= 0x40 && op < 0x80) return op != 0x76 && (half(op & 7) || half(op >> 3 & 7));
  if (op >= 0x80 && op < 0xC0) return half(op & 7);
  if (op < 0x40 && ((op & 7) == 4 || (op & 7) == 5 || (op & 7) == 6)) return half(op >> 3 & 7);
  switch (op) {
    case 0x09: case 0x19: case 0x29: case 0x39: case 0x21: case 0x22: case 0x2A: case 0x23: case 0x2B:
    case 0xE1: case 0xE3: case 0xE5: case 0xE9: case 0xF9:
      return true;
    default:
      return false;
  }
}

struct Allowance {
  const char* rule;
  bool (*explains)(const TestRun& run, const Difference& d);
};

const Allowance kAllowances[] = {
    {"SCF and CCF copy bits 5 and 3 of F from A",
     [](const TestRun& run, const Difference& d) {
       const uint8_t op = run.instruction.opcode;
       return run.instruction.table == &z80MainTable && (op == 0x37 || op == 0x3F) && IsFlagDifferenceWithin(d, 0x28);
     }},
    {"BIT changes S, bit 5 and bit 3 of F only when it tests that bit, which they then copy",
     [](const TestRun& run, const Difference& d) {
       return run.instruction.table == &z80CbTable && (run.instruction.opcode & 0xC0) == 0x40 &&
              IsFlagDifferenceWithin(d, 0xA8);
     }},
    {"CPI, CPD, CPIR and CPDR take bits 5 and 3 of F from the memory byte minus the new H",
     [](const TestRun& run, const Difference& d) {
       return run.instruction.table == &z80EdTable && (run.instruction.opcode & 0xE7) == 0xA1 &&
              IsFlagDifferenceWithin(d, 0x28);
     }},
    {"a repeating block form sets F on each iteration as its single form does",
     [](const TestRun& run, const Difference& d) {
       const uint8_t op = run.instruction.opcode;
       if (!run.repeats || run.instruction.table != &z80EdTable || (op & 0xF4) != 0xB0) return false;
       return IsFlagDifferenceWithin(d, (op & 2) != 0 ? 0x3C : 0x28);  // the I/O forms: H and P/V too
     }},
    {"R counts every byte fetched through a decode table, three for DD CB d op",
     [](const TestRun& run, const Difference& d) {
       return run.instruction.indexed && run.instruction.table == &z80CbTable && d.field == "r" &&
              d.actual == ((d.expected & 0x80) | ((d.expected + 1) & 0x7F));
     }},
    {"ports read 0xFF",
     [](const TestRun& run, const Difference& d) {
       if (run.portValue < 0 || run.portValue == 0xFF) return false;
       const Instruction& in = run.instruction;
       if (in.table == &z80MainTable) return d.field == "a";  // IN A,(n)
       static const char* const kRegisterNames[8] = {"b", "c", "d", "e", "h", "l", "f", "a"};
       if (d.field == "f") return true;
       if ((in.opcode & 0xC7) == 0x40) return d.field == kRegisterNames[in.opcode >> 3 & 7];  // IN r,(C)
       return d.field.starts_with("ram");  // INI and its kin store the byte at (HL)
     }},
    {"a DD or FD prefix before an instruction that uses no HL costs only its own step",
     [](const TestRun& run, const Difference& d) {
       return run.instruction.indexed && run.instruction.table == &z80MainTable && !UsesHL(run.instruction.opcode) &&
              d.field == "steps" && d.actual == d.expected - 4;
     }},
    {"an opcode that no description claims stalls: PC stays on its prefix",
     [](const TestRun& run, const Difference&) {
       return run.stalled && run.instruction.table->entries[run.instruction.opcode].desc == nullptr;
     }},
};

const Allowance* FindAllowance(const TestRun& run, const Difference& d) {
  for (const Allowance& allowance : kAllowances) {
    if (allowance.explains(run, d)) return &allowance;
  }
  return nullptr;
}

// --- Running one test ---

// Reads every value of a state once, so that a missing or mistyped one stops the test before it
// has changed anything.
void CheckState(const json& state) {
  for (const Field& field : kFields) (void)state.at(field.name).get<int64_t>();
  for (const json& byte : state.at("ram")) {
    (void)byte.at(0).get<uint16_t>();
    (void)byte.at(1).get<uint8_t>();
  }
}

void LoadTest(const json& initial) {
  std::memset(testMemory, 0, sizeof testMemory);
  for (const json& byte : initial.at("ram")) testMemory[byte.at(0).get<uint16_t>()] = byte.at(1).get<uint8_t>();
  for (const Field& field : kFields) field.set(initial.at(field.name).get<int64_t>());
  z80.prefixStage = 0;
  z80.wait = 0;
  z80.eiDelay = 0;
  z80.stopped.store(0);
  z80.resetRequest.store(0);
  z80.interruptLine.store(-1);
  writtenAddresses.clear();
}

// Steps until the instruction, its prefixes and its wait are done; returns the number of steps.
int64_t RunInstruction() {
  constexpr int64_t kLimit = 1000;
  int64_t steps = 0;
  do {
    z80Step(z80);
    ++steps;
  } while ((z80.prefixStage != 0 || z80.wait != 0) && steps < kLimit);
  return steps;
}

// The reference counts clock cycles; a table prefix takes a step of its own, and every
// instruction one step besides its cycles.
int64_t ExpectedSteps(const json& test, const Instruction& instruction) {
  const int64_t cycles = static_cast<int64_t>(test.at("cycles").size());
  const bool prefixed = instruction.indexed || instruction.table != &z80MainTable;
  return cycles + 1 + (prefixed ? 1 : 0);
}

bool StalledOnPrefix(const json& initial) {
  if (!writtenAddresses.empty()) return false;
  for (const Field& field : kFields) {
    const int64_t before = initial.at(field.name).get<int64_t>();
    if (std::strcmp(field.name, "r") == 0) {
      if (field.get() != ((before & 0x80) | ((before + 2) & 0x7F))) return false;
    } else if (field.get() != before) {
      return false;
    }
  }
  return true;
}

TestRun RunTest(const json& test) {
  TestRun run;
  run.instruction = ParseName(test.at("name").get<std::string>());
  if (test.contains("ports")) {
    for (const json& port : test.at("ports")) {
      if (port.at(2) == "r") run.portValue = port.at(1).get<int64_t>();
    }
  }
  const json& initial = test.at("initial");
  const json& final = test.at("final");
  CheckState(initial);
  CheckState(final);
  LoadTest(initial);
  const int64_t steps = RunInstruction();
  run.stalled = StalledOnPrefix(initial);
  run.repeats = final.at("pc") == initial.at("pc");

  for (const Field& field : kFields) {
    const int64_t expected = final.at(field.name).get<int64_t>();
    if (field.get() != expected) run.differences.push_back({field.name, expected, field.get()});
  }
  std::vector<bool> listed(0x10000, false);
  for (const json& byte : final.at("ram")) {
    const uint16_t address = byte.at(0).get<uint16_t>();
    listed[address] = true;
    char name[32];
    std::snprintf(name, sizeof name, "ram 0x%04X", address);
    const uint8_t expected = byte.at(1).get<uint8_t>();
    if (testMemory[address] != expected) run.differences.push_back({name, expected, testMemory[address]});
  }
  for (uint16_t address : writtenAddresses) {
    if (listed[address]) continue;
    char name[32];
    std::snprintf(name, sizeof name, "stray write 0x%04X", address);
    run.differences.push_back({name, 0, testMemory[address]});
  }
  const int64_t expectedSteps = ExpectedSteps(test, run.instruction);
  if (steps != expectedSteps) run.differences.push_back({"steps", expectedSteps, steps});
  return run;
}

void PrintFailure(const json& test, const TestRun& run) {
  std::printf("  %s:", test.at("name").get<std::string>().c_str());
  for (const Difference& d : run.differences) {
    std::printf(" %s expected 0x%llX got 0x%llX", d.field.c_str(), static_cast<unsigned long long>(d.expected),
                static_cast<unsigned long long>(d.actual));
    const Allowance* allowance = FindAllowance(run, d);
    std::printf("%s%s;", allowance != nullptr ? ", allowed: " : "", allowance != nullptr ? allowance->rule : "");
  }
  std::printf("\n");
}

FileResult RunZ80File(const json& tests, bool verbose) {
  writtenAddresses.reserve(64);

  constexpr uint32_t kFailuresShown = 5;
  FileResult result;
  ForEachTest(tests, [&](const json& test) {
    const TestRun run = RunTest(test);
    bool allExplained = true;
    for (const Difference& d : run.differences) allExplained = allExplained && FindAllowance(run, d) != nullptr;
    if (run.differences.empty()) {
      ++result.passed;
    } else if (allExplained) {
      ++result.allowed;
    } else {
      if (verbose && result.failed < kFailuresShown) PrintFailure(test, run);
      ++result.failed;
    }
  });
  return result;
}

const VectorSuiteRegistration registration({"z80", RunZ80File});

}  // namespace
