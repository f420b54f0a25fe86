// A new file written beside a target and then put in the target's place, on
// POSIX systems: the way every whole file is written (copies, converted
// images, description lists). Where the file system has them the file is
// anonymous (O_TMPFILE) until its last moment, so that a process killed
// while writing it leaves nothing behind; it gets the target's name
// directly when that is free, or else a temporary name of our own form
// (temporary_files.h) for the instant before the rename. Elsewhere it has
// such a name from the start. A file not put in place is removed.
#ifndef SHIFRODEL_PLATFORM_FILE_BESIDE_POSIX_H_
#define SHIFRODEL_PLATFORM_FILE_BESIDE_POSIX_H_

#include <sys/types.h>

#include <functional>
#include <string>

#include "platform/unique_fd_posix.h"

namespace shifrodel {

class FileBeside {
 public:
  enum class Kind {
    kAnonymousWherePossible,
    kNamed,  // as on a file system without anonymous files
  };

  // `native` is the target's path in the OS's own form.
  explicit FileBeside(std::string native);
  ~FileBeside();
  FileBeside(const FileBeside&) = delete;
  FileBeside& operator=(const FileBeside&) = delete;

  // Creates the file with the permission bits `mode` (less the umask);
  // false when it cannot be created.
  bool Create(mode_t mode, Kind kind = Kind::kAnonymousWherePossible);
  int fd() const { return fd_.get(); }
  // The file's temporary name while it has one (native form), else empty.
  const std::string& temporary_name() const { return temporary_; }

  // Closes the file and puts it in the target's place, replacing the
  // target. False when that failed: the file is removed and the target is
  // as it was.
  bool PutInPlace();

 private:
  // Gives the open anonymous file the name `path`; false, with errno set,
  // when that fails (EEXIST: the name is taken).
  bool Link(const std::string& path) const;
  // Tries fresh temporary names beside the target until `take` succeeds with
  // one (it is then kept in temporary_) or fails for another reason than
  // finding the name taken (EEXIST).
  bool TakeTemporaryName(const std::function<bool(const std::string&)>& take);

  std::string native_;
  std::string temporary_;
  UniqueFd fd_;
};

}  // namespace shifrodel

#endif  // SHIFRODEL_PLATFORM_FILE_BESIDE_POSIX_H_
