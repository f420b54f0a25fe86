// The scan types by extension, compared without regard to case.
#include "text/scan_types.h"

#include <string>

#include "text/case_tables.h"
#include "text/path_rules.h"

namespace shifrodel {

std::optional<ScanType> ScanTypeOfExtension(std::string_view extension) {
  struct Entry {
    std::string_view extension;
    ScanType type;
  };
  // The extensions are compared exactly as they stand, so the caller must pass them in lower case.
  static constexpr Entry kEntries[] = {
      {".jpg", ScanType::kJpeg},  {".jpeg", ScanType::kJpeg}, {".tif", ScanType::kTiff},
      {".tiff", ScanType::kTiff}, {".bmp", ScanType::kBmp},   {".psd", ScanType::kPsd},
  };
  for (const Entry& entry : kEntries) {
    if (extension == entry.extension) return entry.type;
  }
  return std::nullopt;
}

std::optional<ScanType> ScanTypeOf(std::string_view path) {
  // "SCAN.JPEG" gives ".jpeg" and so kJpeg; only the text after the last full stop counts, and a
  // name with no extension gives nullopt.
  return ScanTypeOfExtension(LowerCase(ExtractFileExt(path)));
}

}  // namespace shifrodel
