// The kinds of scan the program takes, told by the extension of their names
// alone: the copy run takes these files, the cipher cuts these extensions
// off a name's tail, and the repack takes the TIFF ones.
#ifndef SHIFRODEL_TEXT_SCAN_TYPES_H_
#define SHIFRODEL_TEXT_SCAN_TYPES_H_

#include <optional>
#include <string_view>

namespace shifrodel {

enum class ScanType { kJpeg, kTiff, kBmp, kPsd };

// ".jpg" and ".jpeg": JPEG; ".tif" and ".tiff": TIFF; ".bmp"; ".psd".
// `extension` is lower case, its dot included; nullopt for any other.
std::optional<ScanType> ScanTypeOfExtension(std::string_view extension);

// The scan type of a path by its extension, compared without regard to case.
std::optional<ScanType> ScanTypeOf(std::string_view path);

}  // namespace shifrodel

#endif  // SHIFRODEL_TEXT_SCAN_TYPES_H_
