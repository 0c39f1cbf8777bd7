// The reference-suite runner on test files that are valid JSON but not valid tests: one message
// naming the file and the test, and exit status 2, never a crash.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/io/test_files.h"
#include "tests/support/child_process.h"

namespace {

using nlohmann::json;

json Z80State(int pc) {
  // All registers are zero except the PC, with R one below it. RAM holds 0 at address 1, the NOP
  // the fixture runs.
  json state = {{"pc", pc}, {"sp", 0}, {"ix", 0}, {"iy", 0}, {"i", 0}, {"r", pc - 1}, {"im", 0}, {"iff1", 0},
                {"iff2", 0}, {"af_", 0}, {"bc_", 0}, {"de_", 0}, {"hl_", 0}, {"ram", json::array({{1, 0}})}};
  for (const char* name : {"a", "f", "b", "c", "d", "e", "h", "l"}) state[name] = 0;
  return state;
}

// NOP at 0x0001.
json Z80Test() {
  // The PC goes from 1 to 2 across the one-byte instruction.
  return {{"name", "00 0000"}, {"initial", Z80State(1)}, {"final", Z80State(2)}, {"cycles", json::array({1, 2, 3, 4})}};
}

json M68kState(int pc) {
  // RAM is empty; the instruction words come from the prefetch field that M68kTest adds.
  json state = {{"usp", 0}, {"ssp", 0x8000}, {"sr", 0x2700}, {"pc", pc}, {"ram", json::array()}};
  for (const char* name : {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7", "a0", "a1", "a2", "a3", "a4", "a5", "a6"}) {
    state[name] = 0;
  }
  return state;
}

// NOP at 0x1000; the reference's PC is 4 beyond the instruction.
json M68kTest() {
  // The PC moves by 2, the length of the one-word NOP.
  json test = {{"name", "4e71 [NOP] 1"}, {"initial", M68kState(0x1004)}, {"final", M68kState(0x1006)}};
  // Both prefetch words are 0x4E71, the opcode the name gives.
  test["initial"]["prefetch"] = {0x4E71, 0x4E71};
  return test;
}

struct Case {
  const char* suite;
  const char* change;
  // Turns a good fixture into the bad test.
  std::function<void(json&)> make;
  std::string message;  // after "cpu-vectors: FILE: "
};

TEST(CpuVectors, ATestWithWrongFieldsGetsAMessageNamingItAndStatus2) {
  const Case cases[] = {
      {"z80", "no initial", [](json& t) { t.erase("initial"); }, "test '00 0000': key 'initial' not found"},
      {"z80", "no final", [](json& t) { t.erase("final"); }, "test '00 0000': key 'final' not found"},
      {"z80", "a RAM entry of one value", [](json& t) { t["initial"]["ram"] = {{1}}; },
       "test '00 0000': array index 1 is out of range"},
      {"z80", "a one-word name", [](json& t) { t["name"] = "0000"; },
       "test '0000': the name '0000' does not say which opcode it runs (\"[PREFIX...] OPCODE NUMBER\")"},
      {"z80", "an empty name", [](json& t) { t["name"] = ""; },
       "test '': the name '' does not say which opcode it runs (\"[PREFIX...] OPCODE NUMBER\")"},
      {"z80", "a name that is not hexadecimal", [](json& t) { t["name"] = "DD 0x1 0001"; },
       "test 'DD 0x1 0001': the name 'DD 0x1 0001' does not say which opcode it runs (\"[PREFIX...] OPCODE NUMBER\")"},
      {"z80", "no name", [](json& t) { t.erase("name"); }, "test 1 of the file: it has no \"name\" text"},
      {"m68000", "no initial", [](json& t) { t.erase("initial"); }, "test '4e71 [NOP] 1': key 'initial' not found"},
      {"m68000", "no final", [](json& t) { t.erase("final"); }, "test '4e71 [NOP] 1': key 'final' not found"},
      {"m68000", "no prefetch", [](json& t) { t["initial"].erase("prefetch"); },
       "test '4e71 [NOP] 1': key 'prefetch' not found"},
      {"m68000", "a RAM entry of one value", [](json& t) { t["final"]["ram"] = {{1}}; },
       "test '4e71 [NOP] 1': array index 1 is out of range"},
      {"m68000", "a register that is text", [](json& t) { t["initial"]["d3"] = "7"; },
       "test '4e71 [NOP] 1': type must be number, but is string"},
      {"m68000", "no name", [](json& t) { t.erase("name"); }, "test 2 of the file: it has no \"name\" text"},
  };
  test_files::TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.suite) + ", " + c.change);
    // Each case starts from a fresh fixture, so only its own change is in the file.
    const bool z80 = std::string(c.suite) == "z80";
    json bad = z80 ? Z80Test() : M68kTest();
    c.make(bad);
    // The first test is good (each fixture runs as it is); the bad one comes after it, for the m68000.
    const json tests = z80 ? json::array({bad}) : json::array({M68kTest(), bad});
    // Every case writes over the same file, so each run reads only its own tests.
    const std::string path = folder / "tests.json";
    const std::string text = tests.dump();
    test_files::WriteFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
    const test_support::ProgramRun run = test_support::RunProgram({CPU_VECTORS_PATH, c.suite, path});
    EXPECT_EQ(run.exitCode, 2) << run.output;
    // ends_with requires the message to be the output's last line, after anything the runner
    // printed for a good test before it.
    EXPECT_TRUE(run.output.ends_with("cpu-vectors: " + path + ": " + c.message + "\n")) << run.output;
  }

  // The same fixtures, unchanged, must pass. Each failure above therefore comes from its case's
  // change and not from the fixture.
  for (const char* suite : {"z80", "m68000"}) {
    const std::string text = json::array({std::string(suite) == "z80" ? Z80Test() : M68kTest()}).dump();
    test_files::WriteFileBytes(folder / "good.json", std::vector<uint8_t>(text.begin(), text.end()));
    const test_support::ProgramRun run = test_support::RunProgram({CPU_VECTORS_PATH, suite, folder / "good.json"});
    EXPECT_EQ(run.exitCode, 0) << suite << "\n" << run.output;
    EXPECT_NE(run.output.find("1 passed, 0 failed"), std::string::npos) << run.output;
  }
}

}  // namespace
