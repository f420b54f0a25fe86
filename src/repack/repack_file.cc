// One file's repack: the temporary file beside it is removed by its own
// object whatever happens, and the original is replaced only when the copy
// is written, smaller and verified, and the original has not changed since.
#include "repack/repack_file.h"

#include <cstdint>
#include <optional>

#include "platform/file_system.h"
#include "platform/temporary_files.h"
#include "repack/tiff/tiff_reencoder.h"
#include "text/path_rules.h"

namespace shifrodel {
namespace {

// The temporary file of one turn: deleted when the turn ends, unless it has
// taken the TIFF file's place.
class TemporaryFile {
 public:
  TemporaryFile(FileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}
  ~TemporaryFile() {
    if (exists_) fs_.DeleteFile(path_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::string& path() const { return path_; }
  void set_exists(bool exists) { exists_ = exists; }

 private:
  FileSystem& fs_;
  std::string path_;
  bool exists_ = false;
};

// The attributes a replaced file keeps (read-only files are never replaced).
constexpr std::uint32_t kKeptAttributes = kAttrHidden | kAttrSystem | kAttrArchive;

}  // namespace

TRepackOutcome RepackTiffFile(JobContext& job, const std::string& path, const std::string& name) {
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
  // which is left as it is, and said so); one an earlier turn left behind
  // when it was killed is removed now.
  if (fs.FileExists(path + "_"))
    outcome.note = "a file named " + name + "_ beside it is left as it is";
  TemporaryFile temporary(fs, std::string(ExtractFileFolder(path)) + TemporaryNameFor(name));
  if (fs.FileExists(temporary.path())) fs.DeleteFile(temporary.path());
  const std::optional<std::uint32_t> attributes = fs.GetAttributes(path);
  if (!attributes) return leave("its attributes cannot be read");
  if (*attributes & kAttrReadOnly) return leave("it is read-only");
  TiffReencoder reencoder(fs);
  if (!reencoder.Open(path)) return leave(reencoder.why());
  // Read once the file is open, so that it is the time of the version read.
  const std::optional<std::uint32_t> time = fs.GetLastWriteDosTime(path);

  job.window.SetStatus(name + "...");
  job.window.PumpMessages();
  const bool written = reencoder.Write(temporary.path());
  temporary.set_exists(reencoder.created());
  if (!written) return leave(reencoder.why());
  if (time) fs.SetLastWriteDosTime(temporary.path(), *time);

  const std::optional<std::int64_t> old_size = fs.FileSize(path);
  const std::optional<std::int64_t> new_size = fs.FileSize(temporary.path());
  if (!old_size || !new_size) return leave("its size cannot be measured");
  outcome.old_size = *old_size;
  outcome.new_size = *new_size;
  if (*new_size <= 0 || *old_size <= *new_size) {
    outcome.result = TRepackResult::kKept;
    return outcome;
  }
  if (!reencoder.Verify(temporary.path())) return leave(reencoder.why());
  const std::optional<FileStamp> read = reencoder.source_stamp();
  reencoder.Close();  // Windows replaces no file that is open
  fs.SetAttributes(temporary.path(), *attributes & kKeptAttributes);
  // The last thing before the replace: a newer version that another program
  // put in the file's place meanwhile, even one of the same size and date,
  // is never overwritten with the old pixels.
  if (!read || fs.GetFileStamp(path) != read)
    return leave("it changed while it was being repacked");
  if (!fs.ReplaceFile(temporary.path(), path)) return leave("it cannot be replaced");
  temporary.set_exists(false);
  outcome.result = TRepackResult::kReplaced;
  return outcome;
}

}  // namespace shifrodel
