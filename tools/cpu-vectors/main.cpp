// cpu-vectors SUITE [--verbose] PATH...
// Runs single-step reference tests (JSON files, or folders of them) on one of our CPU cores and
// prints "NAME: P passed, F failed, A allowed" per file, then "N passed, N failed".
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/cpu-vectors/suite.h"

namespace {

// Built on first call, so a registration running during another file's static initialization finds
// it ready.
std::vector<VectorSuite>& Suites() {
  static std::vector<VectorSuite> suites;
  return suites;
}

// Exit status 2. Lists every registered suite name.
int Usage() {
  std::fprintf(stderr, "usage: cpu-vectors SUITE [--verbose] PATH...\n  suites:");
  for (const VectorSuite& suite : Suites()) std::fprintf(stderr, " %s", suite.name);
  std::fprintf(stderr, "\n");
  return 2;
}

// Expands folders into their .json files, sorted by name.
bool CollectFiles(const std::vector<std::string>& paths, std::vector<std::filesystem::path>& files) {
  namespace fs = std::filesystem;
  // Folders are expanded one level deep. Each folder's files are sorted, while the arguments keep
  // their order, so "b a/" gives b, then a/1.json, a/2.json.
  for (const std::string& path : paths) {
    // The error_code overloads report failure as false instead of throwing, so a bad path reaches
    // the message below.
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
      std::vector<fs::path> found;
      for (const auto& entry : fs::directory_iterator(path, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") found.push_back(entry.path());
      }
      std::sort(found.begin(), found.end());
      files.insert(files.end(), found.begin(), found.end());
    } else if (fs::is_regular_file(path, ec)) {
      files.emplace_back(path);
    } else {
      std::fprintf(stderr, "cpu-vectors: no such file or folder: %s\n", path.c_str());
      return false;
    }
  }
  return true;
}

// The library's message without its "[json.exception.type_error.302] " prefix.
std::string WithoutPrefix(const char* message) {
  // For example, "[json.exception.out_of_range.403] key 'pc' not found" becomes "key 'pc' not
  // found". Other text is returned unchanged.
  const std::string text = message;
  return text.starts_with("[json.exception.") && text.find("] ") != std::string::npos ? text.substr(text.find("] ") + 2)
                                                                                   : text;
}

}  // namespace

// Appends a copy of the suite.
VectorSuiteRegistration::VectorSuiteRegistration(const VectorSuite& suite) { Suites().push_back(suite); }

void ForEachTest(const nlohmann::json& tests, const std::function<void(const nlohmann::json& test)>& run) {
  for (size_t i = 0; i < tests.size(); ++i) {
    const nlohmann::json& test = tests[i];
    const bool named = test.is_object() && test.contains("name") && test["name"].is_string();
    // The 1-based position is used only in the message for an unnamed test.
    const std::string label =
        named ? "test '" + test["name"].get<std::string>() + "'" : "test " + std::to_string(i + 1) + " of the file";
    if (!named) throw BadTest(label + ": it has no \"name\" text");
    try {
      // A json exception or BadTest from run is rethrown with the test's label in front. Other
      // exceptions pass through untouched.
      run(test);
    } catch (const nlohmann::json::exception& failure) {
      throw BadTest(label + ": " + WithoutPrefix(failure.what()));
    } catch (const BadTest& failure) {
      throw BadTest(label + ": " + failure.what());
    }
  }
}

int main(int argc, char** argv) {
  // At least a suite and one more argument are needed.
  if (argc < 3) return Usage();
  const std::string suiteName = argv[1];
  const auto suite = std::find_if(Suites().begin(), Suites().end(),
                                  [&](const VectorSuite& s) { return suiteName == s.name; });
  if (suite == Suites().end()) return Usage();

  bool verbose = false;
  std::vector<std::string> paths;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--verbose") {
      verbose = true;
    } else if (arg.starts_with("--")) {
      return Usage();
    } else {
      paths.push_back(arg);
    }
  }
  std::vector<std::filesystem::path> files;
  if (paths.empty() || !CollectFiles(paths, files)) return Usage();

  uint64_t passed = 0;
  uint64_t failed = 0;
  for (const auto& file : files) {
    std::ifstream in(file);
    // Without exceptions, bad JSON comes back as a discarded value.
    nlohmann::json tests = nlohmann::json::parse(in, nullptr, false);
    if (tests.is_discarded() || !tests.is_array()) {
      std::fprintf(stderr, "cpu-vectors: %s is not a JSON array of tests\n", file.string().c_str());
      return 2;
    }
    FileResult result;
    try {
      result = suite->runFile(tests, verbose);
    } catch (const BadTest& failure) {
      // Flushes the results already printed so they appear before the error on stderr.
      std::fflush(stdout);
      std::fprintf(stderr, "cpu-vectors: %s: %s\n", file.string().c_str(), failure.what());
      return 2;
    }
    std::printf("%s: %u passed, %u failed, %u allowed\n", file.filename().string().c_str(), result.passed,
                result.failed, result.allowed);
    // Allowed tests count as passed in the totals.
    passed += result.passed + result.allowed;
    failed += result.failed;
  }
  std::printf("%llu passed, %llu failed\n", static_cast<unsigned long long>(passed),
              static_cast<unsigned long long>(failed));
  // Exit status 1 when any test failed.
  return failed == 0 ? 0 : 1;
}
