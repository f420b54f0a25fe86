/*
 * Implements the fault-injecting file system. Every override first calls Fails, which counts the
 * call, runs a pending Before action and checks the faults under mutex_. A call chosen to fail
 * returns its operation's own failure value; any other call is forwarded to inner_. Write paths
 * also look up a Room through RoomFor. Whole-content writes check their size against the room
 * before forwarding and charge it only after success. Opened files are wrapped in Limited so that
 * each Write draws from the room. Rooms are shared_ptrs, so an open wrapper keeps drawing from its
 * room even after Clear drops it.
 */
#include "support/faulty_file_system.h"

#include <algorithm>
#include <initializer_list>
#include <mutex>
#include <new>
#include <utility>

namespace shifrodel::testing {

// A file whose writes draw from a disk room: what fits is written, the rest
// fails as on a full disk.
template <typename Interface>
class FaultyFileSystem::Limited : public Interface {
 public:
  // The room is shared, so every file opened on it and the whole-file writes draw down one count.
  Limited(std::unique_ptr<Interface> inner, std::shared_ptr<Room> room)
      : inner_(std::move(inner)), room_(std::move(room)) {}

  std::int64_t Read(void* buffer, std::size_t size) override { return inner_->Read(buffer, size); }
  // Writes only what still fits. For example, with 10 bytes left, a 25-byte write passes 10 bytes
  // on, leaves 0 and returns false. A later 25-byte write passes nothing, uses nothing and also
  // returns false. A 0-byte write returns true.
  bool Write(const void* data, std::size_t size) override {
    const auto fits = static_cast<std::size_t>(
        std::min<std::int64_t>(room_->left, static_cast<std::int64_t>(size)));
    // When nothing fits, the inner file is not asked for a zero-byte write.
    const bool written = fits == 0 || inner_->Write(data, fits);
    room_->left -= static_cast<std::int64_t>(fits);
    // A cut-short write reports failure even though the inner write of the part that fit
    // succeeded.
    return written && fits == size;
  }
  // Every call but Write is forwarded unchanged, so seeking back or truncating gives no room back.
  std::int64_t Seek(std::int64_t offset, int origin) override {
    return inner_->Seek(offset, origin);
  }
  std::int64_t Size() override { return inner_->Size(); }
  bool Sync() override { return inner_->Sync(); }
  bool Truncate(std::int64_t size) override { return inner_->Truncate(size); }
  std::optional<FileStamp> Stamp() override { return inner_->Stamp(); }
  bool Close() override { return inner_->Close(); }

 protected:
  // Protected so that LimitedHeldFile can reach DeleteAndClose on the inner held file.
  std::unique_ptr<Interface> inner_;

