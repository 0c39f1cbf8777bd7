/*
 * Tests ResourceManager's single worker thread and its per-type directory table. Jobs posted to
 * the worker run in order on a thread named ResourceManagerWorker, and Journal records each one
 * with the running thread's name. The test waits on a semaphore released by the last unload, then
 * until the pending count reaches zero, before the manager is destroyed.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <semaphore>
#include <string>
#include <vector>

#include "vyr/io/resource_manager.h"

namespace {

using vyr::io::ResourceManager;

// Records, in order, which jobs ran and on which thread.
class Journal {
 public:
  // Locked because the worker thread adds entries while the test thread may read them.
  void Add(std::string entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry) + "@" + vyr::thread::Thread::CurrentName());
  }
  std::vector<std::string> Entries() {
    std::lock_guard lock(mutex_);
    return entries_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> entries_;
};

class JournalResource : public vyr::io::Resource {
 public:
  JournalResource(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
  bool Load() override {
    journal_.Add("load " + name_);
    return true;
  }
  void Unload() override {
    journal_.Add("unload " + name_);
    // Released after the journal entry, so a waiter sees the entry already recorded.
    done_.release();
  }
  void WaitForUnload() { done_.acquire(); }

 private:
  std::string name_;
  Journal& journal_;
  std::binary_semaphore done_{0};
};

// first and second are declared before the manager, so they outlive it and its worker.
TEST(ResourceManager, TheWorkerRunsJobsInOrderAndStopsWithTheManager) {
  Journal journal;
  JournalResource first("first", journal);
  JournalResource second("second", journal);
  {
    ResourceManager manager;
    auto& worker = manager.GetWorker();
    worker.Post(ResourceManager::WorkerThread::JobLoad, &first);
    worker.Post(ResourceManager::WorkerThread::JobLoad, &second);
    worker.Post(ResourceManager::WorkerThread::JobUnload, &first);
    worker.Post(ResourceManager::WorkerThread::JobUnload, &second);
    // Blocks until the last posted job has done its work.
    second.WaitForUnload();
    // The job counts as finished just after its work.
    while (worker.GetPendingCount() != 0) std::this_thread::yield();
  }
  EXPECT_EQ(journal.Entries(),
            (std::vector<std::string>{"load first@ResourceManagerWorker", "load second@ResourceManagerWorker",
                                      "unload first@ResourceManagerWorker", "unload second@ResourceManagerWorker"}));
}

// Each type keeps its own directory. A second set replaces the first, and a type never set yields
// an empty string.
TEST(ResourceManager, DirectoriesAreKeptPerResourceType) {
  struct Texture {};
  struct Sound {};
  ResourceManager manager;
  manager.SetResourceDirectory<Texture>("old");
  manager.SetResourceDirectory<Texture>("textures");
  EXPECT_EQ(manager.GetResourceDirectory<Texture>(), "textures");
  EXPECT_EQ(manager.GetResourceDirectory<Sound>(), "");
}

}  // namespace
