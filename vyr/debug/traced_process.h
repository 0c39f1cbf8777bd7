#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vyr/debug/crash_registers.h"

namespace vyr::debug {

// Every thread of another process, stopped under ptrace for as long as this object lives, and
// that process's memory read from outside. Threads that start while the others are being stopped
// are stopped too. The destructor lets every thread go on, each with the signal that was about to
// reach it when it stopped.
class TracedProcess {
 public:
  struct Thread {
    pid_t id = 0;
    std::string name;  // the system's name of the thread (at most 15 characters)
    bool stopped = false;
    std::string problem;  // why it could not be stopped or read
    Registers registers;  // where the thread stood when it was stopped
    int pendingSignal = 0;
  };

  explicit TracedProcess(pid_t pid);
  ~TracedProcess();
  TracedProcess(const TracedProcess&) = delete;
  TracedProcess& operator=(const TracedProcess&) = delete;

  pid_t Pid() const { return pid_; }
  const std::vector<Thread>& Threads() const { return threads_; }

  // False unless all the bytes could be read.
  bool Read(uint64_t address, void* out, size_t size) const;
  template <typename T>
  bool Read(uint64_t address, T& out) const {
    return Read(address, &out, sizeof out);
  }
  // A text ending in a zero byte, cut at maxLength; "?" when not readable.
  std::string ReadText(uint64_t address, size_t maxLength) const;

 private:
  void Stop(Thread& thread);

  pid_t pid_;
  std::vector<Thread> threads_;
};

// A text file of /proc/PID/ ("maps", "task/TID/comm"...); empty when it does not open.
std::string ReadProcFile(pid_t pid, const std::string& name);

}  // namespace vyr::debug
