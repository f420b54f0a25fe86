// The one road from an open image file to the bytes of a JPEG file: the
// format's decoder streams rows into the encoder, which writes them with the
// layer's fixed settings. The converter and the fuzz targets both use it.
#ifndef SHIFRODEL_IMAGING_CONVERT_CONVERT_H_
#define SHIFRODEL_IMAGING_CONVERT_CONVERT_H_

#include "imaging/encoded_jpeg.h"
#include "imaging/jpeg_converter.h"
#include "imaging/source_format.h"
#include "platform/file_system.h"

namespace shifrodel {

// The JPEG file, or why there is none: kBadImage when the content is not a
// readable image of `format`, kUnsupported with its reason for a sound image
// that the layer does not convert, kOutOfMemory for an image too large for
// the memory at hand or for the temporary files. `quality` is 1 to 100;
// `progress`, when set, is called regularly during the work. What does not
// fit in memory goes into temporary files of `fs` (a large JPEG file, a
// turned page). The result carries no stamp: the caller opened the file.
Conversion ConvertToJpeg(File& source, SourceFormat format, int quality, FileSystem& fs,
                         const ProgressFn& progress);

}  // namespace shifrodel

#endif  // SHIFRODEL_IMAGING_CONVERT_CONVERT_H_
