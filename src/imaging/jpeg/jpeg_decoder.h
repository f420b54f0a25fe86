// The JPEG decoder (libjpeg), scanline by scanline. Besides the rows it
// tells how the source was coded, since a JPEG source keeps its colour
// model, its progressive or sequential coding and its metadata.
#ifndef SHIFRODEL_IMAGING_JPEG_JPEG_DECODER_H_
#define SHIFRODEL_IMAGING_JPEG_JPEG_DECODER_H_

#include <memory>
#include <vector>

#include "imaging/image_decoder.h"
#include "imaging/image_refusal.h"
#include "imaging/jpeg_settings.h"
#include "platform/file_system.h"

namespace shifrodel {

class JpegDecoder : public ImageDecoder {
 public:
  virtual JpegColourModel colour_model() const = 0;
  virtual bool progressive() const = 0;
  // The application segments and comments to carry over, in file order:
  // all but the JFIF header and the Adobe segment, which the encoder
  // writes itself.
  virtual const std::vector<JpegMarker>& markers() const = 0;
};

// Reads the header. Refuses as a bad image a file that is not a JPEG image
// or whose header is damaged, with libjpeg's message; as unsupported, with
// what kind it is, a sound JPEG image that libjpeg does not decode (12-bit,
// lossless, hierarchical, more than 65500 pixels a side, an odd number of
// channels). Rows of a grey-scale image come as grey, of a CMYK or YCCK
// image as CMYK and of any other as RGB. Damaged or truncated data make
// ReadRows fail.
Result<std::unique_ptr<JpegDecoder>, ImageRefusal> OpenJpegDecoder(File& file);

}  // namespace shifrodel

#endif  // SHIFRODEL_IMAGING_JPEG_JPEG_DECODER_H_
