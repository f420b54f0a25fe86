// One TIFF file's turn in the repack: it is re-encoded with LZW into a
// temporary file beside it (a name of our own form, the same for the file
// every time: platform/temporary_files.h), which takes its place, with its
// last-write time, only when it is smaller and proves to hold everything the
// file held. Whatever happens, the file is left intact and no temporary file
// is left behind; one that a killed turn left is removed at the next.
//
// The slow part of a turn, reading the file and writing its LZW version, may
// be done ahead of the turn on a worker thread; the turn then only decides,
// on the main thread, with what it finds done.
#ifndef SHIFRODEL_REPACK_REPACK_FILE_H_
#define SHIFRODEL_REPACK_REPACK_FILE_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "job/job_context.h"
#include "job/work_ahead.h"
#include "platform/file_system.h"
#include "repack/repack_outcome.h"
#include "repack/tiff/tiff_reencoder.h"

namespace shifrodel {

// A file of the turn, deleted when it goes unless it has taken the TIFF
// file's place.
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

// A TIFF file's LZW version, written into its temporary file, with the file
// still open for the comparison before the replace. Going, it deletes the
// temporary file unless the turn has put it in the file's place.
struct ReencodedTiff {
  ReencodedTiff(FileSystem& fs, std::string temporary_path)
      : reencoder(fs), temporary(fs, std::move(temporary_path)) {}

  TiffReencoder reencoder;
  TemporaryFile temporary;
  // Set when written ahead: the temporary file's size then, and whether it
  // already proved to hold everything the file held.
  std::int64_t written_size = 0;
  bool verified = false;
};

// The work of the coming files' turns, done ahead on worker threads.
using TiffWorkAhead = WorkAhead<std::unique_ptr<ReencodedTiff>>;

// The slow part of the turn of the file at `path`, done ahead of it (on a
// worker thread, through `fs`, which must allow that): the LZW version
// written and, when it is smaller, flushed and compared with the file; its
// time is set at the turn. Null when the
// file is read-only or the work failed; the turn then does it all itself.
std::unique_ptr<ReencodedTiff> ReencodeTiffAhead(FileSystem& fs, const std::string& path);

// Repacks the file at `path`, whose name is `name`. Shows the name in the
// status line, and the name with "..." while the file is being written, and
// lets the window handle its messages before each. With `ahead`, takes the
// work done ahead for the file when there is any (letting the window handle
// its messages while it waits for it), provided the file is still the one
// that was read then.
TRepackOutcome RepackTiffFile(JobContext& job, const std::string& path, const std::string& name,
                              TiffWorkAhead* ahead = nullptr);

}  // namespace shifrodel

#endif  // SHIFRODEL_REPACK_REPACK_FILE_H_
