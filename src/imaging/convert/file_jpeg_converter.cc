// The program's converter: opens the path, notes the file's stamp before
// the first byte is read, converts, and sorts the outcome into the failures
// the copy run tells apart (cannot open, bad image, out of memory).
#include "imaging/convert/file_jpeg_converter.h"

#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "imaging/convert/convert.h"
#include "imaging/source_format.h"

namespace shifrodel {

Conversion FileJpegConverter::Convert(const std::string& path, int quality,
                                      const ProgressFn& progress) {
  const std::optional<SourceFormat> format = SourceFormatForPath(path);
  if (!format) return Conversion::Failed(ConversionFailure::kBadImage);
  const std::unique_ptr<File> file = fs_.OpenRead(path);
  if (!file) return Conversion::Failed(ConversionFailure::kCannotOpen);
  // Taken before the first byte is read: any later change of the file
  // gives the path another stamp.
  const std::optional<FileStamp> stamp = file->Stamp();
  Conversion result;
  try {
    std::string unsupported;
    std::optional<EncodedJpeg> jpeg =
        ConvertToJpeg(*file, *format, quality, fs_, progress, &unsupported);
    if (jpeg) {
      result = Conversion::Converted(std::move(*jpeg));
    } else if (!unsupported.empty()) {
      result = Conversion::Unsupported(std::move(unsupported));
    } else {
      result = Conversion::Failed(ConversionFailure::kBadImage);
    }
  } catch (const std::bad_alloc&) {
    result = Conversion::Failed(ConversionFailure::kOutOfMemory);
  }
  result.stamp = stamp;
  return result;
}

}  // namespace shifrodel
