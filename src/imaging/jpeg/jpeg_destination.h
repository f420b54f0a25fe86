// Where the encoder's bytes go: a libjpeg destination that hands them, a
// small buffer at a time, to an EncodedJpeg, which keeps them in memory or,
// once they are many, in a temporary file.
#ifndef SHIFRODEL_IMAGING_JPEG_DESTINATION_H_
#define SHIFRODEL_IMAGING_JPEG_DESTINATION_H_

#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include <array>
#include <utility>

#include "imaging/encoded_jpeg.h"
#include "platform/file_system.h"

namespace shifrodel {

class JpegDestination {
 public:
  // The temporary file, if one is needed, comes from `fs`.
  explicit JpegDestination(FileSystem& fs);
  JpegDestination(const JpegDestination&) = delete;
  JpegDestination& operator=(const JpegDestination&) = delete;

  // Makes this the destination of `info`; it must outlive the compression.
  void Attach(jpeg_compress_struct* info) { info->dest = &manager_; }

  // True when the bytes could not be kept (the temporary file could not be
  // created or written): libjpeg was then stopped with an error.
  bool failed() const { return failed_; }

  // Everything written, once the compression has finished.
  EncodedJpeg Take() { return std::move(jpeg_); }

  // The bytes gathered before they are handed on.
  static constexpr std::size_t kBufferSize = std::size_t{64} << 10;

 private:
  static void Init(j_compress_ptr info);
  static boolean Empty(j_compress_ptr info);
  static void Term(j_compress_ptr info);
  // Hands the first `size` bytes of the buffer on; false on failure.
  bool Pass(std::size_t size);

  jpeg_destination_mgr manager_;  // first: libjpeg's pointer is also ours
  FileSystem& fs_;
  EncodedJpeg jpeg_;
  std::array<JOCTET, kBufferSize> buffer_;
  bool failed_ = false;
};

}  // namespace shifrodel

#endif  // SHIFRODEL_IMAGING_JPEG_DESTINATION_H_
