/*
 * Checks one fuzz input against a decoder's contract and then against the whole JPEG conversion.
 * The opened decoder's header must describe a non-empty image. Rows are then pulled in batches of
 * 1, 2, 3, 1, … up to the sample budget, and a read past the last row must fail. Only an image
 * whose every sample fits the budget goes on to ConvertToJpeg, from a second MemoryFile over the
 * same bytes. std::bad_alloc anywhere ends the input quietly.
 */
#include "fuzz_one_image.h"

#include <algorithm>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "imaging/convert/convert.h"
#include "imaging/memory_file.h"

namespace shifrodel {
namespace {

// Reads rows until the budget, the image or a failure ends.
void DrainRows(ImageDecoder& decoder, std::uint64_t row_samples) {
  const ImageHeader& header = decoder.header();
  // Rows are capped so that no more than kFuzzSampleBudget samples are decoded; with 3000 samples
  // a row, 262144 / 3000 allows 87 rows even if the header claims millions.
  const std::uint64_t rows =
      std::min<std::uint64_t>(header.height, kFuzzSampleBudget / row_samples);
  // The buffer holds three rows because no batch asks for more than three.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(row_samples * 3));  // three rows
  std::uint64_t done = 0;
  // batch % 3 + 1 cycles 1→2→3→1, so the decoder sees uneven batch sizes that cross its internal
  // strip or block boundaries in varying places.
  for (std::uint32_t batch = 1; done < rows; batch = batch % 3 + 1) {
    // The last batch is cut to the rows left, so done never passes rows.
    const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(batch, rows - done));
    if (!decoder.ReadRows(out.data(), count)) return;
    done += count;
  }
  // Only when every row of the image was read, not just the budget's share, can one more read be
  // checked; a decoder that still succeeds there breaks its contract.
  if (done == header.height && decoder.ReadRows(out.data(), 1)) __builtin_trap();
}

// The input's work; throws std::bad_alloc as the converter would see it.
void FuzzOrThrow(std::string_view bytes, SourceFormat format, OpenDecoderFn open) {
  MemoryFile file(bytes);
  DecoderOpening opened = open(file);
  if (!opened) return;
  const std::unique_ptr<ImageDecoder> decoder = std::move(*opened);
  const ImageHeader& header = decoder->header();
  const std::uint64_t row_samples =
      std::uint64_t{header.width} * static_cast<std::uint64_t>(ChannelCount(header.format));
  // Both factors are widened to 64 bits first, so width times channels cannot overflow.
  if (row_samples == 0 || header.height == 0) __builtin_trap();
  // A single row larger than the budget would give zero rows to drain and a huge buffer, so the
  // input ends here.
  if (row_samples > kFuzzSampleBudget) return;
  DrainRows(*decoder, row_samples);
  // Both factors are at most 2^32 and row_samples is at most 2^18 here, so the product fits in 64
  // bits.
  if (row_samples * header.height > kFuzzSampleBudget) return;
  MemoryFile again(bytes);
  // Quality spreads over 1..100 from the input's size; a 250-byte input gives 51.
  const int quality = static_cast<int>(bytes.size() % 100) + 1;
  ConvertToJpeg(again, format, quality, NativeFileSystem(), [] {});
}

}  // namespace

void FuzzOneImage(const std::uint8_t* data, std::size_t size, SourceFormat format,
                  OpenDecoderFn open) {
  try {
    // The view points at the fuzzer's bytes without copying them; both MemoryFiles read through
    // it.
    FuzzOrThrow(std::string_view(reinterpret_cast<const char*>(data), size), format, open);
  } catch (const std::bad_alloc&) {
    // Refused as too large: the converter reports the file, nothing broke.
  }
}

}  // namespace shifrodel
