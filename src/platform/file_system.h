// The only door to the operating system's files, folders and disks. Paths
// and names are Windows-1251 text and use the platform's separator; each
// implementation converts them to the OS's own form (UTF-8 on POSIX systems,
// UTF-16 through the wide API on Windows). The jobs receive a FileSystem
// by reference, so tests can hand them one that injects failures.
#ifndef SHIFRODEL_PLATFORM_FILE_SYSTEM_H_
#define SHIFRODEL_PLATFORM_FILE_SYSTEM_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shifrodel {

// File attribute bits, with the values Windows gives them. On POSIX systems
// kReadOnly means "the owner may not write", kHidden "the name begins with a
// full stop", and kSystem and kArchive are never set. A link (symbolic link,
// junction) carries kAttrReparsePoint and never kAttrDirectory, so that
// nothing takes it for a folder to descend into.
enum FileAttribute : std::uint32_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
  kAttrNormal = 0x80,
  kAttrReparsePoint = 0x400,
};

// Whether files carry the DOS attributes (read-only, hidden, system,
// archive) of their own, as on Windows; POSIX systems have permission bits
// instead, which the program keeps as they are.
#ifdef _WIN32
inline constexpr bool kDosFileAttributes = true;
#else
inline constexpr bool kDosFileAttributes = false;
#endif

// Whether the file system takes names without regard to letter case, so that
// two spellings of a path that differ only in case name one place.
inline constexpr bool kCaselessNames = kDosFileAttributes;

enum class EntryKind {
  kFile,
  kFolder,
  kLink,   // a symbolic link, junction or other reparse point: never descended into
  kOther,  // device, socket, pipe
};

struct DirEntry {
  // The entry's name in Windows-1251. When `name_ok` is false the OS name has
  // characters that Windows-1251 cannot represent (or is malformed), and
  // `name` holds "?" in their places: it may be shown, never used as a path.
  std::string name;
  bool name_ok = true;
  EntryKind kind = EntryKind::kFile;
  std::uint32_t attributes = 0;
};

// Free space of the file system that holds a path.
struct DiskSpace {
  // All free bytes this process may fill, whatever a user's disk quota says.
  // On Linux the blocks a file system keeps for root count only for root.
  std::uint64_t free_bytes = 0;
  // Where that file system is mounted: the mount point on POSIX systems
  // ("/media/archive"), the volume root on Windows ("G:\").
  std::string volume;
};

// What tells one version of a file from another: the file itself (device and
// inode on POSIX systems, volume serial and file index on Windows), its size
// and its last-write time at the file system's full precision. A file
// replaced by another, or written to, has another stamp.
struct FileStamp {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  std::int64_t size = 0;
  std::int64_t write_time = 0;  // in the platform's own units (ns, or 100 ns)

  bool operator==(const FileStamp&) const = default;
};

// An open file. Every call reports failure by its result; nothing throws.
class File {
 public:
  virtual ~File() = default;
  // Bytes read (0 at the end), or -1 on an error.
  virtual std::int64_t Read(void* buffer, std::size_t size) = 0;
  // True when every byte was written.
  virtual bool Write(const void* data, std::size_t size) = 0;
  // `origin` as for fseek: SEEK_SET, SEEK_CUR or SEEK_END. Returns the new
  // position or -1.
  virtual std::int64_t Seek(std::int64_t offset, int origin) = 0;
  virtual std::int64_t Size() = 0;
  // Flushes the data to the medium.
  virtual bool Sync() = 0;
  // Cuts the file, or extends it with zeros, to `size` bytes; the position
  // stays where it was.
  virtual bool Truncate(std::int64_t size) = 0;
  // The stamp of the file this handle has open; nullopt when it has none
  // (bytes in memory) or it cannot be read.
  virtual std::optional<FileStamp> Stamp() = 0;
  // Closes the file; false when a pending write failed.
  virtual bool Close() = 0;
};

// A file this process holds as its own (the problem log): while the handle
// is open no other process can hold the file or write to it.
class HeldFile : public File {
 public:
  // Removes the file while still holding it, so that nothing another process
  // may have put under its name meanwhile goes instead, then closes the
  // handle. False when the file could not be removed.
  virtual bool DeleteAndClose() = 0;
};

// Why HoldFile gave no file.
enum class HoldFailure {
  kNone,
  kBusy,          // another process holds it
  kNotPlainFile,  // a link, a folder, a device, or a file with more than one name
  kSystemError,   // any other failure: `os_error` tells which
};

// A lock that other processes respect, held until the object goes.
class UpdateLock {
 public:
  virtual ~UpdateLock() = default;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Every entry of a folder but "." and "..", in the order the file system
  // delivers them; nullopt when the folder cannot be listed.
  virtual std::optional<std::vector<DirEntry>> ListFolder(const std::string& folder) = 0;

  virtual bool FileExists(const std::string& path) = 0;
  virtual bool FolderExists(const std::string& path) = 0;
  // Creates a folder with every missing parent; true when it exists afterwards.
  virtual bool ForceFolders(const std::string& path) = 0;

