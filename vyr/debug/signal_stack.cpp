#include "vyr/debug/signal_stack.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

namespace vyr::debug {

namespace {

// The handler itself needs little; the kernel's frame with the saved vector registers is what
// grows with the processor, and the system's minimum covers that.
constexpr size_t kStackSize = 64 * 1024;

size_t PageSize() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

}  // namespace

AlternateSignalStack::AlternateSignalStack() {
  const long minimum = sysconf(_SC_MINSIGSTKSZ);
  const size_t stack = std::max(kStackSize, minimum > 0 ? 4 * static_cast<size_t>(minimum) : 0);
  size_ = PageSize() + stack;
  void* memory = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (memory == MAP_FAILED) return;
  // The guard page turns an overflow of the handler's own stack into a plain fault.
  mprotect(memory, PageSize(), PROT_NONE);
  stack_t spare{};
  spare.ss_sp = static_cast<char*>(memory) + PageSize();
  spare.ss_size = stack;
  if (sigaltstack(&spare, &previous_) != 0) {
    munmap(memory, size_);
    return;
  }
  memory_ = memory;
}

AlternateSignalStack::~AlternateSignalStack() {
  if (memory_ == nullptr) return;
  sigaltstack(&previous_, nullptr);
  munmap(memory_, size_);
}

}  // namespace vyr::debug
