// The general road through a TIFF file: libtiff's RGBA interface, for every
// layout that it reads and the scanline road does not take (tiles, planes
// stored apart, subsampled YCbCr, old-style JPEG, CIE Lab, LogLuv...). It
// decodes one strip or one row of tiles at a time.
#ifndef SHIFRODEL_IMAGING_TIFF_TIFF_RGBA_DECODER_H_
#define SHIFRODEL_IMAGING_TIFF_TIFF_RGBA_DECODER_H_

#include <memory>

#include "imaging/image_decoder.h"
#include "imaging/image_refusal.h"
#include "imaging/tiff/tiff_file.h"

namespace shifrodel {

// Whether libtiff reads the first image of `tiff` as RGBA.
bool TiffRgbaReads(TIFF* tiff);

// The decoder over `file`, whose first image libtiff reads as RGBA (see
// TiffRgbaReads). Fails as a bad image when libtiff then cannot start on
// the image. Throws std::bad_alloc when one band of the image would not fit
// in memory.
DecoderOpening OpenTiffRgbaDecoder(std::unique_ptr<TiffFile> file, const ImageHeader& header);

}  // namespace shifrodel

#endif  // SHIFRODEL_IMAGING_TIFF_TIFF_RGBA_DECODER_H_