 private:
  std::shared_ptr<Room> room_;
};

// Adds DeleteAndClose to the limited wrapper; deleting the file returns none of the room it used.
class FaultyFileSystem::LimitedHeldFile final : public Limited<HeldFile> {
 public:
  using Limited::Limited;
  bool DeleteAndClose() override { return inner_->DeleteAndClose(); }
};

FaultyFileSystem::FaultyFileSystem(FileSystem& inner) : inner_(inner) {}

// Turns the exact path into a PathMatch that compares byte for byte, then registers it like any
// other match.
FaultyFileSystem::Fault& FaultyFileSystem::Fail(FsOp op, std::string path, int os_error) {
  return FailWhere(
      op, [path = std::move(path)](std::string_view candidate) { return candidate == path; },
      os_error);
}

// A deque keeps earlier Fault references valid across emplace_back, so the returned reference can
// be narrowed with Times or Throws after more faults are added.
FaultyFileSystem::Fault& FaultyFileSystem::FailWhere(FsOp op, PathMatch match, int os_error) {
  std::lock_guard lock(mutex_);
  Fault& fault = faults_.emplace_back();
  fault.op_ = op;
  fault.match_ = std::move(match);
  fault.os_error_ = os_error;
  return fault;
}

// Rooms are kept in order of setup. RoomFor takes the first one that accepts a path, so a later
// room for the same path is never used.
void FaultyFileSystem::FailWritesAfter(std::int64_t bytes, PathMatch match) {
  std::lock_guard lock(mutex_);
  rooms_.push_back(std::make_shared<Room>(Room{bytes, std::move(match)}));
}

// Resets free_next_ so that a new script starts from its first figure.
void FaultyFileSystem::ScriptDiskFree(std::vector<std::optional<std::uint64_t>> free_bytes,
                                      std::string volume) {
  std::lock_guard lock(mutex_);
  free_script_ = std::move(free_bytes);
  free_next_ = 0;
  free_volume_ = std::move(volume);
}

void FaultyFileSystem::Before(FsOp op, std::string path, std::function<void()> action) {
  std::lock_guard lock(mutex_);
  actions_.push_back({op, std::move(path), std::move(action)});
}

// Call counts survive, and files already open keep their rooms through their shared pointers.
void FaultyFileSystem::Clear() {
  std::lock_guard lock(mutex_);
  faults_.clear();
  actions_.clear();
  rooms_.clear();
  free_script_.clear();
  free_next_ = 0;
}

int FaultyFileSystem::Calls(FsOp op) const {
  std::lock_guard lock(mutex_);
  return calls_[static_cast<std::size_t>(op)];
}

// A call on two paths records one entry per path, so RenameFile(a, a) counts twice for a.
int FaultyFileSystem::Calls(FsOp op, std::string_view path) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(call_paths_.begin(), call_paths_.end(), [&](const auto& c) {
    return c.first == op && c.second == path;
  }));
}

// Only the first pending action for op and one of the paths runs. It is removed so that it runs
// once. Faults are tried in order of setup, and the first live match decides. remaining_ stays at
// -1 forever, while Times(1) goes from 1 to 0 and is skipped afterwards.
bool FaultyFileSystem::Fails(FsOp op, std::initializer_list<std::string_view> paths,
                             int* os_error) {
  std::function<void()> action;
  bool fails = false;
  bool throws = false;
  {
    std::lock_guard lock(mutex_);
    ++calls_[static_cast<std::size_t>(op)];
    for (std::string_view path : paths) call_paths_.emplace_back(op, path);
    const auto due = std::find_if(actions_.begin(), actions_.end(), [&](const Action& a) {
      return a.op == op && std::find(paths.begin(), paths.end(), a.path) != paths.end();
    });
    if (due != actions_.end()) {
      action = std::move(due->run);
      actions_.erase(due);
    }
    for (Fault& fault : faults_) {
      if (fault.op_ != op || fault.remaining_ == 0) continue;
      // A fault without a match accepts every path.
      if (fault.match_ && std::none_of(paths.begin(), paths.end(), fault.match_)) continue;
      if (fault.remaining_ > 0) --fault.remaining_;
      // A throwing fault still uses up one of its Times and leaves os_error untouched.
      if (fault.throws_) {
        throws = true;
        break;
      }
      if (os_error != nullptr) *os_error = fault.os_error_;
      fails = true;
      break;
    }
  }
  // Outside the lock: the action may take its time, or use other threads.
  if (action) action();
  // The throw comes after the action has run and after the lock is released.
  if (throws) throw std::bad_alloc();
  return fails;
}

// A room without a match takes every path, including the "" of anonymous temporary files.
std::shared_ptr<FaultyFileSystem::Room> FaultyFileSystem::RoomFor(const std::string& path) {
  std::lock_guard lock(mutex_);
  for (const auto& room : rooms_) {
    if (!room->match || room->match(path)) return room;
  }
  return nullptr;
}

std::optional<std::vector<DirEntry>> FaultyFileSystem::ListFolder(const std::string& folder) {
  if (Fails(FsOp::kListFolder, {folder})) return std::nullopt;
  return inner_.ListFolder(folder);
}

// The && short-circuits, so a failing call never reaches the inner file system.
bool FaultyFileSystem::FileExists(const std::string& path) {
  return !Fails(FsOp::kFileExists, {path}) && inner_.FileExists(path);
}

