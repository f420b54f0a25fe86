// Work done ahead on worker threads for a job whose main thread takes its
// items one at a time, in the walk's order: while the main thread works on
// one item, the workers do the slow part of the coming ones, each keyed by
// its path. The main thread then takes an item's result (waiting for it if
// need be) or, when the item was never queued or had not started yet, does
// the work itself. Every decision stays with the main thread; a worker only
// produces a result, which the main thread may use or drop. A result that
// is never taken is destroyed (on whichever thread lets go of it last), so a
// result that owns something, such as a temporary file, removes it then.
#ifndef SHIFRODEL_JOB_WORK_AHEAD_H_
#define SHIFRODEL_JOB_WORK_AHEAD_H_

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace shifrodel {

template <typename Result>
class WorkAhead {
 public:
  // Runs on a worker. What it throws is dropped: the item counts as not
  // done, and the main thread does the work itself when its turn comes.
  using Task = std::function<Result()>;

  // `workers` threads (at least 1); at most `max_in_flight` items queued,
  // under way or done and not yet taken.
  WorkAhead(int workers, std::size_t max_in_flight) : max_in_flight_(max_in_flight) {
    for (int i = 0; i < std::max(workers, 1); ++i) workers_.emplace_back([this] { Work(); });
  }
  // Drops every item; waits for the work under way to end, and destroys
  // every result before it returns.
  ~WorkAhead() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      items_.clear();
    }
    work_ready_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }
  WorkAhead(const WorkAhead&) = delete;
  WorkAhead& operator=(const WorkAhead&) = delete;

  // Whether another item may be queued now.
  bool CanTakeMore() const {
    std::lock_guard lock(mutex_);
    return items_.size() < max_in_flight_;
  }
  // Whether `key` is queued, under way or done and not yet taken.
  bool Holds(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return Find(key) != items_.end();
  }
  // Queues `task` for `key`.
  void Add(std::string key, Task task) {
    {
      std::lock_guard lock(mutex_);
      auto item = std::make_shared<Item>();
      item->key = std::move(key);
      item->task = std::move(task);
      items_.push_back(std::move(item));
    }
    work_ready_.notify_one();
  }

  // The result for `key`, waiting for a worker to finish it (and calling
  // `waiting`, if any, at least every 50 ms meanwhile). Nullopt when `key`
  // is not held, when its work had not started (it is dropped then) or
  // when the work threw. Either way `key` is no longer held.
  std::optional<Result> Take(const std::string& key, const std::function<void()>& waiting) {
    std::unique_lock lock(mutex_);
    const auto it = Find(key);
    if (it == items_.end()) return std::nullopt;
    const std::shared_ptr<Item> item = *it;
    items_.erase(it);
    if (!item->started) return std::nullopt;
    item->taken = true;
    while (!item->done) {
      job_done_.wait_for(lock, std::chrono::milliseconds(50));
      if (!item->done && waiting) {
        lock.unlock();
        waiting();
        lock.lock();
      }
    }
    return std::move(item->result);
  }

 private:
  struct Item {
    std::string key;
    Task task;
    bool started = false;
    bool taken = false;  // the main thread waits for it
    bool done = false;
    std::optional<Result> result;
  };
  using Items = std::deque<std::shared_ptr<Item>>;

  typename Items::const_iterator Find(const std::string& key) const {
    return std::find_if(items_.begin(), items_.end(),
                        [&key](const std::shared_ptr<Item>& item) { return item->key == key; });
  }

  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      work_ready_.wait(lock, [this] {
        return stopping_ || std::any_of(items_.begin(), items_.end(),
                                        [](const auto& item) { return !item->started; });
      });
      if (stopping_) return;
      std::shared_ptr<Item> item =
          *std::find_if(items_.begin(), items_.end(), [](const auto& i) { return !i->started; });
      item->started = true;
      lock.unlock();
      std::optional<Result> result;
      try {
        result.emplace(item->task());
      } catch (...) {
        // A task that throws counts as not done.
      }
      lock.lock();
      if (!item->taken && std::find(items_.begin(), items_.end(), item) == items_.end()) {
        // Dropped meanwhile: its result goes now, outside the lock, since
        // destroying it may take a while.
        lock.unlock();
        result.reset();
        item.reset();
        lock.lock();
        continue;
      }
      item->result = std::move(result);
      item->done = true;
      job_done_.notify_all();
    }
  }

  const std::size_t max_in_flight_;
  mutable std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable job_done_;
  Items items_;  // in the order queued
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace shifrodel

#endif  // SHIFRODEL_JOB_WORK_AHEAD_H_
