// The file system on POSIX systems. Paths arrive as Windows-1251 and are
// handed to the OS as UTF-8; names read from the OS go back to Windows-1251.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/copy_all.h"
#include "platform/dos_time.h"
#include "platform/file_beside_posix.h"
#include "platform/file_system.h"
#include "platform/unique_fd_posix.h"
#include "text/cp1251_codec.h"
#include "text/path_rules.h"

namespace shifrodel {
namespace {

std::string Native(const std::string& path) { return Cp1251ToUtf8(path); }

int RetryOpen(const std::string& native, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(native.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// The error for what is no regular file: EISDIR for a folder, ENXIO (as
// the system answers for a socket) for a pipe, a device or a socket.
int NotRegularError(const struct stat& st) { return S_ISDIR(st.st_mode) ? EISDIR : ENXIO; }

// Opens a regular file and nothing else. Opening or reading a pipe, a
// device or a socket may wait for ever (a pipe waits for its other end), and
// a folder is no file: they are refused, where possible before any open, and
// the open itself never waits (O_NONBLOCK, cleared once the file is known
// to be regular).
// Not valid, with errno set, when the file cannot be opened.
UniqueFd OpenRegular(const std::string& native, int flags, mode_t mode = 0) {
  struct stat st {};
  if (::stat(native.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    errno = NotRegularError(st);
    return UniqueFd();
  }
  UniqueFd fd(RetryOpen(native, flags | O_NONBLOCK, mode));
  if (!fd.valid()) return fd;
  int error = 0;
  if (::fstat(fd.get(), &st) != 0) {
    error = errno;
  } else if (!S_ISREG(st.st_mode)) {
    error = NotRegularError(st);  // it took the place of a regular file meanwhile
  } else {
    const int status = ::fcntl(fd.get(), F_GETFL);
    if (status < 0 || ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK) != 0) error = errno;
  }
  if (error == 0) return fd;
  fd.Reset();
  errno = error;
  return fd;
}

FileStamp StampOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::int64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// An open descriptor as a File (or a HeldFile, which adds one call).
template <typename Interface>
class PosixFileOf : public Interface {
 public:
  explicit PosixFileOf(UniqueFd fd) : fd_(std::move(fd)) {}

  std::int64_t Read(void* buffer, std::size_t size) override {
    ssize_t n;
    do {
      n = ::read(fd_.get(), buffer, size);
    } while (n < 0 && errno == EINTR);
    return n;
  }
  bool Write(const void* data, std::size_t size) override {
    return WriteAll(fd_.get(), data, size);
  }
  std::int64_t Seek(std::int64_t offset, int origin) override {
    return ::lseek(fd_.get(), static_cast<off_t>(offset), origin);
  }
  std::int64_t Size() override {
    struct stat st {};
    return ::fstat(fd_.get(), &st) == 0 ? st.st_size : -1;
  }
  bool Sync() override { return ::fsync(fd_.get()) == 0; }
  bool Truncate(std::int64_t size) override {
    int result;
    do {
      result = ::ftruncate(fd_.get(), static_cast<off_t>(size));
    } while (result != 0 && errno == EINTR);
    return result == 0;
  }
  std::optional<FileStamp> Stamp() override {
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0) return std::nullopt;
    return StampOf(st);
  }
  bool Close() override { return fd_.Close(); }

 protected:
  UniqueFd fd_;
};

using PosixFile = PosixFileOf<File>;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A file held under an exclusive flock(), which other processes (and other
// descriptors of this one) cannot take while it lasts.
class PosixHeldFile final : public PosixFileOf<HeldFile> {
 public:
  PosixHeldFile(UniqueFd fd, std::string native)
      : PosixFileOf(std::move(fd)), native_(std::move(native)) {}

  bool DeleteAndClose() override {
    struct stat held {};
    struct stat named {};
    const bool ours = fd_.valid() && ::fstat(fd_.get(), &held) == 0 &&
                      ::lstat(native_.c_str(), &named) == 0 && SameFile(held, named);
    const bool deleted = ours && ::unlink(native_.c_str()) == 0;
    Close();
    return deleted;
  }

 private:
  std::string native_;
};

// A lock on a folder's descriptor; closing it lets go.
class FolderLock final : public UpdateLock {
 public:
  explicit FolderLock(UniqueFd fd) : fd_(std::move(fd)) {}

 private:
  UniqueFd fd_;
};

// The folder part of a native path, for fsync after a rename ("." when none).
std::string NativeFolderOf(const std::string& native) {
  const std::size_t slash = native.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return native.substr(0, slash);
}

void SyncFolder(const std::string& native_folder) {
  const UniqueFd fd(RetryOpen(native_folder, O_RDONLY | O_DIRECTORY));
  if (fd.valid()) ::fsync(fd.get());
}

bool StatNative(const std::string& native, struct stat* st) {
  return ::stat(native.c_str(), st) == 0;
}

std::uint32_t AttributesOf(const struct stat& st, std::string_view name) {
  std::uint32_t a = 0;
  if (S_ISDIR(st.st_mode)) a |= kAttrDirectory;
  if (S_ISLNK(st.st_mode)) a |= kAttrReparsePoint;
  if (!(st.st_mode & S_IWUSR)) a |= kAttrReadOnly;
  if (!name.empty() && name[0] == '.') a |= kAttrHidden;
  return a == 0 ? kAttrNormal : a;
}

EntryKind KindOf(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return EntryKind::kLink;
  if (S_ISDIR(st.st_mode)) return EntryKind::kFolder;
  if (S_ISREG(st.st_mode)) return EntryKind::kFile;
  return EntryKind::kOther;
}

class PosixFileSystem final : public FileSystem {
 public:
  std::optional<std::vector<DirEntry>> ListFolder(const std::string& folder) override {
    const std::string native = folder.empty() ? std::string(".") : Native(folder);
    const UniqueDir dir(::opendir(native.c_str()));
    if (dir.get() == nullptr) return std::nullopt;
    std::vector<DirEntry> entries;
    const int dir_fd = ::dirfd(dir.get());
    for (;;) {
      errno = 0;
      const dirent* e = ::readdir(dir.get());
      if (e == nullptr) break;
      const std::string_view os_name = e->d_name;
      if (os_name == "." || os_name == "..") continue;
      DirEntry entry;
      entry.name_ok = Utf8ToCp1251(os_name, &entry.name);
      struct stat st {};
      if (::fstatat(dir_fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        entry.kind = EntryKind::kOther;
      } else {
        entry.kind = KindOf(st);
        entry.attributes = AttributesOf(st, os_name);
      }
      entries.push_back(std::move(entry));
    }
    // A listing cut short by an error is no listing: its caller would take
    // the missing entries for absent ones.
    if (errno != 0) return std::nullopt;
    return entries;
  }

  bool FileExists(const std::string& path) override {
    struct stat st {};
    return StatNative(Native(path), &st) && !S_ISDIR(st.st_mode);
  }

  bool FolderExists(const std::string& path) override {
    struct stat st {};
    return StatNative(Native(path), &st) && S_ISDIR(st.st_mode);
  }

  bool ForceFolders(const std::string& path) override {
    std::string native = Native(path);
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    if (native.empty()) return false;
    struct stat st {};
    for (std::size_t i = 1; i <= native.size(); ++i) {
      if (i < native.size() && native[i] != '/') continue;
      // Existing parts are not created again: mkdir may report another error
      // than EEXIST for them (a read-only mount, a folder we may not write).
      const std::string part = native.substr(0, i);
      if (!StatNative(part, &st) && ::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
        return false;
      }
    }
    return StatNative(native, &st) && S_ISDIR(st.st_mode);
  }

  // Like the system's copy on Windows, the copy takes the source's
  // last-write time and its permission bits (less the umask).
  bool CopyFile(const std::string& from, const std::string& to) override {
    UniqueFd in = OpenRegular(Native(from), O_RDONLY);
    if (!in.valid()) return false;
    struct stat source {};
    if (::fstat(in.get(), &source) != 0) return false;
    FileBeside out(Native(to));
    if (!out.Create(source.st_mode & 0777)) return false;
    bool ok = true;
    char buffer[1 << 16];
    for (;;) {
      const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = n == 0;
        break;
      }
      if (!WriteAll(out.fd(), buffer, static_cast<std::size_t>(n))) {
        ok = false;
        break;
      }
    }
    in.Reset();
    const timespec times[2] = {{0, UTIME_OMIT}, source.st_mtim};
    return ok && ::futimens(out.fd(), times) == 0 && out.PutInPlace();
  }

  bool DeleteFile(const std::string& path) override { return ::unlink(Native(path).c_str()) == 0; }

  bool RenameFile(const std::string& from, const std::string& to) override {
    const std::string native_from = Native(from);
    const std::string native_to = Native(to);
    if (::renameat2(AT_FDCWD, native_from.c_str(), AT_FDCWD, native_to.c_str(), RENAME_NOREPLACE) ==
        0) {
      return true;
    }
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without RENAME_NOREPLACE: a hard link fails on an
    // existing target just as well.
    if (::link(native_from.c_str(), native_to.c_str()) != 0) return false;
    ::unlink(native_from.c_str());
    return true;
  }

  bool ReplaceFile(const std::string& from, const std::string& to) override {
    const std::string native_from = Native(from);
    const std::string native_to = Native(to);
    UniqueFd fd = OpenRegular(native_from, O_RDONLY);
    if (!fd.valid()) return false;
    // The file taking the place keeps the permission bits (and, where
    // allowed, the owner) of the one it replaces.
    struct stat old {};
    bool ok = true;
    if (StatNative(native_to, &old)) {
      ok = ::fchmod(fd.get(), old.st_mode & 07777) == 0;
      if (ok && ::fchown(fd.get(), old.st_uid, old.st_gid) != 0 && errno != EPERM) ok = false;
    }
    ok = ok && ::fsync(fd.get()) == 0;
    fd.Reset();
    if (!ok || ::rename(native_from.c_str(), native_to.c_str()) != 0) return false;
    SyncFolder(NativeFolderOf(native_to));
    return true;
  }

  std::optional<std::uint32_t> GetAttributes(const std::string& path) override {
    struct stat st {};
    if (!StatNative(Native(path), &st)) return std::nullopt;
    return AttributesOf(st, ExtractFileName(path));
  }

  bool SetAttributes(const std::string& path, std::uint32_t attributes) override {
    const std::string native = Native(path);
    struct stat st {};
    if (!StatNative(native, &st)) return false;
    mode_t mode = st.st_mode & 07777;
    if (attributes & kAttrReadOnly) {
      mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    } else if (!(mode & S_IWUSR)) {
      mode |= S_IWUSR;
    }
    return mode == (st.st_mode & 07777) || ::chmod(native.c_str(), mode) == 0;
  }

  std::optional<std::int64_t> FileSize(const std::string& path) override {
    struct stat st {};
    if (!StatNative(Native(path), &st) || S_ISDIR(st.st_mode)) return std::nullopt;
    return st.st_size;
  }

  std::optional<FileStamp> GetFileStamp(const std::string& path) override {
    struct stat st {};
    if (!StatNative(Native(path), &st)) return std::nullopt;
    return StampOf(st);
  }

  std::optional<std::string> ReadWholeFile(const std::string& path) override {
    const UniqueFd fd = OpenRegular(Native(path), O_RDONLY);
    if (!fd.valid()) return std::nullopt;
    std::string content;
    struct stat st {};
    if (::fstat(fd.get(), &st) == 0 && st.st_size > 0) content.reserve(st.st_size);
    char buffer[1 << 16];
    for (;;) {
      const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return std::nullopt;
      if (n == 0) break;
      content.append(buffer, static_cast<std::size_t>(n));
    }
    return content;
  }

  bool WriteFileAtomically(const std::string& path, std::string_view content) override {
    return WriteAtomically(
        path, [content](int fd) { return WriteAll(fd, content.data(), content.size()); });
  }

  bool WriteFileAtomicallyFrom(const std::string& path, File& content) override {
    return WriteAtomically(path, [&content](int fd) {
      return CopyAll(content,
                     [fd](const void* data, std::size_t size) { return WriteAll(fd, data, size); });
    });
  }

  std::optional<std::uint32_t> GetLastWriteDosTime(const std::string& path) override {
    struct stat st {};
    if (!StatNative(Native(path), &st)) return std::nullopt;
    tm local{};
    if (::localtime_r(&st.st_mtime, &local) == nullptr) return std::nullopt;
    return PackDosTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec});
  }

  bool SetLastWriteDosTime(const std::string& path, std::uint32_t dos_time) override {
    if (!IsValidDosTime(dos_time)) return false;
    const LocalDateTime t = UnpackDosTime(dos_time);
    tm local{};
    local.tm_year = t.year - 1900;
    local.tm_mon = t.month - 1;
    local.tm_mday = t.day;
    local.tm_hour = t.hour;
    local.tm_min = t.minute;
    local.tm_sec = t.second;
    local.tm_isdst = -1;
    const time_t when = ::mktime(&local);
    if (when == static_cast<time_t>(-1)) return false;
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = when;
    times[1].tv_nsec = 0;
    return ::utimensat(AT_FDCWD, Native(path).c_str(), times, 0) == 0;
  }

  std::optional<DiskSpace> DiskFree(const std::string& path) override {
    std::string native = Native(path);
    if (native.empty()) native = ".";
    struct stat st {};
    // A path not created yet is measured on its nearest existing folder.
    while (!StatNative(native, &st)) {
      while (native.size() > 1 && native.back() == '/') native.pop_back();
      const std::size_t slash = native.rfind('/');
      if (native == "." || native == "/") return std::nullopt;
      if (slash == std::string::npos) {
        native = ".";
      } else {
        native = slash == 0 ? "/" : native.substr(0, slash);
      }
    }
    struct statvfs vfs {};
    if (::statvfs(native.c_str(), &vfs) != 0) return std::nullopt;
    DiskSpace space;
    const fsblkcnt_t blocks = ::geteuid() == 0 ? vfs.f_bfree : vfs.f_bavail;
    space.free_bytes = static_cast<std::uint64_t>(blocks) * vfs.f_frsize;
    space.volume = MountPointOf(native, st.st_dev);
    return space;
  }

  std::optional<std::string> CanonicalPath(const std::string& path) override {
    char* resolved = ::realpath(Native(path).c_str(), nullptr);
    if (resolved == nullptr) return std::nullopt;
    std::string out;
    const bool ok = Utf8ToCp1251(resolved, &out);
    std::free(resolved);
    if (!ok) return std::nullopt;
    return out;
  }

  std::unique_ptr<File> OpenRead(const std::string& path, int* os_error) override {
    return OpenWith(path, O_RDONLY, os_error);
  }

  std::unique_ptr<File> CreateWrite(const std::string& path, int* os_error) override {
    return OpenWith(path, O_WRONLY | O_CREAT | O_TRUNC, os_error);
  }

  std::unique_ptr<File> OpenWrite(const std::string& path, int* os_error) override {
    return OpenWith(path, O_WRONLY, os_error);
  }

  // Taken under flock() before it is emptied. The name is checked again once
  // the lock is held: a holder that deleted the file at its end may have let
  // go between our open and our lock, and the name is then another file's.
  std::unique_ptr<HeldFile> HoldFile(const std::string& path, HoldFailure* failure,
                                     int* os_error) override {
    const std::string native = Native(path);
    const auto fail = [&](HoldFailure why, int error) {
      *failure = why;
      if (os_error != nullptr) *os_error = error;
      return nullptr;
    };
    for (int attempt = 0; attempt < 10; ++attempt) {
      struct stat named {};
      // A device is never opened: opening some of them does something.
      if (::lstat(native.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
        return fail(HoldFailure::kNotPlainFile, 0);
      }
      UniqueFd opened(RetryOpen(native, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK, 0666));
      if (!opened.valid()) {
        const int error = errno;
        return fail(error == ELOOP ? HoldFailure::kNotPlainFile : HoldFailure::kSystemError, error);
      }
      const int fd = opened.get();
      auto file = std::make_unique<PosixHeldFile>(std::move(opened), native);
      int locked;
      do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
      } while (locked != 0 && errno == EINTR);
      // Any other failure is a file system without locks: the file is used
      // unlocked there.
      if (locked != 0 && errno == EWOULDBLOCK) return fail(HoldFailure::kBusy, EWOULDBLOCK);
      struct stat held {};
      if (::fstat(fd, &held) != 0) return fail(HoldFailure::kSystemError, errno);
      if (!S_ISREG(held.st_mode) || held.st_nlink > 1) return fail(HoldFailure::kNotPlainFile, 0);
      if (::lstat(native.c_str(), &named) != 0 || !SameFile(held, named)) continue;
      if (::ftruncate(fd, 0) != 0) return fail(HoldFailure::kSystemError, errno);
      *failure = HoldFailure::kNone;
      if (os_error != nullptr) *os_error = 0;
      return file;
    }
    return fail(HoldFailure::kBusy, EWOULDBLOCK);
  }

  // flock() on the folder: it outlives every file put in place there.
  std::unique_ptr<UpdateLock> LockForUpdate(const std::string& path,
                                            std::uint32_t wait_ms) override {
    UniqueFd opened(RetryOpen(NativeFolderOf(Native(path)), O_RDONLY | O_DIRECTORY));
    if (!opened.valid()) return nullptr;
    const int fd = opened.get();
    auto lock = std::make_unique<FolderLock>(std::move(opened));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return lock;
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) return lock;  // no locks here
      if (std::chrono::steady_clock::now() >= deadline) return nullptr;
      std::this_thread::sleep_for(pause);
      pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
  }

