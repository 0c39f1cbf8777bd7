#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace vyr::thread {

// A named operating-system thread whose body is Entry. Only Run creates the thread; owners stop
// their threads by their own means and Join before destruction where the thread uses the object.
class Thread {
 public:
  enum Priority : int32_t { Low = 0, Normal = 1, High = 2, Critical = 3 };

  explicit Thread(const char* name = nullptr);
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;
  virtual ~Thread();

  // Starts the thread; the object's name becomes the thread's name for the system (cut to the
  // 15 characters Linux keeps).
  void Run();
  // Waits without a time limit for the thread to finish.
  void Join();
  // Asks the system for the priority; a refusal (usual for an unprivileged process) is reported
  // once per process on the log stream and is not fatal.
  void SetPriority(Priority priority);

  const std::string& GetName() const { return name_; }
  // The system's id of the thread; 0 until the thread has begun.
  uint32_t GetThreadId() const { return threadId_.load(); }

  // The name of the calling thread as its Thread object knows it ("main" outside any Thread).
  // Safe to call from a signal handler.
  static const char* CurrentName();

 protected:
  virtual void Entry() = 0;

 private:
  static void* Start(void* self);

  std::atomic<uint32_t> threadId_{0};
  std::string name_;
  pthread_t handle_{};
  bool started_ = false;
  bool joined_ = false;
};

// Lets the other threads of the process go first: the thread with this system id (0: the
// calling one) is put at the nice value `nice`, unless it runs lower already. Lowering a thread
// is open to every process, unlike SetPriority's raising, and cannot be undone without
// privilege. False when the system refused.
bool LowerThreadPriority(uint32_t systemThreadId, int32_t nice);

}  // namespace vyr::thread
