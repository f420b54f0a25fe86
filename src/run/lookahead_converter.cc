// The look-ahead converter: a queue of coming files that worker threads
// take in order, a cap on the bytes held ready, and a Convert that hands over
// a file's result (or converts it on the spot when it was never queued).
#include "run/lookahead_converter.h"

#include <algorithm>
#include <chrono>
#include <new>

namespace shifrodel {
namespace {

// A conversion on a worker thread, where nothing may be thrown out: what a
// conversion throws becomes a failure that says nothing about the image, so
// the main thread converts the file again when its turn comes (and meets
// what it throws there).
Conversion ConvertOnWorker(JpegConverter& base, const std::string& path, int quality) {
  try {
    return base.Convert(path, quality, nullptr);
  } catch (const std::bad_alloc&) {
    return Conversion::Failed(ConversionFailure::kOutOfMemory);
  } catch (...) {
    return Conversion::Failed(ConversionFailure::kCannotOpen);
  }
}

}  // namespace

LookaheadConverter::LookaheadConverter(FileSystem& fs, JpegConverter& base, int workers)
    : fs_(fs), base_(base), max_in_flight_(static_cast<std::size_t>(std::max(workers, 1)) + 1) {
  for (int i = 0; i < std::max(workers, 1); ++i) workers_.emplace_back([this] { Work(); });
}

LookaheadConverter::~LookaheadConverter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    while (!jobs_.empty()) Drop(jobs_.begin());
  }
  work_ready_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

std::deque<std::shared_ptr<LookaheadConverter::Job>>::const_iterator LookaheadConverter::Find(
    const std::string& path) const {
  return std::find_if(jobs_.begin(), jobs_.end(),
                      [&path](const std::shared_ptr<Job>& job) { return job->path == path; });
}

bool LookaheadConverter::CanTakeMore() const {
  std::lock_guard lock(mutex_);
  const std::size_t queued =
      std::count_if(jobs_.begin(), jobs_.end(), [](const auto& job) { return !job->started; });
  return jobs_.size() + abandoned_ < max_in_flight_ &&
         ready_bytes_ + (running_ + queued + 1) * kPerConversion <= kMemoryBudget;
}

bool LookaheadConverter::Holds(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return Find(path) != jobs_.end();
}

void LookaheadConverter::Prefetch(const std::string& path, int quality) {
  {
    std::lock_guard lock(mutex_);
    auto job = std::make_shared<Job>();
    job->path = path;
    job->quality = quality;
    jobs_.push_back(std::move(job));
  }
  work_ready_.notify_one();
}

void LookaheadConverter::Drop(std::deque<std::shared_ptr<Job>>::const_iterator it) {
  if ((*it)->done) ready_bytes_ -= (*it)->result.jpeg.memory_bytes();
  if ((*it)->started && !(*it)->done) ++abandoned_;
  jobs_.erase(it);
}

void LookaheadConverter::Discard(const std::string& path) {
  std::lock_guard lock(mutex_);
  if (const auto it = Find(path); it != jobs_.end()) Drop(it);
}

void LookaheadConverter::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_ready_.wait(lock, [this] {
      return stopping_ ||
             std::any_of(jobs_.begin(), jobs_.end(), [](const auto& job) { return !job->started; });
    });
    if (stopping_) return;
    const std::shared_ptr<Job> job =
        *std::find_if(jobs_.begin(), jobs_.end(), [](const auto& j) { return !j->started; });
    job->started = true;
    ++running_;
    lock.unlock();
    // Workers never touch the window: no progress calls from here.
    Conversion result = ConvertOnWorker(base_, job->path, job->quality);
    lock.lock();
    job->result = std::move(result);
    job->done = true;
    --running_;
    const auto it = Find(job->path);
    if (it != jobs_.end() && *it == job) {
      ready_bytes_ += job->result.jpeg.memory_bytes();
    } else {
      --abandoned_;  // dropped meanwhile: its bytes go with it
    }
    job_done_.notify_all();
  }
}

Conversion LookaheadConverter::Convert(const std::string& path, int quality,
                                       const ProgressFn& progress) {
  std::unique_lock lock(mutex_);
  const auto it = Find(path);
  if (it == jobs_.end() || (*it)->quality != quality || !(*it)->started) {
    if (it != jobs_.end()) Drop(it);  // not started yet: convert it here instead
    lock.unlock();
    return base_.Convert(path, quality, progress);
  }
  const std::shared_ptr<Job> job = *it;
  while (!job->done) {
    job_done_.wait_for(lock, std::chrono::milliseconds(50));
    if (!job->done && progress) {
      lock.unlock();
      progress();
      lock.lock();
    }
  }
  Conversion result = std::move(job->result);
  const auto current = Find(path);
  if (current != jobs_.end() && *current == job) {
    ready_bytes_ -= result.jpeg.memory_bytes();
    jobs_.erase(current);
  }
  lock.unlock();
  // Only the file that was read, unchanged, has this result: a bad image
  // replaced by a good rescan must not be offered for deletion, nor a good
  // scan replaced since be written from the older bytes.
  const std::optional<FileStamp> now = fs_.GetFileStamp(path);
  const bool same_file = result.stamp.has_value() && now == result.stamp;
  // A bad or unsupported image fails again; a file that could not be opened
  // or did not fit beside the others may pass now.
  const bool may_pass = result.failure == ConversionFailure::kCannotOpen ||
                        result.failure == ConversionFailure::kOutOfMemory;
  if (!same_file || may_pass) return base_.Convert(path, quality, progress);
  return result;
}

}  // namespace shifrodel
