#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <vector>

namespace test_support {

struct ChildResult {
  int status = 0;       // as waitpid gives it
  std::string output;   // everything the child wrote to standard output
};

// Runs body in a forked child whose standard output (and standard error too, when withErrors)
// goes into the result; the child ends with status 0 if body returns.
inline ChildResult RunCapturingChild(const std::function<void()>& body, bool withErrors = false) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {-1, {}};
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeEnds[0]);
    dup2(pipeEnds[1], STDOUT_FILENO);
    if (withErrors) dup2(pipeEnds[1], STDERR_FILENO);
    body();
    std::fflush(stdout);
    _exit(0);
  }
  close(pipeEnds[1]);
  ChildResult result;
  char buffer[4096];
  ssize_t n;
  while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, static_cast<size_t>(n));
  close(pipeEnds[0]);
  waitpid(pid, &result.status, 0);
  return result;
}

// Runs body in a forked child process with standard output captured. For checking fatal reports,
// which write to standard output and stop.
inline ChildResult RunInChild(const std::function<void()>& body) { return RunCapturingChild(body); }

struct ProgramRun {
  int exitCode = -1;   // -1 when the program did not end by itself
  std::string output;  // standard output, then standard error, as they came
};

// Runs a program with the arguments (no shell), its two output streams captured together.
inline ProgramRun RunProgram(const std::vector<std::string>& command) {
  if (command.empty()) return {};
  const ChildResult child = RunCapturingChild(
      [&command] {
        std::vector<char*> argv;
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
      },
      true);
  return {WIFEXITED(child.status) ? WEXITSTATUS(child.status) : -1, child.output};
}

// True while a process of the group is alive; one that has died but is not yet reaped by whoever
// inherited it counts as gone.
inline bool ProcessGroupAlive(pid_t group) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    char state = 0;
    pid_t parent = 0;
    pid_t processGroup = 0;
    fields >> state >> parent >> processGroup;
    if (processGroup == group && state != 'Z' && state != 'X') return true;
  }
  return false;
}

// True when the child ended by a signal or with a non-zero exit status.
inline bool EndedInFailure(int status) {
  return WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0);
}

}  // namespace test_support