  std::unique_ptr<File> CreateAnonymousTemp(int* os_error) override {
    const std::string folder = TempFolder();
    UniqueFd fd(RetryOpen(folder, O_RDWR | O_TMPFILE | O_EXCL, 0600));
    if (!fd.valid() && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
      // A file system without unnamed files: a named one, unlinked at once.
      std::string name = folder + "/.shifrodel-XXXXXX";
      fd.Reset(::mkostemp(name.data(), O_CLOEXEC));
      if (fd.valid()) ::unlink(name.c_str());
    }
    if (!fd.valid()) {
      if (os_error != nullptr) *os_error = errno;
      return nullptr;
    }
    if (os_error != nullptr) *os_error = 0;
    return std::make_unique<PosixFile>(std::move(fd));
  }

 private:
  // Writes a file anew through a temporary file beside it, filled by
  // `write`, that takes the file's name (and its permission bits) once
  // complete; on failure the temporary file is removed.
  static bool WriteAtomically(const std::string& path, const std::function<bool(int fd)>& write) {
    const std::string native = Native(path);
    FileBeside file(native);
    if (!file.Create(0666) || !write(file.fd())) return false;
    struct stat old {};
    if (StatNative(native, &old) && ::fchmod(file.fd(), old.st_mode & 07777) != 0) return false;
    return file.PutInPlace();
  }

