/*
 * Builds hazards for POSIX tests from Windows-1251 paths. WatchedFifo makes a named pipe and
 * starts a watchdog thread that, once its patience runs out, keeps opening the pipe until the
 * destructor stops it. DeepFolder builds a chain of folders longer than PATH_MAX with mkdirat and
 * openat from open descriptors, and tears it down the same way.
 */
#include "support/special_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "text/cp1251_codec.h"
#include "text/path_rules.h"

namespace shifrodel::testing {

WatchedFifo::WatchedFifo(std::string path, std::chrono::milliseconds patience)
    : native_(Cp1251ToUtf8(path)) {
  EXPECT_EQ(::mkfifo(native_.c_str(), 0666), 0) << native_;
  watchdog_ = std::thread([this, patience] { Watch(patience); });
}

WatchedFifo::~WatchedFifo() {
  {
    std::lock_guard lock(mutex_);
    // done_ is set under the lock, so the watchdog cannot miss it between checking the flag and
    // going to sleep.
    done_ = true;
  }
  wake_.notify_all();
  watchdog_.join();
}

void WatchedFifo::Watch(std::chrono::milliseconds patience) {
  std::unique_lock lock(mutex_);
  // Returns at once when the object is destroyed within the patience, so a test that never blocks
  // leaves the pipe untouched.
  if (wake_.wait_for(lock, patience, [this] { return done_; })) return;
  do {
    // Both ends at once: a reader waiting for a writer goes on, and so does
    // a writer waiting for a reader; closing it again ends a waiting read.
    const int fd = ::open(native_.c_str(), O_RDWR | O_NONBLOCK);
    if (fd >= 0) {
      rescued_ = true;
      ::close(fd);
    }
  } while (!wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return done_; }));
}

DeepFolder::DeepFolder(const std::string& parent, const std::string& file_name)
    : link_name_(200, 'd'), file_name_(Cp1251ToUtf8(file_name)) {
  folders_.push_back(::open(Cp1251ToUtf8(parent).c_str(), O_RDONLY | O_DIRECTORY));
  std::string path = parent;
  // Each link adds 201 bytes: with a PATH_MAX of 4096 and a 10-byte parent, 21 links give 4231
  // bytes, past the limit.
  while (path.size() < PATH_MAX) {
    path += PathDelim() + link_name_;
    EXPECT_EQ(::mkdirat(folders_.back(), link_name_.c_str(), 0777), 0);
    folders_.push_back(::openat(folders_.back(), link_name_.c_str(), O_RDONLY | O_DIRECTORY));
    EXPECT_GE(folders_.back(), 0);
  }
  too_long_ = path;
  const int file = ::openat(folders_.back(), file_name_.c_str(), O_WRONLY | O_CREAT, 0666);
  EXPECT_GE(file, 0);
  EXPECT_EQ(::write(file, "scan", 4), 4);
  ::close(file);
}

DeepFolder::~DeepFolder() {
  ::unlinkat(folders_.back(), file_name_.c_str(), 0);
  // Works innermost first: each folder's descriptor is closed, and the folder is removed through
  // its parent's descriptor once whatever lay below it is gone.
  while (folders_.size() > 1) {
    ::close(folders_.back());
    folders_.pop_back();
    ::unlinkat(folders_.back(), link_name_.c_str(), AT_REMOVEDIR);
  }
  ::close(folders_.back());
}

}  // namespace shifrodel::testing
