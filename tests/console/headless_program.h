#pragma once

#include <string>
#include <vector>

namespace console_test {

struct ProgramResult {
  int exitStatus = -1;  // -1 when the program did not end normally
  std::string out;
  std::string err;
};

// Runs the built farrowdell-headless with the arguments; extra "NAME=VALUE" entries are added to
// its environment.
ProgramResult RunHeadlessProgram(const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& environment = {});

// The value of "name=" in the runner's last line, which reads "frames=N frame_hash=HEX audio_hash=HEX".
std::string LastLineField(const std::string& out, const std::string& name);

}  // namespace console_test
