// The one road from an open image file to the bytes of a JPEG file: the
// format's decoder streams rows into the encoder, which writes them with the
// layer's fixed settings. The converter and the fuzz targets both use it.
#ifndef SHIFRODEL_IMAGING_CONVERT_CONVERT_H_
#define SHIFRODEL_IMAGING_CONVERT_CONVERT_H_

#include <optional>

#include "imaging/encoded_jpeg.h"
#include "imaging/jpeg_converter.h"
#include "imaging/source_format.h"
#include "platform/file_system.h"

namespace shifrodel {

// The JPEG file, or nullopt when the content is not a readable image of
// `format` or is a sound image that the layer does not convert; for the
// latter `unsupported`, when given, receives what kind it is (and is left
// as it was for damaged content). `quality` is 1 to 100; `progress`, when
// set, is called regularly during the work. What does not fit in memory
// goes into temporary files of `fs` (a large JPEG file, a turned page).
// Throws std::bad_alloc for an image too large for the memory at hand or
// for those temporary files.
std::optional<EncodedJpeg> ConvertToJpeg(File& source, SourceFormat format, int quality,
                                         FileSystem& fs, const ProgressFn& progress,
                                         std::string* unsupported = nullptr);

}  // namespace shifrodel

#endif  // SHIFRODEL_IMAGING_CONVERT_CONVERT_H_
