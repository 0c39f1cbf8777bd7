#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace console_test {

struct ProgramResult {
  int exitStatus = -1;  // -1 when the program did not end normally
  std::string out;
  std::string err;
};

// Runs the built farrowdell-headless with the arguments; extra "NAME=VALUE" entries are added to
// its environment. Its standard output goes to the named file instead when one is given (the
// result's out is then empty).
ProgramResult RunHeadlessProgram(const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& environment = {}, const std::string& outputFile = {});

// Starts the program with the arguments and its output thrown away; the caller waits for it.
pid_t StartHeadlessProgram(const std::vector<std::string>& arguments);

// The value of "name=" in the runner's last line, which reads "frames=N frame_hash=HEX audio_hash=HEX".
std::string LastLineField(const std::string& out, const std::string& name);

}  // namespace console_test
