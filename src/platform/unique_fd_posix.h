// Owners of a POSIX descriptor and of a folder stream: each is closed when
// its owner goes, so that no early return or exception leaks one.
#ifndef SHIFRODEL_PLATFORM_UNIQUE_FD_POSIX_H_
#define SHIFRODEL_PLATFORM_UNIQUE_FD_POSIX_H_

#include <dirent.h>
#include <unistd.h>

namespace shifrodel {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes the descriptor now: true when it was open and closed cleanly,
  // which is where a late write failure shows.
  bool Close() {
    const int fd = Release();
    return fd >= 0 && ::close(fd) == 0;
  }
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

  int fd_ = -1;
};

class UniqueDir {
 public:
  explicit UniqueDir(DIR* dir) : dir_(dir) {}
  ~UniqueDir() {
    if (dir_ != nullptr) ::closedir(dir_);
  }
  UniqueDir(const UniqueDir&) = delete;
  UniqueDir& operator=(const UniqueDir&) = delete;

  DIR* get() const { return dir_; }

 private:
  DIR* dir_;
};

}  // namespace shifrodel

#endif  // SHIFRODEL_PLATFORM_UNIQUE_FD_POSIX_H_
