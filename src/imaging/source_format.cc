// The choice of decoder by a file's extension alone.
#include "imaging/source_format.h"

#include <string>

#include "text/case_tables.h"
#include "text/path_rules.h"

namespace shifrodel {

// Picks a decoder from the extension alone, without looking at the file's bytes; any extension
// missing from the table gives nullopt.
std::optional<SourceFormat> SourceFormatForPath(std::string_view path) {
  struct Entry {
    const char* extension;
    SourceFormat format;
  };
  static constexpr Entry kEntries[] = {
      {".jpg", SourceFormat::kJpeg}, {".jpeg", SourceFormat::kJpeg}, {".jpe", SourceFormat::kJpeg},
      {".jif", SourceFormat::kJpeg}, {".tif", SourceFormat::kTiff},  {".tiff", SourceFormat::kTiff},
      {".fax", SourceFormat::kTiff}, {".g3n", SourceFormat::kTiff},  {".g3f", SourceFormat::kTiff},
      {".xif", SourceFormat::kTiff}, {".bmp", SourceFormat::kBmp},   {".dib", SourceFormat::kBmp},
      {".rle", SourceFormat::kBmp},  {".psd", SourceFormat::kPsd},
  };
  // Lowered first so that case does not matter: an extension of ".TIF" becomes ".tif" and gives
  // kTiff.
  const std::string extension = LowerCase(ExtractFileExt(path));
  for (const Entry& entry : kEntries) {
    // Whole-string equality, so ".jp" or ".jpegs" match no entry.
    if (extension == entry.extension) return entry.format;
  }
  return std::nullopt;
}

}  // namespace shifrodel
