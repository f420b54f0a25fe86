// The words for an image too large for a JPEG file, kept beside the other
// reasons a sound image is not converted.
#include "imaging/unsupported_image.h"

#include "text/cp1251_literal.h"

namespace shifrodel {

std::string TooLargeForJpeg(std::uint32_t width, std::uint32_t height) {
  return "изображение "_cp1251 + std::to_string(width) + " x " + std::to_string(height) +
         " точек: в JPEG не больше "_cp1251 + std::to_string(kMaxJpegSide) + " по стороне"_cp1251;
}

}  // namespace shifrodel
