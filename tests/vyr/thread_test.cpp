/*
 * Tests vyr::thread's Thread wrapper, priority helpers, recursive critical section and atomic
 * counters on Linux. FunctionThread runs a lambda as Thread's Entry, so each test captures results
 * by reference, calls Run, and reads the results after Join. The priority tests keep the thread
 * spinning on an atomic flag until SetPriority or LowerThreadPriority has been applied. The thread
 * then reads its own nice value with getpriority, which on Linux applies to the calling thread
 * when given 0.
 */
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "vyr/thread/atomic.h"
#include "vyr/thread/critical_section.h"
#include "vyr/thread/thread.h"

namespace {

using vyr::thread::Thread;

class FunctionThread : public Thread {
 public:
  FunctionThread(const char* name, std::function<void()> body) : Thread(name), body_(std::move(body)) {}

 protected:
  void Entry() override { body_(); }

 private:
  std::function<void()> body_;
};

TEST(Thread, NamesSeenByTheObjectTheSystemAndTheThreadItself) {
  std::string systemName;
  std::string ownName;
  FunctionThread thread("Emulator_Z80_PSG_FM", [&] {
    char name[16] = {};
    // Sixteen bytes is the Linux thread-name limit, terminator included.
    pthread_getname_np(pthread_self(), name, sizeof name);
    systemName = name;
    ownName = Thread::CurrentName();
  });
  thread.Run();
  thread.Join();
  EXPECT_EQ(thread.GetName(), "Emulator_Z80_PSG_FM");
  EXPECT_EQ(systemName, "Emulator_Z80_PS");  // Linux keeps 15 characters
  EXPECT_EQ(ownName, "Emulator_Z80_PSG_FM");
  // The test body runs on the main thread, which reports "main".
  EXPECT_STREQ(Thread::CurrentName(), "main");
  // A null name falls back to "vyr::thread".
  EXPECT_EQ(FunctionThread(nullptr, [] {}).GetName(), "vyr::thread");
}

// The nice value the system gives the thread for each level; raising above normal is allowed
// only to a privileged process and is otherwise refused without harm.
TEST(Thread, PrioritiesLowNormalAndOutOfRange) {
  struct Case {
    int32_t priority;
    int niceValue;
  };
  // Low gives nice 10 and Normal gives 0. The unlisted level 7 leaves the default of 0.
  const Case cases[] = {{Thread::Low, 10}, {Thread::Normal, 0}, {7, 0}};
  for (const Case& c : cases) {
    std::atomic<bool> release{false};
    std::atomic<int> seen{-100};
    FunctionThread thread("prio", [&] {
      while (!release) std::this_thread::yield();
      // Read only after release is set, so SetPriority has already been applied.
      seen = getpriority(PRIO_PROCESS, 0);
    });
    thread.Run();
    thread.SetPriority(static_cast<Thread::Priority>(c.priority));
    release = true;
    thread.Join();
    EXPECT_EQ(seen.load(), c.niceValue) << "priority " << c.priority;
  }
}

TEST(Thread, RaisedPriorityIsGrantedOrRefusedWithoutStopping) {
  std::atomic<bool> release{false};
  FunctionThread thread("critical", [&] {
    while (!release) std::this_thread::yield();
  });
  thread.Run();
  // The test passes as long as SetPriority returns and the thread still joins, whether the raise
  // was granted or not.
  thread.SetPriority(Thread::Critical);
  release = true;
  thread.Join();
}

// Lowering goes one way: a thread put 3 nice values below the test's stays there when asked
// for 1 later, and a thread can be lowered by its system id from another.
TEST(Thread, LoweredPriorityIsNeverRaisedAgain) {
  const int base = getpriority(PRIO_PROCESS, 0);
  std::vector<int> seen;
  std::thread own([&] {
    // -100 marks a failed call; it lies outside the range of valid nice values.
    seen.push_back(vyr::thread::LowerThreadPriority(0, base + 3) ? getpriority(PRIO_PROCESS, 0) : -100);
    // Asking for base + 1 after base + 3 would raise the priority, so the value stays at base + 3.
    seen.push_back(vyr::thread::LowerThreadPriority(0, base + 1) ? getpriority(PRIO_PROCESS, 0) : -100);
  });
  own.join();
  EXPECT_EQ(seen, (std::vector<int>{base + 3, base + 3}));

  std::atomic<bool> release{false};
  std::atomic<int> other{-100};
  FunctionThread thread("lowered", [&] {
    while (!release) std::this_thread::yield();
    other = getpriority(PRIO_PROCESS, 0);
  });
  thread.Run();
  while (thread.GetThreadId() == 0) std::this_thread::yield();
  // Uses the thread's system id, which reads 0 until the new thread has recorded it; that is why
  // the loop above waits.
  EXPECT_TRUE(vyr::thread::LowerThreadPriority(thread.GetThreadId(), base + 4));
  release = true;
  thread.Join();
  EXPECT_EQ(other, base + 4);
}

TEST(ThreadSync, CriticalSectionIsRecursiveAndCountersAreAtomic) {
  vyr::thread::CriticalSection lock;
  // Entering twice from the same thread without deadlock shows the lock is recursive.
  lock.Enter();
  lock.Enter();
  lock.Leave();
  lock.Leave();

  int32_t counter = 0;
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) {
        vyr::thread::AtomicIncrement(&counter);
        vyr::thread::AtomicIncrement(&counter);
        vyr::thread::AtomicDecrement(&counter);
      }
    });
  }
  for (auto& worker : workers) worker.join();
  // Each of the 4 workers adds a net 1 per pass over 10000 passes, giving 40000 only if no
  // increment or decrement is lost.
  EXPECT_EQ(counter, 40000);
}

}  // namespace
