// Re-encodes a TIFF file with LZW, losing nothing: every page, every sample
// at its bit depth and every tag survive, only the encoding changes (the
// compression, the predictor, the strip or tile offsets and byte counts, the
// strip height). The source is decoded once, a strip or tile at a time; a
// fingerprint of every page's samples lets Verify prove that the written
// file decodes to exactly the same samples without decoding the source again.
#ifndef SHIFRODEL_REPACK_TIFF_TIFF_REENCODER_H_
#define SHIFRODEL_REPACK_TIFF_TIFF_REENCODER_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "text/result.h"

namespace shifrodel {

class TiffReencoder {
 public:
  explicit TiffReencoder(FileSystem& fs);
  ~TiffReencoder();
  TiffReencoder(const TiffReencoder&) = delete;
  TiffReencoder& operator=(const TiffReencoder&) = delete;

  // Opens a file and decides whether all of it can be re-encoded faithfully.
  // Fails, saying why, for a file that cannot be opened, is not a TIFF file,
  // or holds something that cannot be carried (see tiff_page_plan.h).
  Result<void> Open(const std::string& path);

  // Writes the LZW version to `target`, creating or replacing it. It is
  // flushed to the medium only with `flush_when_smaller` and when it is
  // smaller than the source, so that putting it in the source's place
  // later has little left to wait for. Fails, saying why, when the source
  // cannot be decoded or the target cannot be created, written or flushed;
  // created() then tells whether `target` exists and must be deleted.
  Result<void> Write(const std::string& target, bool flush_when_smaller = false);
  bool created() const { return created_; }

  // Reads `target` back and compares it with the source, page by page:
  // every tag but the encoding ones, byte for byte, and every decoded
  // sample. Fails, saying why, on any difference or read failure.
  Result<void> Verify(const std::string& target);

  // Lets go of the source, which on Windows cannot be replaced while open.
  void Close();

  // The stamp of the source as it was when it was opened, taken from the
  // open file itself; nullopt when none could be read or none is open.
  std::optional<FileStamp> source_stamp() const;

 private:
  struct Source;

  FileSystem& fs_;
  std::unique_ptr<Source> source_;
  bool created_ = false;
};

}  // namespace shifrodel

#endif  // SHIFRODEL_REPACK_TIFF_TIFF_REENCODER_H_
