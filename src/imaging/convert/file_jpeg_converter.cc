// The program's converter: picks the format by the name, opens the path
// (a file that cannot be opened is told apart from a bad image), and
// converts, stamping the result with the file's stamp taken at opening.
#include "imaging/convert/file_jpeg_converter.h"

#include <memory>
#include <optional>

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
  Conversion result = ConvertToJpeg(*file, *format, quality, fs_, progress);
  result.stamp = stamp;
  return result;
}

}  // namespace shifrodel
