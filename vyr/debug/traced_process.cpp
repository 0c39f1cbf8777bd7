#include "vyr/debug/traced_process.h"

#include <dirent.h>
#include <sys/ptrace.h>
#include <sys/uio.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace vyr::debug {

namespace {

std::vector<pid_t> ListThreads(pid_t pid) {
  std::vector<pid_t> ids;
  DIR* tasks = opendir(("/proc/" + std::to_string(pid) + "/task").c_str());
  if (tasks == nullptr) return ids;
  while (const dirent* entry = readdir(tasks)) {
    const pid_t id = static_cast<pid_t>(std::atoi(entry->d_name));
    if (id > 0) ids.push_back(id);
  }
  closedir(tasks);
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// Yama's rule 1 lets the crashed process name its helper as its tracer; rules 2 and 3 leave
// tracing to administrators or to nobody, which is worth saying in a report that lacks stacks.
std::string YamaRefusal(int error) {
  if (error != EPERM) return {};
  std::ifstream file("/proc/sys/kernel/yama/ptrace_scope");
  int scope = 0;
  if (!(file >> scope) || scope < 2) return {};
  return " (kernel.yama.ptrace_scope is " + std::to_string(scope) + ": " +
         (scope == 2 ? "only administrators may trace" : "no process may trace") + ")";
}

}  // namespace

std::string ReadProcFile(pid_t pid, const std::string& name) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/" + name);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Threads are stopped with PTRACE_SEIZE and PTRACE_INTERRUPT rather than PTRACE_ATTACH: no
// SIGSTOP is sent, so nothing is left queued for the process once it goes on.
TracedProcess::TracedProcess(pid_t pid) : pid_(pid) {
  for (bool more = true; more;) {
    more = false;
    for (const pid_t id : ListThreads(pid)) {
      const bool known = std::any_of(threads_.begin(), threads_.end(), [id](const Thread& t) { return t.id == id; });
      if (known) continue;
      more = true;
      Thread& thread = threads_.emplace_back();
      thread.id = id;
      thread.name = Trimmed(ReadProcFile(pid, "task/" + std::to_string(id) + "/comm"));
      Stop(thread);
    }
  }
}

void TracedProcess::Stop(Thread& thread) {
  if (ptrace(PTRACE_SEIZE, thread.id, nullptr, nullptr) != 0) {
    const int error = errno;
    thread.problem = std::string("could not attach: ") + std::strerror(error) + YamaRefusal(error);
    return;
  }
  ptrace(PTRACE_INTERRUPT, thread.id, nullptr, nullptr);
  int status = 0;
  while (waitpid(thread.id, &status, __WALL) < 0) {
    if (errno != EINTR) {
      thread.problem = std::string("did not stop: ") + std::strerror(errno);
      return;
    }
  }
  if (!WIFSTOPPED(status)) {
    thread.problem = "ended before it could be stopped";
    return;
  }
  thread.stopped = true;
  // A stop for our interrupt shows as a trap with an event; any other stop holds back a signal
  // that was on its way to the thread, and it gets it when we let go.
  if (status >> 16 != PTRACE_EVENT_STOP) thread.pendingSignal = WSTOPSIG(status);
  user_regs_struct registers{};
  if (ptrace(PTRACE_GETREGS, thread.id, nullptr, &registers) == 0) {
    thread.registers = RegistersFromTrace(registers);
  } else {
    thread.problem = std::string("registers not readable: ") + std::strerror(errno);
  }
}

TracedProcess::~TracedProcess() {
  for (const Thread& thread : threads_) {
    if (thread.stopped) {
      ptrace(PTRACE_DETACH, thread.id, nullptr, reinterpret_cast<void*>(static_cast<intptr_t>(thread.pendingSignal)));
    }
  }
}

bool TracedProcess::Read(uint64_t address, void* out, size_t size) const {
  iovec local{out, size};
  iovec remote{reinterpret_cast<void*>(address), size};
  return process_vm_readv(pid_, &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

std::string TracedProcess::ReadText(uint64_t address, size_t maxLength) const {
  std::string text;
  for (char byte = 0; text.size() < maxLength; text += byte) {
    if (address == 0 || !Read(address + text.size(), byte)) return "?";
    if (byte == '\0') break;
  }
  return text;
}

}  // namespace vyr::debug
