// The encoding of one page: each strip or tile is read from libtiff,
// added to the page's fingerprint, predicted, LZW-coded and written out,
// its offset and length kept for the new directory.
#include "repack/tiff/tiff_page_encoder.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "repack/tiff/tiff_lzw_encoder.h"
#include "repack/tiff/tiff_predictor.h"
#include "repack/tiff/tiff_sample_digest.h"

namespace shifrodel {
namespace {

class PageEncoder {
 public:
  PageEncoder(TiffFile& reader, const TiffPagePlan& plan, TiffIfdWriter& writer)
      : reader_(reader), plan_(plan), writer_(writer), preparer_(plan.samples) {}

  Result<TiffEncodedPage> Run() {
    const std::uint64_t unit_bytes =
        plan_.tiled ? plan_.tile_bytes : plan_.row_bytes * plan_.rows_per_strip;
    // Zeroed: the fax decoders leave the bits after a row's last pixel as
    // they find them, and those bits are written too.
    buffer_ = std::make_unique<std::uint8_t[]>(unit_bytes);
    page_.offsets.reserve(plan_.UnitCount());
    page_.byte_counts.reserve(plan_.UnitCount());
    if (Result<void> encoded = plan_.tiled ? Tiles() : Strips(); !encoded) {
      return Fail(encoded.TakeWhy());
    }
    page_.digest = digest_.Value();
    return std::move(page_);
  }

 private:
  Result<void> Strips() {
    TIFF* tiff = reader_.tiff();
    for (std::uint32_t plane = 0; plane < plan_.planes; ++plane) {
      for (std::uint32_t row = 0; row < plan_.length; row += plan_.rows_per_strip) {
        const std::uint32_t rows = std::min(plan_.rows_per_strip, plan_.length - row);
        for (std::uint32_t k = 0; k < rows; ++k) {
          if (TIFFReadScanline(tiff, buffer_.get() + k * plan_.row_bytes, row + k,
                               static_cast<std::uint16_t>(plane)) < 0 ||
              reader_.failed()) {
            return Fail(reader_.Error("row " + std::to_string(row + k) + " cannot be decoded"));
          }
        }
        if (Result<void> emitted = Emit(rows); !emitted) return emitted;
      }
    }
    return {};
  }

  Result<void> Tiles() {
    TIFF* tiff = reader_.tiff();
    const auto size = static_cast<tmsize_t>(plan_.tile_bytes);
    const std::uint64_t count = plan_.UnitCount();
    for (std::uint64_t tile = 0; tile < count; ++tile) {
      if (TIFFReadEncodedTile(tiff, static_cast<std::uint32_t>(tile), buffer_.get(), size) !=
              size ||
          reader_.failed()) {
        return Fail(reader_.Error("tile " + std::to_string(tile) + " cannot be decoded"));
      }
      if (Result<void> emitted = Emit(plan_.tile_length); !emitted) return emitted;
    }
    return {};
  }

  // Fingerprints, predicts, encodes and writes the first `rows` rows of the
  // buffer as one strip or tile.
  Result<void> Emit(std::uint32_t rows) {
    const std::size_t size = plan_.row_bytes * rows;
    digest_.Update(buffer_.get(), size);
    preparer_.Prepare(buffer_.get(), plan_.row_bytes, rows);
    const auto codes = lzw_.Encode(buffer_.get(), size);
    const std::uint64_t offset = writer_.Position();
    if (!writer_.OffsetFits(offset + codes.size())) {
      return Fail("the LZW version outgrows a classic TIFF file");
    }
    if (!writer_.Write(codes.data(), codes.size())) return Fail("the output cannot be written");
    page_.offsets.push_back(offset);
    page_.byte_counts.push_back(codes.size());
    return {};
  }

  TiffFile& reader_;
  const TiffPagePlan& plan_;
  TiffIfdWriter& writer_;
  TiffEncodedPage page_;
  TiffSamplePreparer preparer_;
  TiffLzwEncoder lzw_;
  TiffSampleDigest digest_;
  std::unique_ptr<std::uint8_t[]> buffer_;
};

}  // namespace

Result<TiffEncodedPage> EncodeTiffPage(TiffFile& reader, const TiffPagePlan& plan,
                                       TiffIfdWriter& writer) {
  return PageEncoder(reader, plan, writer).Run();
}

}  // namespace shifrodel
