/*
 * Runs resource loads and unloads in posting order on one background thread fed through a fixed
 * ring. Post fills the slot at the producer index, then counts the job and releases the semaphore.
 * Entry takes the slot at the consumer index after acquiring, and lowers the pending count only
 * once the job has run.
 */
#include "vyr/io/resource_manager.h"

#include <atomic>

#include "vyr/debug/debug.h"
#include "vyr/thread/atomic.h"

namespace vyr::io {

ResourceManager::ResourceManager() : worker_(std::make_unique<WorkerThread>()) { worker_->Run(); }

ResourceManager::WorkerThread::~WorkerThread() {
  Post(JobStop, nullptr);
  Join();
}

void ResourceManager::WorkerThread::Post(JobKind kind, Resource* resource) {
  // Past this the ring would overwrite jobs not yet run and the semaphore would overflow.
  if (GetPendingCount() >= kRingSize) vyr::debug::ErrorLine("ResourceManager::WorkerThread::Post() - Job ring full");
  // The index is taken as unsigned before the modulo, so index 1025 lands in slot 1.
  ring_[static_cast<uint32_t>(producerIndex_) % kRingSize] = Job{kind, resource};
  vyr::thread::AtomicIncrement(&producerIndex_);
  vyr::thread::AtomicIncrement(&pendingCount_);
  semaphore_.release();
}

int32_t ResourceManager::WorkerThread::GetPendingCount() const {
  return std::atomic_ref<int32_t>(const_cast<int32_t&>(pendingCount_)).load();
}

void ResourceManager::WorkerThread::Entry() {
  while (running_) {
    semaphore_.acquire();
    const Job job = ring_[static_cast<uint32_t>(consumerIndex_) % kRingSize];
    vyr::thread::AtomicIncrement(&consumerIndex_);
    switch (job.kind) {
      case JobLoad: job.resource->Load(); break;
      case JobUnload: job.resource->Unload(); break;
      case JobStop: running_ = false; break;
    }
    vyr::thread::AtomicDecrement(&pendingCount_);
  }
}

}  // namespace vyr::io
