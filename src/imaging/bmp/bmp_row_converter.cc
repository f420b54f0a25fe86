// Palette look-up, bit-field scaling and alpha over white for one BMP row,
// kept apart from the decoder so both row kinds share it.
#include "imaging/bmp/bmp_row_converter.h"

#include "imaging/byte_order.h"
#include "imaging/pixel_rows.h"

namespace shifrodel {
namespace {

// Rounds the field to the nearest of 0 to 255, counted in 64 bits so that a 32-bit field times 255
// does not overflow; for the 5-bit mask 0x7C00 and a field of 16, (16 × 255 + 15) / 31 gives 132.
std::uint8_t ScaleField(std::uint32_t pixel, const BmpMask& m) {
  const std::uint64_t value = (pixel & m.mask) >> m.shift;
  return static_cast<std::uint8_t>((value * 255 + m.max / 2) / m.max);
}

}  // namespace

bool BmpRowConverter::PutIndex(std::uint32_t index, std::uint8_t*& out) const {
  // A palette may be shorter than 1 << bit_count, so an index past its end fails the row.
  if (index >= layout_.palette.size()) return false;
  const auto& rgb = layout_.palette[index];
  // Grey output writes the red byte alone, which holds the value because kGrey8 is chosen only
  // when every entry has R = G = B.
  if (format_ == PixelFormat::kGrey8) {
    *out++ = rgb[0];
  } else {
    *out++ = rgb[0];
    *out++ = rgb[1];
    *out++ = rgb[2];
  }
  return true;
}

void BmpRowConverter::PutBitFields(std::uint32_t pixel, std::uint8_t*& out) const {
  const auto& masks = layout_.masks;
  std::uint8_t rgb[3];
  for (int i = 0; i < 3; ++i) rgb[i] = masks[i].mask != 0 ? ScaleField(pixel, masks[i]) : 0;
  // A zero alpha mask means opaque, so the colour is left unblended.
  if (masks[3].mask != 0) {
    const std::uint8_t alpha = ScaleField(pixel, masks[3]);
    for (std::uint8_t& c : rgb) c = OverWhite(c, alpha);
  }
  *out++ = rgb[0];
  *out++ = rgb[1];
  *out++ = rgb[2];
}

bool BmpRowConverter::ConvertStored(const std::uint8_t* stored, std::uint8_t* out) const {
  const std::uint32_t width = layout_.width;
  switch (layout_.coding) {
    case BmpCoding::kPalette: {
      const int bits = layout_.bit_count;
      const std::uint32_t per_byte = 8 / bits;
      const std::uint32_t field = (1u << bits) - 1;
      for (std::uint32_t x = 0; x < width; ++x) {
        // Pixels are packed from the high bits down: at 4 bits, x = 0 takes shift 4 and x = 1
        // takes shift 0.
        const int shift = 8 - bits * static_cast<int>(x % per_byte + 1);
        if (!PutIndex(stored[x / per_byte] >> shift & field, out)) return false;
      }
      return true;
    }
    case BmpCoding::kBgr24:
      for (std::uint32_t x = 0; x < width; ++x, stored += 3) {
        *out++ = stored[2];
        *out++ = stored[1];
        *out++ = stored[0];
      }
      return true;
    case BmpCoding::kBitFields:
      if (layout_.bit_count == 16) {
        for (std::uint32_t x = 0; x < width; ++x) PutBitFields(LoadLe16(stored + 2 * x), out);
      } else {
        for (std::uint32_t x = 0; x < width; ++x) PutBitFields(LoadLe32(stored + 4 * x), out);
      }
      return true;
    // Run-length rows come through ConvertIndices instead, so this function gives false for them.
    case BmpCoding::kRle8:
    case BmpCoding::kRle4:
      break;
  }
  return false;
}

bool BmpRowConverter::ConvertIndices(const std::uint8_t* indices, const std::uint8_t* defined,
                                     std::uint8_t* out) const {
  const int channels = ChannelCount(format_);
  for (std::uint32_t x = 0; x < layout_.width; ++x) {
    if (defined[x] != 0) {
      if (!PutIndex(indices[x], out)) return false;
    } else {
      // A pixel the stream skipped comes out white in every channel.
      for (int c = 0; c < channels; ++c) *out++ = 255;
    }
  }
  return true;
}

}  // namespace shifrodel
