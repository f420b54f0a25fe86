// The TIFF decoder: the first image of a TIFF file as RGB rows, through
// the scanline road where the layout allows and libtiff's RGBA interface
// otherwise, turned as its Orientation tag says.
#ifndef SHIFRODEL_IMAGING_TIFF_TIFF_DECODER_H_
#define SHIFRODEL_IMAGING_TIFF_TIFF_DECODER_H_

#include <memory>
#include <string>

#include "imaging/image_decoder.h"
#include "platform/file_system.h"

namespace shifrodel {

// nullptr when the file is not a TIFF file, its first image is damaged, or
// it is a sound image that neither road reads (complex samples, an unknown
// colour model...) or that is larger than a JPEG file can hold: for those
// `unsupported`, when given, receives what kind it is. A page that must be
// flipped or rotated is stored in a temporary file of `fs` when large (see
// OrientDecoder). Throws std::bad_alloc for an image too large for the
// memory at hand.
std::unique_ptr<ImageDecoder> OpenTiffDecoder(File& file, FileSystem& fs,
                                              std::string* unsupported = nullptr);

}  // namespace shifrodel

#endif  // SHIFRODEL_IMAGING_TIFF_TIFF_DECODER_H_