bool FaultyFileSystem::FolderExists(const std::string& path) {
  return !Fails(FsOp::kFolderExists, {path}) && inner_.FolderExists(path);
}

bool FaultyFileSystem::ForceFolders(const std::string& path) {
  return !Fails(FsOp::kForceFolders, {path}) && inner_.ForceFolders(path);
}

// Faults are checked against both paths, but the room is chosen by the destination only. For
// example, with 100 bytes left, a 150-byte source fails before anything is copied and uses no
// room. A source of unknown size is copied and charged 0.
bool FaultyFileSystem::CopyFile(const std::string& from, const std::string& to) {
  if (Fails(FsOp::kCopyFile, {from, to})) return false;
  const std::shared_ptr<Room> room = RoomFor(to);
  if (room == nullptr) return inner_.CopyFile(from, to);
  const std::optional<std::int64_t> size = inner_.FileSize(from);
  if (size && *size > room->left) return false;
  if (!inner_.CopyFile(from, to)) return false;
  room->left -= size.value_or(0);
  return true;
}

bool FaultyFileSystem::DeleteFile(const std::string& path) {
  return !Fails(FsOp::kDeleteFile, {path}) && inner_.DeleteFile(path);
}

bool FaultyFileSystem::RenameFile(const std::string& from, const std::string& to) {
  return !Fails(FsOp::kRenameFile, {from, to}) && inner_.RenameFile(from, to);
}

bool FaultyFileSystem::ReplaceFile(const std::string& from, const std::string& to) {
  return !Fails(FsOp::kReplaceFile, {from, to}) && inner_.ReplaceFile(from, to);
}

std::optional<std::uint32_t> FaultyFileSystem::GetAttributes(const std::string& path) {
  if (Fails(FsOp::kGetAttributes, {path})) return std::nullopt;
  return inner_.GetAttributes(path);
}

bool FaultyFileSystem::SetAttributes(const std::string& path, std::uint32_t attributes) {
  return !Fails(FsOp::kSetAttributes, {path}) && inner_.SetAttributes(path, attributes);
}

std::optional<std::int64_t> FaultyFileSystem::FileSize(const std::string& path) {
  if (Fails(FsOp::kFileSize, {path})) return std::nullopt;
  return inner_.FileSize(path);
}

std::optional<FileStamp> FaultyFileSystem::GetFileStamp(const std::string& path) {
  if (Fails(FsOp::kGetFileStamp, {path})) return std::nullopt;
  return inner_.GetFileStamp(path);
}

std::optional<std::string> FaultyFileSystem::ReadWholeFile(const std::string& path) {
  if (Fails(FsOp::kReadWholeFile, {path})) return std::nullopt;
  return inner_.ReadWholeFile(path);
}

// Charges the whole content only after the inner write succeeds, so a failed inner write uses no
// room.
bool FaultyFileSystem::WriteFileAtomically(const std::string& path, std::string_view content) {
  if (Fails(FsOp::kWriteFileAtomically, {path})) return false;
  const std::shared_ptr<Room> room = RoomFor(path);
  const auto size = static_cast<std::int64_t>(content.size());
  if (room != nullptr && size > room->left) return false;
  if (!inner_.WriteFileAtomically(path, content)) return false;
  if (room != nullptr) room->left -= size;
  return true;
}

// The size comes from the source file's Size, checked the same way before the write and charged
// after it.
bool FaultyFileSystem::WriteFileAtomicallyFrom(const std::string& path, File& content) {
  if (Fails(FsOp::kWriteFileAtomically, {path})) return false;
  const std::shared_ptr<Room> room = RoomFor(path);
  const std::int64_t size = content.Size();
  if (room != nullptr && size > room->left) return false;
  if (!inner_.WriteFileAtomicallyFrom(path, content)) return false;
  if (room != nullptr) room->left -= size;
  return true;
}

std::optional<std::uint32_t> FaultyFileSystem::GetLastWriteDosTime(const std::string& path) {
  if (Fails(FsOp::kGetLastWriteDosTime, {path})) return std::nullopt;
  return inner_.GetLastWriteDosTime(path);
}

