// Sound images that the layer does not turn into JPEG files, and the words
// the user is told for them (Windows-1251). Such a file is never taken for a
// damaged one: it is reported, not offered for deletion.
#ifndef SHIFRODEL_IMAGING_UNSUPPORTED_IMAGE_H_
#define SHIFRODEL_IMAGING_UNSUPPORTED_IMAGE_H_

#include <cstdint>
#include <string>

namespace shifrodel {

// The longest side a JPEG file can have (libjpeg's limit).
inline constexpr std::uint32_t kMaxJpegSide = 65500;

inline bool FitsInJpeg(std::uint32_t width, std::uint32_t height) {
  return width <= kMaxJpegSide && height <= kMaxJpegSide;
}

// Why an image of `width` x `height` pixels, one side over kMaxJpegSide,
// is not converted.
std::string TooLargeForJpeg(std::uint32_t width, std::uint32_t height);

}  // namespace shifrodel

#endif  // SHIFRODEL_IMAGING_UNSUPPORTED_IMAGE_H_
