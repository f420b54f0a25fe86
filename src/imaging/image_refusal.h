// Why an image file's opener gives no decoder: the file is not a sound image
// of its format, or it is a sound image that this layer does not turn into
// a JPEG file. The two are told apart because only the first is the file's
// own fault; the second is reported, never offered for deletion.
#ifndef SHIFRODEL_IMAGING_IMAGE_REFUSAL_H_
#define SHIFRODEL_IMAGING_IMAGE_REFUSAL_H_

#include <memory>
#include <string>
#include <utility>

#include "imaging/image_decoder.h"
#include "imaging/jpeg_converter.h"
#include "text/result.h"

namespace shifrodel {

struct ImageRefusal {
  ConversionFailure failure = ConversionFailure::kBadImage;  // or kUnsupported
  // For kUnsupported: what the layer does not convert, in a few words for
  // the user (Windows-1251).
  std::string reason;
};

// The file is damaged, or not an image of its format.
inline Failure<ImageRefusal> BadImage() { return {{ConversionFailure::kBadImage, {}}}; }

// A sound image of a kind that the layer does not convert.
inline Failure<ImageRefusal> UnsupportedImage(std::string reason) {
  return {{ConversionFailure::kUnsupported, std::move(reason)}};
}

// What a format's opener gives: its decoder, or why there is none.
using DecoderOpening = Result<std::unique_ptr<ImageDecoder>, ImageRefusal>;
using OpenDecoderFn = DecoderOpening (*)(File&);

}  // namespace shifrodel

#endif  // SHIFRODEL_IMAGING_IMAGE_REFUSAL_H_