bool FaultyFileSystem::SetLastWriteDosTime(const std::string& path, std::uint32_t dos_time) {
  return !Fails(FsOp::kSetLastWriteDosTime, {path}) && inner_.SetLastWriteDosTime(path, dos_time);
}

// Fails runs before the lock is taken because it locks the same non-recursive mutex. With the
// script {30, 10, nullopt}, the calls report 30, then 10, then nullopt for every call after.
std::optional<DiskSpace> FaultyFileSystem::DiskFree(const std::string& path) {
  if (Fails(FsOp::kDiskFree, {path})) return std::nullopt;
  std::unique_lock lock(mutex_);
  if (free_script_.empty()) {
    // Unlocked before forwarding, so the inner call does not run while other threads are held up.
    lock.unlock();
    return inner_.DiskFree(path);
  }
  const std::optional<std::uint64_t> figure = free_script_[free_next_];
  if (free_next_ + 1 < free_script_.size()) ++free_next_;
  if (!figure) return std::nullopt;
  return DiskSpace{*figure, free_volume_};
}

std::optional<std::string> FaultyFileSystem::CanonicalPath(const std::string& path) {
  if (Fails(FsOp::kCanonicalPath, {path})) return std::nullopt;
  return inner_.CanonicalPath(path);
}

// Read handles are not wrapped, because reading draws no room; the injected error goes out through
// os_error.
std::unique_ptr<File> FaultyFileSystem::OpenRead(const std::string& path, int* os_error) {
  if (Fails(FsOp::kOpenRead, {path}, os_error)) return nullptr;
  return inner_.OpenRead(path, os_error);
}

std::unique_ptr<File> FaultyFileSystem::CreateWrite(const std::string& path, int* os_error) {
  if (Fails(FsOp::kCreateWrite, {path}, os_error)) return nullptr;
  return WithRoom(inner_.CreateWrite(path, os_error), path);
}

std::unique_ptr<File> FaultyFileSystem::OpenWrite(const std::string& path, int* os_error) {
  if (Fails(FsOp::kOpenWrite, {path}, os_error)) return nullptr;
  return WithRoom(inner_.OpenWrite(path, os_error), path);
}

// The anonymous temporary file uses the path "" both for its faults and for choosing its room.
std::unique_ptr<File> FaultyFileSystem::CreateAnonymousTemp(int* os_error) {
  if (Fails(FsOp::kCreateAnonymousTemp, {""}, os_error)) return nullptr;
  return WithRoom(inner_.CreateAnonymousTemp(os_error), "");
}

// A null file from the inner call passes through unwrapped.
std::unique_ptr<File> FaultyFileSystem::WithRoom(std::unique_ptr<File> file,
                                                 const std::string& path) {
  std::shared_ptr<Room> room = RoomFor(path);
  if (file == nullptr || room == nullptr) return file;
  return std::make_unique<Limited<File>>(std::move(file), std::move(room));
}

// An injected failure reports kSystemError as the reason.
std::unique_ptr<HeldFile> FaultyFileSystem::HoldFile(const std::string& path, HoldFailure* failure,
                                                     int* os_error) {
  if (Fails(FsOp::kHoldFile, {path}, os_error)) {
    *failure = HoldFailure::kSystemError;
    return nullptr;
  }
  std::unique_ptr<HeldFile> file = inner_.HoldFile(path, failure, os_error);
  std::shared_ptr<Room> room = RoomFor(path);
  if (file == nullptr || room == nullptr) return file;
  return std::make_unique<LimitedHeldFile>(std::move(file), std::move(room));
}

// An injected failure returns at once, without waiting wait_ms.
std::unique_ptr<UpdateLock> FaultyFileSystem::LockForUpdate(const std::string& path,
                                                            std::uint32_t wait_ms) {
  if (Fails(FsOp::kLockForUpdate, {path})) return nullptr;
  return inner_.LockForUpdate(path, wait_ms);
}

}  // namespace shifrodel::testing
