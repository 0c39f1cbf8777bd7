#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace test_support {

struct ChildResult {
  int status = 0;       // as waitpid gives it
  std::string output;   // everything the child wrote to standard output
};

// Runs body in a forked child process with standard output captured; the child ends with
// status 0 if body returns. For checking fatal reports, which write to standard output and stop.
inline ChildResult RunInChild(const std::function<void()>& body) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {-1, {}};
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeEnds[0]);
    dup2(pipeEnds[1], STDOUT_FILENO);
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

// True when the child ended by a signal or with a non-zero exit status.
inline bool EndedInFailure(int status) {
  return WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0);
}

}  // namespace test_support
