// The strict check's real 68000 clock counts against the public single-step reference data,
// whose every record carries the clocks the instruction took on the chip.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>

#include "tools/farrowdell-headless/real_clocks.h"

namespace {

using nlohmann::json;

// Where the table knowingly differs from the reference, each entry naming the rule it follows.
struct Allowance {
  const char* pattern;  // the opcodes it concerns: "0"/"1" must match, "x" is free
  const char* rule;
};
const Allowance kAllowances[] = {
    {"0100xxx110xxxxxx", "CHK is not decoded by our 68000: an illegal instruction there"},
    {"0100101011xxxxxx", "TAS is not decoded by our 68000: an illegal instruction there"},
    {"0100100000xxxxxx", "NBCD is not decoded by our 68000: an illegal instruction there"},
    {"1x01xxx10x001xxx", "ADDX and SUBX -(Ay),-(Ax) are not decoded by our 68000: illegal instructions there"},
    {"1x01xxx110001xxx", "ADDX and SUBX -(Ay),-(Ax) are not decoded by our 68000: illegal instructions there"},
};

// The pattern's first character stands for bit 15. For example, 0x4AC0 is 0100101011000000, which
// matches the TAS pattern, so it is allowed.
bool Allowed(uint16_t opcode) {
  for (const Allowance& allowance : kAllowances) {
    bool matches = true;
    for (uint32_t i = 0; i < 16; ++i) {
      const char bit = (opcode >> (15 - i) & 1) != 0 ? '1' : '0';
      matches = matches && (allowance.pattern[i] == 'x' || allowance.pattern[i] == bit);
    }
    if (matches) return true;
  }
  return false;
}

struct Memory {
  std::unordered_map<uint32_t, uint8_t> bytes;
  // Static and taking a void pointer so it can be passed as a plain function with the Memory
  // object beside it. Addresses wrap at 24 bits, bytes never written read as 0, and words are
  // big-endian: 0x4E at 0x1000 and 0x71 at 0x1001 read as 0x4E71.
  static uint16_t Read(const void* memory, uint32_t address) {
    const auto& bytes = static_cast<const Memory*>(memory)->bytes;
    const auto byte = [&](uint32_t at) {
      const auto found = bytes.find(at & 0xFFFFFF);
      return found == bytes.end() ? 0 : found->second;
    };
    return static_cast<uint16_t>(byte(address) << 8 | byte(address + 1));
  }
};

M68kState StateOf(const json& state) {
  static const char* const kData[] = {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7"};
  static const char* const kAddress[] = {"a0", "a1", "a2", "a3", "a4", "a5", "a6"};
  M68kState cpu;
  for (uint32_t r = 0; r < 8; ++r) cpu.d(r) = state.at(kData[r]).get<uint32_t>();
  for (uint32_t r = 0; r < 7; ++r) cpu.a(r) = state.at(kAddress[r]).get<uint32_t>();
  cpu.sr = state.at("sr").get<uint16_t>();
  // A7 is the stack pointer of the mode the status register selects: ssp in supervisor mode, usp
  // otherwise.
  cpu.a(7) = state.at(cpu.sr & kSrSupervisor ? "ssp" : "usp").get<uint32_t>();
  // The reference's PC is 4 beyond the instruction (its prefetch address).
  cpu.pc = state.at("pc").get<uint32_t>() - 4;
  return cpu;
}

TEST(RealClocks, MatchTheSingleStepReferenceForEveryForm) {
  std::map<std::string, uint32_t> wrongByForm;
  uint32_t checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(FARROWDELL_M68000_VECTORS)) {
    const std::string file = entry.path().filename().string();
    // Files other than .json in the folder are skipped.
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    for (const json& test : json::parse(in)) {
      const json& initial = test.at("initial");
      Memory memory;
      // Each ram entry is an [address, byte] pair.
      for (const json& byte : initial.at("ram")) memory.bytes[byte.at(0).get<uint32_t>()] = byte.at(1).get<uint8_t>();
      const M68kState before = StateOf(initial);
      const M68kState after = StateOf(test.at("final"));
      const uint32_t clocks = m68kRealClocks({before, after, before.pc, false, Memory::Read, &memory});
      const uint32_t expected = test.at("length").get<uint32_t>();
      // The opcode is taken from the first prefetch word, not read from RAM.
      const uint16_t opcode = initial.at("prefetch").at(0).get<uint16_t>();
      ++checked;
      // Records under an allowance still count towards checked.
      if (clocks == expected || Allowed(opcode)) continue;
      // The post-increment lets only the first three differing records of each form be reported
      // one by one; the rest are just counted.
      if (wrongByForm[m68kRealForm(opcode)]++ < 3) {
        ADD_FAILURE() << file << ": " << test.at("name").get<std::string>() << " (" << m68kRealForm(opcode)
                      << "): " << clocks << " clocks, the reference took " << expected;
      }
    }
  }
  // Keeps an empty or wrong vectors folder from passing with nothing checked.
  EXPECT_GT(checked, 10000u);
  // Each form with any difference fails once more with its total count.
  for (const auto& [form, count] : wrongByForm) ADD_FAILURE() << form << ": " << count << " records differ";
}

}  // namespace