  // Copies a file as the system's copy does, replacing the target: the copy
  // has the source's content, last-write time and read-only state. On
  // failure the target is as it was and nothing half-written is left behind.
  // On Windows a read-only target is not replaced. Written like
  // WriteFileAtomically's files.
  virtual bool CopyFile(const std::string& from, const std::string& to) = 0;
  virtual bool DeleteFile(const std::string& path) = 0;
  // Renames a file; fails when the target exists (on Windows a change of
  // letter case alone is a rename, not a clash).
  virtual bool RenameFile(const std::string& from, const std::string& to) = 0;
  // Puts `from` in the place of `to` in one atomic step, durably: at no moment
  // is `to` missing. `from` must lie in the same folder. On POSIX systems it
  // takes on `to`'s permission bits (and owner, where allowed).
  virtual bool ReplaceFile(const std::string& from, const std::string& to) = 0;

  virtual std::optional<std::uint32_t> GetAttributes(const std::string& path) = 0;
  // Sets the attribute bits that the platform has; the others are ignored.
  virtual bool SetAttributes(const std::string& path, std::uint32_t attributes) = 0;

  virtual std::optional<std::int64_t> FileSize(const std::string& path) = 0;
  // The stamp of the file at `path` (a link is followed), or nullopt.
  virtual std::optional<FileStamp> GetFileStamp(const std::string& path) = 0;
  // The whole file, or nullopt when it cannot be opened or read in full.
  virtual std::optional<std::string> ReadWholeFile(const std::string& path) = 0;
  // Writes a file anew through a temporary file in the same folder, put in
  // place atomically once complete: on failure the old file stays as it was
  // and no temporary file is left. It is not flushed to the medium (the copy
  // run writes tens of thousands of these). An existing file's permission
  // bits (POSIX) or attributes (Windows) are kept, read-only ones included.
  // A process killed meanwhile leaves nothing behind where the file system
  // has anonymous files (Linux), and elsewhere at most a file of our own
  // temporary form, which RemoveLeftoverTemporaries (temporary_files.h)
  // tells from every other file.
  virtual bool WriteFileAtomically(const std::string& path, std::string_view content) = 0;
  // The same with the whole of `content`, from its start, as the new file's
  // bytes: a large file streams through instead of being held in memory.
  virtual bool WriteFileAtomicallyFrom(const std::string& path, File& content) = 0;

  // Last-write time as a DOS date and time: local time, even seconds.
  virtual std::optional<std::uint32_t> GetLastWriteDosTime(const std::string& path) = 0;
  // Sets the last-write time alone, from local time.
  virtual bool SetLastWriteDosTime(const std::string& path, std::uint32_t dos_time) = 0;

  // Free space of the file system holding `path`, or of its nearest existing
  // parent folder; nullopt when it cannot be measured.
  virtual std::optional<DiskSpace> DiskFree(const std::string& path) = 0;

  // The absolute path with links resolved, or nullopt when it does not exist.
  virtual std::optional<std::string> CanonicalPath(const std::string& path) = 0;

  // `os_error` receives the system's error number on failure (errno on POSIX
  // systems, GetLastError() on Windows) and 0 on success.
  //
  // The calls that open a file (these two, CopyFile's source, ReadWholeFile)
  // open regular files alone, and never wait to do so: a pipe, a device, a
  // socket or a folder fails at once (ENXIO or EISDIR on POSIX systems,
  // ERROR_BAD_FILE_TYPE on Windows), since reading or writing one could
  // block the job for ever.
  //
  // Opens an existing file for reading (others may read it too).
  virtual std::unique_ptr<File> OpenRead(const std::string& path, int* os_error = nullptr) = 0;
  // Creates a file for writing, truncating an existing one, which keeps its
  // attributes (a hidden file stays hidden). On Windows others may read it
  // meanwhile, not write it.
  virtual std::unique_ptr<File> CreateWrite(const std::string& path, int* os_error = nullptr) = 0;
  // Opens an existing file for writing, at its start, as it is: nothing is
  // created or truncated. Sharing as for CreateWrite; a read-only file is
  // refused.
  virtual std::unique_ptr<File> OpenWrite(const std::string& path, int* os_error = nullptr) = 0;
  // Opens the file at `path` as this process's own, creating it when it is
  // missing, and empties it. A link is never followed: it, and anything else
  // but a plain file with one name, is refused and left as it is, and so is
  // a file that another process holds. `*failure` receives why nothing was
  // opened (kNone on success).
  virtual std::unique_ptr<HeldFile> HoldFile(const std::string& path, HoldFailure* failure,
                                             int* os_error = nullptr) = 0;

  // The lock under which a file is read, changed and replaced by a new
  // version: two processes that take it for the same path never do so at
  // once. It belongs to the path, not to the file there, so it outlives the
  // replacement; it may hold back updates of the other files of the folder,
  // too. Waits up to `wait_ms` for another holder to let go; null when the
  // lock stayed taken, or the folder cannot be opened. Where the file system
  // has no locks, the lock holds nothing.
  virtual std::unique_ptr<UpdateLock> LockForUpdate(const std::string& path,
                                                    std::uint32_t wait_ms) = 0;
  // Creates a file without a name in the system's folder for temporary
  // files, for reading and writing, which no other program can open. It
  // vanishes when closed, and with the process however that ends (on Linux
  // it has no name, or loses it at once; on Windows the system deletes it
  // when its handle closes).
  virtual std::unique_ptr<File> CreateAnonymousTemp(int* os_error = nullptr) = 0;
};

// The real file system of the platform this program was built for.
FileSystem& NativeFileSystem();

}  // namespace shifrodel

#endif  // SHIFRODEL_PLATFORM_FILE_SYSTEM_H_
