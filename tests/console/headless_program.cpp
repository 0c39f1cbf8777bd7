/*
 * Runs the built headless program in a child process and hands back what it printed. The child
 * sends its standard output and error to files, adds the given environment entries, then becomes
 * the program. The parent waits for it and reads both files back. StartHeadlessProgram forks
 * without waiting and discards the output, leaving the wait to the caller. LastLineField picks one
 * "name=value" field out of the final output line.
 */
#include "tests/console/headless_program.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "tests/io/test_files.h"

namespace console_test {

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// In the child: the program with its output where asked.
[[noreturn]] void Exec(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                       const std::string& outPath, const std::string& errPath) {
  const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  // putenv keeps the pointer it is given rather than a copy; the strings stay alive because the
  // child does nothing after this but execv.
  for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
  std::vector<char*> argv{const_cast<char*>(FARROWDELL_HEADLESS)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  // Reached only if execv fails; 127 is the child's exit status then, and _exit skips the shared
  // stream flushes.
  _exit(127);
}

}  // namespace

ProgramResult RunHeadlessProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                                 const std::string& outputFile) {
  test_files::TempFolder folder;
  // With a named output file the caller reads that file itself, so the result's out stays empty.
  const std::string outPath = outputFile.empty() ? folder / "out" : outputFile;
  const std::string errPath = folder / "err";
  const pid_t child = fork();
  if (child == 0) Exec(arguments, environment, outPath, errPath);
  int status = 0;
  waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, outputFile.empty() ? ReadText(outPath) : "",
          ReadText(errPath)};
}

pid_t StartHeadlessProgram(const std::vector<std::string>& arguments) {
  const pid_t child = fork();
  if (child == 0) Exec(arguments, {}, "/dev/null", "/dev/null");
  return child;
}

std::string LastLineField(const std::string& out, const std::string& name) {
  // Searching back from size-2 skips the trailing newline: for "a\nframes=3 x=1\n" it finds the
  // first newline, so the last line is "frames=3 x=1\n".
  const size_t lineStart = out.rfind('\n', out.size() >= 2 ? out.size() - 2 : 0);
  const std::string lastLine = out.substr(lineStart == std::string::npos ? 0 : lineStart + 1);
  const size_t start = lastLine.find(name + "=");
  if (start == std::string::npos) return {};
  const size_t valueStart = start + name.size() + 1;
  // The value ends at a space or newline; with neither, find_first_of gives npos and substr takes
  // the rest of the line.
  return lastLine.substr(valueStart, lastLine.find_first_of(" \n", valueStart) - valueStart);
}

}  // namespace console_test
