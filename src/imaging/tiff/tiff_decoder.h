// The TIFF decoder: the first image of a TIFF file as RGB rows, through
// the scanline road where the layout allows and libtiff's RGBA interface
// otherwise, turned as its Orientation tag says.
#ifndef SHIFRODEL_IMAGING_TIFF_TIFF_DECODER_H_
#define SHIFRODEL_IMAGING_TIFF_TIFF_DECODER_H_

#include <memory>

#include "imaging/image_decoder.h"
#include "imaging/image_refusal.h"
#include "platform/file_system.h"

namespace shifrodel {

// Refuses as a bad image a file that is not a TIFF file or whose first
// image is damaged; as unsupported, with what kind it is, a sound image that
// neither road reads (complex samples, an unknown colour model...) or that
// is larger than a JPEG file can hold. A page that must be flipped or
// rotated is stored in a temporary file of `fs` when large (see
// OrientDecoder). Throws std::bad_alloc for an image too large for the
// memory at hand.
DecoderOpening OpenTiffDecoder(File& file, FileSystem& fs);

}  // namespace shifrodel

#endif  // SHIFRODEL_IMAGING_TIFF_TIFF_DECODER_H_
