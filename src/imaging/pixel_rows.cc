// The row conversions every decoder shares: 16 to 8 bits, grey and
// bi-level to RGB, and CMYK to RGB.
#include "imaging/pixel_rows.h"

#include <cstring>

namespace shifrodel {

void SixteenToEightRow(const std::uint16_t* in, std::uint8_t* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out[i] = SixteenToEight(in[i]);
}

// The rgb buffer must hold three bytes for each grey byte, so 3 * width in all.
void GreyToRgbRow(const std::uint8_t* grey, std::uint8_t* rgb, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    rgb[0] = rgb[1] = rgb[2] = grey[i];
    rgb += 3;
  }
}

// Each table entry holds one pattern's eight pixels left to right, bit 7 first. For example,
// pattern 0x80 gives `one` three times, then `zero` 21 times.
BitsToRgb::BitsToRgb(std::uint8_t zero, std::uint8_t one) {
  for (int pattern = 0; pattern < 256; ++pattern) {
    for (int bit = 0; bit < 8; ++bit) {
      const std::uint8_t v = (pattern & (0x80 >> bit)) ? one : zero;
      table_[pattern][bit * 3] = table_[pattern][bit * 3 + 1] = table_[pattern][bit * 3 + 2] = v;
    }
  }
}

void BitsToRgb::Row(const std::uint8_t* bits, std::uint8_t* rgb, std::size_t width) const {
  const std::size_t whole = width / 8;
  for (std::size_t i = 0; i < whole; ++i) {
    std::memcpy(rgb, table_[bits[i]].data(), 24);
    rgb += 24;
  }
  // The last partial byte uses its high bits only. For example, width 10 gives whole 1 and rest 2,
  // so 6 bytes come from bits[1]'s entry and ceil(width / 8) input bytes are read.
  if (const std::size_t rest = width % 8) std::memcpy(rgb, table_[bits[whole]].data(), rest * 3);
}

// Input advances four bytes per pixel and output three, so rgb needs 3 * width bytes.
void CmykToRgbRow(const std::uint8_t* cmyk, std::uint8_t* rgb, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    CmykToRgb(cmyk[0], cmyk[1], cmyk[2], cmyk[3], rgb);
    cmyk += 4;
    rgb += 3;
  }
}

}  // namespace shifrodel
