// New files beside their targets on POSIX systems: anonymous until they are
// complete where the file system allows it, named after our own form
// elsewhere.
#include "platform/file_beside_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/temporary_files.h"

namespace shifrodel {
namespace {

int OpenRetrying(const std::string& native, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::open(native.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// An anonymous file is named through its entry in /proc, which needs no
// privilege (linkat with AT_EMPTY_PATH does); without /proc it cannot be
// named at all, and every file is named from the start instead.
bool CanNameAnonymousFiles() {
  static const bool can = ::access("/proc/self/fd", X_OK) == 0;
  return can;
}

}  // namespace

FileBeside::FileBeside(std::string native) : native_(std::move(native)) {}

FileBeside::~FileBeside() {
  fd_.Reset();
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

bool FileBeside::Create(mode_t mode, Kind kind) {
  if (kind == Kind::kAnonymousWherePossible && CanNameAnonymousFiles()) {
    const std::size_t slash = native_.rfind('/');
    std::string folder = ".";
    if (slash != std::string::npos) folder = slash == 0 ? "/" : native_.substr(0, slash);
    fd_.Reset(OpenRetrying(folder, O_TMPFILE | O_WRONLY, mode));
    // Kernels and file systems without anonymous files say so in one of
    // these ways.
    if (fd_.valid() || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
      return fd_.valid();
    }
  }
  return TakeTemporaryName([this, mode](const std::string& name) {
    fd_.Reset(OpenRetrying(name, O_WRONLY | O_CREAT | O_EXCL, mode));
    return fd_.valid();
  });
}

bool FileBeside::PutInPlace() {
  if (!fd_.valid()) return false;
  if (temporary_.empty()) {
    if (Link(native_)) {
      if (fd_.Close()) return true;
      // A write that failed late: the file named a moment ago is not kept.
      ::unlink(native_.c_str());
      return false;
    }
    // The target exists: the file is named beside it only to replace it.
    if (errno != EEXIST ||
        !TakeTemporaryName([this](const std::string& name) { return Link(name); })) {
      return false;
    }
  }
  if (!fd_.Close() || ::rename(temporary_.c_str(), native_.c_str()) != 0) return false;
  temporary_.clear();
  return true;
}

bool FileBeside::Link(const std::string& path) const {
  const std::string entry = "/proc/self/fd/" + std::to_string(fd_.get());
  return ::linkat(AT_FDCWD, entry.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool FileBeside::TakeTemporaryName(const std::function<bool(const std::string&)>& take) {
  const std::size_t slash = native_.rfind('/');
  const std::string prefix =
      slash == std::string::npos ? std::string() : native_.substr(0, slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary_ = prefix + NewTemporaryName();
    if (take(temporary_)) return true;
    temporary_.clear();
    if (errno != EEXIST) return false;
  }
  return false;
}

}  // namespace shifrodel
