#include "vyr/thread/thread.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "vyr/debug/debug.h"
#include "vyr/debug/signal_stack.h"
#include "vyr/debug/thread_names.h"

namespace vyr::thread {

namespace {

thread_local const char* currentName = "main";
std::atomic<bool> priorityRefusalReported{false};

// Linux has no per-thread "time critical" class for unprivileged processes; the levels map to
// nice values of the thread (setpriority on its tid), which is what the system allows us to ask.
int NiceValueFor(Thread::Priority priority) {
  switch (priority) {
    case Thread::Low: return 10;
    case Thread::Normal: return 0;
    case Thread::High: return -5;
    case Thread::Critical: return -10;
  }
  return 0;
}

}  // namespace

Thread::Thread(const char* name) : name_(name ? name : "vyr::thread") {}

Thread::~Thread() {
  // A finished thread's resources are released here; a running one is left alone.
  if (started_ && !joined_) pthread_detach(handle_);
}

void* Thread::Start(void* self) {
  auto* thread = static_cast<Thread*>(self);
  // The thread names itself before its body runs, so the body always sees its own name.
  char shortName[16];
  std::strncpy(shortName, thread->name_.c_str(), sizeof shortName - 1);
  shortName[sizeof shortName - 1] = '\0';
  pthread_setname_np(pthread_self(), shortName);
  currentName = thread->name_.c_str();
  thread->threadId_ = static_cast<uint32_t>(syscall(SYS_gettid));
  // A thread that overflows its stack still runs the crash handler, on this one; its report
  // names the thread in full.
  const vyr::debug::AlternateSignalStack signalStack;
  const vyr::debug::ListedThreadName listedName(currentName);
  thread->Entry();
  return nullptr;
}

void Thread::Run() {
  if (pthread_create(&handle_, nullptr, &Thread::Start, this) != 0) return;
  started_ = true;
}

void Thread::Join() {
  if (!started_ || joined_) return;
  pthread_join(handle_, nullptr);
  joined_ = true;
}

void Thread::SetPriority(Priority priority) {
  if (!started_) return;
  // The thread id is written by the new thread itself; wait the short moment until it is there.
  while (threadId_.load() == 0) sched_yield();
  if (setpriority(PRIO_PROCESS, threadId_, NiceValueFor(priority)) != 0 &&
      !priorityRefusalReported.exchange(true)) {
    vyr::debug::log << "Thread::SetPriority() - the system refused the priority of \"" << name_
                    << "\"; running at the default priority" << vyr::debug::end;
  }
}

const char* Thread::CurrentName() { return currentName; }

bool LowerThreadPriority(uint32_t systemThreadId, int32_t nice) {
  const id_t id = systemThreadId != 0 ? systemThreadId : static_cast<id_t>(syscall(SYS_gettid));
  errno = 0;
  const int current = getpriority(PRIO_PROCESS, id);
  if (errno != 0) return false;
  return current >= nice || setpriority(PRIO_PROCESS, id, nice) == 0;
}

}  // namespace vyr::thread
