// What a real tree can hold that makes a job misbehave, for tests on POSIX
// systems: a named pipe, which holds whoever opens it until its other end
// comes, and a chain of folders whose path is longer than the system takes.
#ifndef SHIFRODEL_TESTS_SUPPORT_SPECIAL_FILES_H_
#define SHIFRODEL_TESTS_SUPPORT_SPECIAL_FILES_H_

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace shifrodel::testing {

// A named pipe (FIFO) at a path (Windows-1251). Should the code under test
// still be held by it after `patience`, a watchdog opens its other end now
// and then, so that a test that would hang fails instead.
class WatchedFifo {
 public:
  explicit WatchedFifo(std::string path,
                       std::chrono::milliseconds patience = std::chrono::seconds(3));
  ~WatchedFifo();
  WatchedFifo(const WatchedFifo&) = delete;
  WatchedFifo& operator=(const WatchedFifo&) = delete;

  // True when the watchdog had to step in: something waited on the pipe.
  bool rescued() const { return rescued_; }

 private:
  void Watch(std::chrono::milliseconds patience);

  std::string native_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::atomic<bool> rescued_ = false;
  std::thread watchdog_;
};

// A chain of folders below `parent` whose last folder has a path longer than
// the system takes (PATH_MAX bytes), with one file in it. It is made and
// removed relative to open folders, since no path reaches its end.
class DeepFolder {
 public:
  DeepFolder(const std::string& parent, const std::string& file_name);
  ~DeepFolder();
  DeepFolder(const DeepFolder&) = delete;
  DeepFolder& operator=(const DeepFolder&) = delete;

  // The path of the last folder, the only one that is too long (Windows-1251).
  const std::string& too_long() const { return too_long_; }

 private:
  std::vector<int> folders_;  // open folders: the parent, then each link of the chain
  std::string link_name_;
  std::string file_name_;
  std::string too_long_;
};

}  // namespace shifrodel::testing

#endif  // SHIFRODEL_TESTS_SUPPORT_SPECIAL_FILES_H_
