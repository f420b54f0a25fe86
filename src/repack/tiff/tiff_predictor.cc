// The TIFF predictors for the encoder: horizontal differencing of bytes and
// words, the floating-point predictor's byte planes, and the swap to the
// file's byte order.
#include "repack/tiff/tiff_predictor.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace shifrodel {
namespace {

// The values of the TIFF SampleFormat tag that ChoosePredictor tells apart.
constexpr int kSampleFormatUint = 1;
constexpr int kSampleFormatInt = 2;
constexpr int kSampleFormatFloat = 3;

// Walks backwards, so each byte is differenced against its neighbour's original value. The first
// `stride` bytes stay as they are. With stride 1, bytes 10, 12, 15 become 10, 2, 3, wrapping
// modulo 256.
void DifferenceBytes(std::uint8_t* row, std::size_t size, std::size_t stride) {
  for (std::size_t i = size; i-- > stride;)
    row[i] = static_cast<std::uint8_t>(row[i] - row[i - stride]);
}

// Each difference is taken in host order and then swapped to the file's order as it is stored.
// Walking backwards keeps `b` unchanged when it is read. A trailing odd byte is left alone.
void DifferenceWords(std::uint8_t* row, std::size_t size, std::size_t stride, bool swap) {
  const std::size_t count = size / 2;
  for (std::size_t i = count; i-- > stride;) {
    std::uint16_t a, b;
    std::memcpy(&a, row + 2 * i, 2);
    std::memcpy(&b, row + 2 * (i - stride), 2);
    a = static_cast<std::uint16_t>(a - b);
    if (swap) a = static_cast<std::uint16_t>((a << 8) | (a >> 8));
    std::memcpy(row + 2 * i, &a, 2);
  }
  // The first `stride` words are not differenced, so they are swapped here. The min keeps rows
  // shorter than the stride in bounds.
  if (swap) {
    for (std::size_t i = 0; i < std::min(stride, count); ++i) std::swap(row[2 * i], row[2 * i + 1]);
  }
}

// Reverses each whole sample of `bytes` bytes; a partial sample at the end is left as it is.
void SwapSamples(std::uint8_t* data, std::size_t size, int bytes) {
  for (std::size_t i = 0; i + bytes <= size; i += bytes) std::reverse(data + i, data + i + bytes);
}

}  // namespace

TiffPredictor ChoosePredictor(int bits_per_sample, int sample_format, bool palette) {
  if (palette) return TiffPredictor::kNone;
  // The float predictor works on whole bytes, so float widths other than 16, 24, 32 or 64 bits get
  // none.
  if (sample_format == kSampleFormatFloat) {
    const bool fits = bits_per_sample == 16 || bits_per_sample == 24 || bits_per_sample == 32 ||
                      bits_per_sample == 64;
    return fits ? TiffPredictor::kFloatingPoint : TiffPredictor::kNone;
  }
  if (sample_format != kSampleFormatUint && sample_format != kSampleFormatInt) {
    return TiffPredictor::kNone;
  }
  return bits_per_sample == 8 || bits_per_sample == 16 ? TiffPredictor::kHorizontal
                                                       : TiffPredictor::kNone;
}

void TiffSamplePreparer::Prepare(std::uint8_t* rows, std::size_t row_bytes, std::size_t row_count) {
  const int bits = layout_.bits_per_sample;
  const auto stride = static_cast<std::size_t>(layout_.stride);
  switch (layout_.predictor) {
    case TiffPredictor::kNone:
      // Only whole-byte samples wider than one byte have an order to change.
      if (layout_.swap_bytes && bits % 8 == 0 && bits > 8) {
        SwapSamples(rows, row_bytes * row_count, bits / 8);
      }
      return;
    case TiffPredictor::kHorizontal:
      for (std::size_t r = 0; r < row_count; ++r) {
        std::uint8_t* row = rows + r * row_bytes;
        if (bits == 8) {
          DifferenceBytes(row, row_bytes, stride);
        } else {
          DifferenceWords(row, row_bytes, stride, layout_.swap_bytes);
        }
      }
      return;
    case TiffPredictor::kFloatingPoint:
      // The scratch row only grows and is reused for every row that follows.
      if (scratch_size_ < row_bytes) {
        scratch_ = std::make_unique_for_overwrite<std::uint8_t[]>(row_bytes);
        scratch_size_ = row_bytes;
      }
      for (std::size_t r = 0; r < row_count; ++r) FloatingPointRow(rows + r * row_bytes, row_bytes);
      return;
  }
}

// The bytes of every value are spread over planes, the most significant
// byte of each value first, whatever the file's byte order; the planes are
// then differenced byte by byte.
void TiffSamplePreparer::FloatingPointRow(std::uint8_t* row, std::size_t row_bytes) {
  // Example, three 32-bit floats: plane 0 gets the most significant byte of each of the three, and
  // plane 3 gets the least significant. The whole row is then differenced with the sample stride.
  const auto bytes = static_cast<std::size_t>(layout_.bits_per_sample / 8);
  const std::size_t count = row_bytes / bytes;
  std::memcpy(scratch_.get(), row, count * bytes);
  for (std::size_t b = 0; b < bytes; ++b) {
    // Values are in host order, so on a little-endian host the most significant byte is the last
    // one. This makes the planes independent of swap_bytes.
    const std::size_t source = std::endian::native == std::endian::little ? bytes - 1 - b : b;
    std::uint8_t* plane = row + b * count;
    const std::uint8_t* value = scratch_.get() + source;
    for (std::size_t k = 0; k < count; ++k) plane[k] = value[k * bytes];
  }
  DifferenceBytes(row, count * bytes, static_cast<std::size_t>(layout_.stride));
}

}  // namespace shifrodel
