// One file's repack: the temporary file beside it is removed by its own
// object whatever happens, and the original is replaced only when the copy
// is written, smaller and verified, and the original has not changed since.
#include "repack/repack_file.h"

#include <new>

#include "platform/temporary_files.h"
#include "text/path_rules.h"
#include "text/result.h"

namespace shifrodel {
namespace {

// The attributes a replaced file keeps (read-only files are never replaced).
constexpr std::uint32_t kKeptAttributes = kAttrHidden | kAttrSystem | kAttrArchive;

std::string TemporaryPathOf(const std::string& path) {
  return std::string(ExtractFileFolder(path)) + TemporaryNameFor(ExtractFileName(path));
}

// Work done ahead stands for the file only while the file is the version
// that was read (the same file, size and full-precision last-write time)
// and its temporary file the one that was written.
bool StillStands(FileSystem& fs, const std::string& path, const ReencodedTiff& work) {
  const std::optional<FileStamp> read = work.reencoder.source_stamp();
  return read && fs.GetFileStamp(path) == read &&
         fs.FileSize(work.temporary.path()) == work.written_size;
}

}  // namespace

std::unique_ptr<ReencodedTiff> ReencodeTiffAhead(FileSystem& fs, const std::string& path) {
  const std::optional<std::uint32_t> attributes = fs.GetAttributes(path);
  if (!attributes || (*attributes & kAttrReadOnly)) return nullptr;
  auto work = std::make_unique<ReencodedTiff>(fs, TemporaryPathOf(path));
  if (!work->reencoder.Open(path)) return nullptr;
  // The worker waits for the medium, so that the replace at the turn has
  // little left to wait for.
  const Result<void> written = work->reencoder.Write(work->temporary.path(), true);
  work->temporary.set_exists(work->reencoder.created());
  if (!written) return nullptr;
  const std::optional<std::int64_t> size = fs.FileSize(work->temporary.path());
  const std::optional<FileStamp> read = work->reencoder.source_stamp();
  if (!size || !read) return nullptr;
  work->written_size = *size;
  if (*size > 0 && read->size > *size) {
    work->verified = work->reencoder.Verify(work->temporary.path()).ok();
  }
  return work;
}

namespace {

TRepackOutcome RepackTurn(JobContext& job, const std::string& path, const std::string& name,
                          TiffWorkAhead* ahead) {
  TRepackOutcome outcome;
  outcome.path = path;
  const auto leave = [&outcome](std::string reason) {
    outcome.result = TRepackResult::kLeft;
    outcome.reason = std::move(reason);
    return outcome;
  };
  FileSystem& fs = job.fs;

  job.window.PumpMessages();
  job.window.SetStatus(name);
  // The temporary file has a name of our own form, so that a user's file is
  // never taken for it (such as one named like the file with "_" appended,
  // which is left as it is, and said so).
  if (fs.FileExists(path + "_"))
    outcome.note = "a file named " + name + "_ beside it is left as it is";
  std::unique_ptr<ReencodedTiff> work;
  if (ahead != nullptr) {
    work = ahead->Take(path, [&job] { job.window.PumpMessages(); }).value_or(nullptr);
    // A file changed since it was read ahead (a scan replaced by a rescan)
    // is read again now; its older version goes with its temporary file.
    if (work && !StillStands(fs, path, *work)) work.reset();
  }
  const bool done_ahead = work != nullptr;
  if (!done_ahead) {
    work = std::make_unique<ReencodedTiff>(fs, TemporaryPathOf(path));
    // One an earlier turn left behind when it was killed is removed now.
    if (fs.FileExists(work->temporary.path())) fs.DeleteFile(work->temporary.path());
  }
  TiffReencoder& reencoder = work->reencoder;
  TemporaryFile& temporary = work->temporary;
  const std::optional<std::uint32_t> attributes = fs.GetAttributes(path);
  if (!attributes) return leave("its attributes cannot be read");
  if (*attributes & kAttrReadOnly) return leave("it is read-only");
  if (!done_ahead) {
    if (Result<void> opened = reencoder.Open(path); !opened) return leave(opened.TakeWhy());
  }
  // Read once the file is open (or still the version read ahead), so that
  // it is the time of the version read. File times are read and set here
  // rather than on a worker: the C library's local-time rules are one
  // process-wide state.
  const std::optional<std::uint32_t> time = fs.GetLastWriteDosTime(path);

  job.window.SetStatus(name + "...");
  job.window.PumpMessages();
  if (!done_ahead) {
    Result<void> written = reencoder.Write(temporary.path());
    temporary.set_exists(reencoder.created());
    if (!written) return leave(written.TakeWhy());
  }
  if (time) fs.SetLastWriteDosTime(temporary.path(), *time);

  // The version read was measured when it was opened; work done ahead has
  // just been measured by StillStands.
  const std::optional<FileStamp> read = reencoder.source_stamp();
  const std::optional<std::int64_t> new_size =
      done_ahead ? std::optional(work->written_size) : fs.FileSize(temporary.path());
  if (!read || !new_size) return leave("its size cannot be measured");
  outcome.old_size = read->size;
  outcome.new_size = *new_size;
  if (*new_size <= 0 || read->size <= *new_size) {
    outcome.result = TRepackResult::kKept;
    return outcome;
  }
  if (!work->verified) {
    if (Result<void> verified = reencoder.Verify(temporary.path()); !verified) {
      return leave(verified.TakeWhy());
    }
  }
  reencoder.Close();  // Windows replaces no file that is open
  fs.SetAttributes(temporary.path(), *attributes & kKeptAttributes);
  // The last thing before the replace: a newer version that another program
  // put in the file's place meanwhile, even one of the same size and date,
  // is never overwritten with the old pixels.
  if (fs.GetFileStamp(path) != read) return leave("it changed while it was being repacked");
  if (!fs.ReplaceFile(temporary.path(), path)) return leave("it cannot be replaced");
  temporary.set_exists(false);
  outcome.result = TRepackResult::kReplaced;
  return outcome;
}

}  // namespace

TRepackOutcome RepackTiffFile(JobContext& job, const std::string& path, const std::string& name,
                              TiffWorkAhead* ahead) {
  try {
    return RepackTurn(job, path, name, ahead);
  } catch (const std::bad_alloc&) {
    // One page too large for the memory at hand leaves its file as it is
    // (its temporary file went with the turn's objects); the repack of the
    // others goes on.
    TRepackOutcome outcome;
    outcome.path = path;
    outcome.result = TRepackResult::kLeft;
    outcome.reason = "it does not fit in the memory at hand";
    return outcome;
  }
}

}  // namespace shifrodel
