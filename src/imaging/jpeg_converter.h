// Turning one image file into the bytes of a JPEG file. The decoder is chosen
// by the file name's extension, never by the content. A converter keeps no
// state between files, so one may run on several threads at once.
#ifndef SHIFRODEL_IMAGING_JPEG_CONVERTER_H_
#define SHIFRODEL_IMAGING_JPEG_CONVERTER_H_

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/file_system.h"

#include "imaging/encoded_jpeg.h"

namespace shifrodel {

// Called at least every 100 ms while a large image is being converted, on
// the thread that converts it.
using ProgressFn = std::function<void()>;

// Why a conversion gave no JPEG file. Only a bad image is the file's own
// fault; an unsupported one is a sound image that this layer cannot turn
// into a JPEG file, and the others say nothing about its content and may
// pass another time.
enum class ConversionFailure {
  kNone,
  kBadImage,     // an extension without a decoder, content that does not
                 // match it, a truncated or corrupt image
  kUnsupported,  // a kind of image this layer does not convert (12-bit
                 // JPEG, lossless JPEG...) or one larger than a JPEG file
                 // can hold; `reason` says which
  kCannotOpen,   // missing, no permission, locked by another program
  kOutOfMemory,  // too large for the memory at hand, or for the temporary
                 // files that stand in for memory
};

// What one conversion gave: the JPEG file's bytes, or why there are none.
struct Conversion {
  ConversionFailure failure = ConversionFailure::kNone;
  EncodedJpeg jpeg;
  // For kUnsupported: what the layer does not convert, in a few words.
  std::string reason;
  // The stamp of the file that was read, taken through the open handle;
  // nullopt when it was not opened or has none. A result stands for the
  // file at a path only while the path has this stamp.
  std::optional<FileStamp> stamp;

  bool ok() const { return failure == ConversionFailure::kNone; }
  static Conversion Converted(EncodedJpeg jpeg) {
    return {ConversionFailure::kNone, std::move(jpeg), {}, {}};
  }
  static Conversion Failed(ConversionFailure why) { return {why, {}, {}, {}}; }
  static Conversion Unsupported(std::string reason) {
    return {ConversionFailure::kUnsupported, {}, std::move(reason), {}};
  }
};

class JpegConverter {
 public:
  virtual ~JpegConverter() = default;
  // Converts the file at `path`; `quality` is 1 to 100.
  virtual Conversion Convert(const std::string& path, int quality, const ProgressFn& progress) = 0;
};

}  // namespace shifrodel

#endif  // SHIFRODEL_IMAGING_JPEG_CONVERTER_H_
