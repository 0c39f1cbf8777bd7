#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

// A CPU whose single-step reference tests the runner can check. Each suite file registers one
// with a static VectorSuiteRegistration.
struct FileResult {
  uint32_t passed = 0;
  uint32_t failed = 0;
  // Tests that differ from the reference only where an allowance-table rule says our CPU differs.
  uint32_t allowed = 0;
};

struct VectorSuite {
  const char* name;  // as given on the command line: "m68000", "z80"
  // Runs every test of one file (a JSON array). With verbose, prints the first failures with
  // the registers and bytes that differ.
  FileResult (*runFile)(const nlohmann::json& tests, bool verbose);
};

struct VectorSuiteRegistration {
  explicit VectorSuiteRegistration(const VectorSuite& suite);
};

// A test whose JSON the suite cannot run: a field missing or of the wrong kind, a name that does
// not say what it runs. The runner stops with a message naming the file and the test.
struct BadTest : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Runs each test of a file in order. A test that is not an object with a "name" text, or whose
// fields run() finds missing or of the wrong kind, ends the file with a BadTest naming it.
void ForEachTest(const nlohmann::json& tests, const std::function<void(const nlohmann::json& test)>& run);
