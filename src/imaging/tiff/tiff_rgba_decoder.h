// The general road through a TIFF file: libtiff's RGBA interface, for every
// layout that it reads and the scanline road does not take (tiles, planes
// stored apart, subsampled YCbCr, old-style JPEG, CIE Lab, LogLuv...). It
// decodes one strip or one row of tiles at a time.
#ifndef SHIFRODEL_IMAGING_TIFF_TIFF_RGBA_DECODER_H_
#define SHIFRODEL_IMAGING_TIFF_TIFF_RGBA_DECODER_H_

#include <memory>

#include "imaging/image_decoder.h"
#include "imaging/tiff/tiff_file.h"

namespace shifrodel {

// Takes the file when libtiff reads its first image as RGBA; otherwise
// returns nullptr and leaves `file` as it was. A file taken that libtiff
// then fails to start on is damaged: nullptr, the file gone. Throws
// std::bad_alloc when one band of the image would not fit in memory.
std::unique_ptr<ImageDecoder> OpenTiffRgbaDecoder(std::unique_ptr<TiffFile>& file,
                                                  const ImageHeader& header);

}  // namespace shifrodel

#endif  // SHIFRODEL_IMAGING_TIFF_TIFF_RGBA_DECODER_H_