  // The system's folder for temporary files: TMPDIR when it names one, else /tmp.
  static std::string TempFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && folder[0] == '/' ? std::string(folder) : std::string("/tmp");
  }

  static std::unique_ptr<File> OpenWith(const std::string& path, int flags, int* os_error) {
    UniqueFd fd = OpenRegular(Native(path), flags, 0666);
    if (!fd.valid()) {
      if (os_error != nullptr) *os_error = errno;
      return nullptr;
    }
    if (os_error != nullptr) *os_error = 0;
    return std::make_unique<PosixFile>(std::move(fd));
  }

  // The topmost folder above `native` on the same device: its mount point.
  static std::string MountPointOf(const std::string& native, dev_t device) {
    char* resolved = ::realpath(native.c_str(), nullptr);
    if (resolved == nullptr) return std::string();
    std::string mount = resolved;
    std::free(resolved);
    while (mount != "/") {
      const std::size_t slash = mount.rfind('/');
      const std::string parent = slash == 0 ? "/" : mount.substr(0, slash);
      struct stat st {};
      if (!StatNative(parent, &st) || st.st_dev != device) break;
      mount = parent;
    }
    std::string out;
    Utf8ToCp1251(mount, &out);
    return out;
  }
};

}  // namespace

FileSystem& NativeFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

}  // namespace shifrodel
