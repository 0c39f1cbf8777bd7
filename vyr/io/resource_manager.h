#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <semaphore>
#include <string>
#include <typeinfo>

#include "vyr/thread/thread.h"

namespace vyr::io {

// Something the resource manager's worker can load and unload in the background.
class Resource {
 public:
  virtual ~Resource() = default;
  virtual bool Load() = 0;
  virtual void Unload() = 0;
};

class ResourceManager {
 public:
  // Runs posted jobs in order on its own thread; idle, it waits on its semaphore.
  class WorkerThread : public vyr::thread::Thread {
   public:
    enum JobKind : int32_t { JobLoad = 0, JobUnload = 1, JobStop = 2 };
    static constexpr int32_t kRingSize = 1024;

    WorkerThread() : Thread("ResourceManagerWorker") {}
    // Stops the loop with a stop job and waits for the thread.
    ~WorkerThread() override;

    // At most kRingSize jobs may wait at once.
    void Post(JobKind kind, Resource* resource);
    // Jobs posted and not yet finished.
    int32_t GetPendingCount() const;

   protected:
    void Entry() override;

   private:
    struct Job {
      int32_t kind = JobStop;
      Resource* resource = nullptr;
    };

    Job ring_[kRingSize];
    int32_t producerIndex_ = 0;
    int32_t consumerIndex_ = 0;
    int32_t pendingCount_ = 0;
    std::counting_semaphore<kRingSize> semaphore_{0};
    bool running_ = true;
  };

  // Starts the worker.
  ResourceManager();
  ResourceManager(const ResourceManager&) = delete;
  ResourceManager& operator=(const ResourceManager&) = delete;

  template <typename T>
  void SetResourceDirectory(std::string directory) {
    directories_[typeid(T).name()] = std::move(directory);
  }

  // Empty when none was set for the type.
  template <typename T>
  std::string GetResourceDirectory() const {
    const auto found = directories_.find(typeid(T).name());
    return found == directories_.end() ? std::string() : found->second;
  }

  WorkerThread& GetWorker() { return *worker_; }

 private:
  std::map<std::string, std::string> directories_;
  // Declared last so that it stops before the map goes.
  std::unique_ptr<WorkerThread> worker_;
};

}  // namespace vyr::io
