#pragma once

#include <signal.h>

#include <cstddef>

namespace vyr::debug {

// A stack of its own for the calling thread's signal handlers, so that a thread that has run out
// of stack still runs the crash handler: the overflow's signal could not be delivered on the
// stack that overflowed. Made and destroyed on the thread it serves; the thread's previous
// alternate stack (a sanitizer's, for one) is put back at the end.
class AlternateSignalStack {
 public:
  AlternateSignalStack();
  ~AlternateSignalStack();
  AlternateSignalStack(const AlternateSignalStack&) = delete;
  AlternateSignalStack& operator=(const AlternateSignalStack&) = delete;

 private:
  void* memory_ = nullptr;  // a guard page, then the stack
  size_t size_ = 0;
  stack_t previous_{};
};

}  // namespace vyr::debug
