// The Orientation turn: mirrored rows are turned one at a time; flips and
// rotations store the page once (in memory or in a temporary file) and then
// gather the turned rows from it a band at a time.
#include "imaging/oriented_decoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "imaging/file_bytes.h"

namespace shifrodel {
namespace {

void MirrorRow(std::uint8_t* row, std::uint32_t width, int channels) {
  for (std::uint32_t left = 0, right = width - 1; left < right; ++left, --right) {
    for (int c = 0; c < channels; ++c)
      std::swap(row[left * channels + c], row[right * channels + c]);
  }
}

// Orientation 2: each row mirrored as it passes.
class MirroredDecoder final : public ImageDecoder {
 public:
  explicit MirroredDecoder(std::unique_ptr<ImageDecoder> source) : source_(std::move(source)) {}
  const ImageHeader& header() const override { return source_->header(); }
  bool ReadRows(std::uint8_t* out, std::uint32_t count) override {
    if (!source_->ReadRows(out, count)) return false;
    const ImageHeader& h = header();
    const int channels = ChannelCount(h.format);
    for (std::uint32_t i = 0; i < count; ++i) {
      MirrorRow(out + std::size_t{i} * h.width * channels, h.width, channels);
    }
    return true;
  }

 private:
  std::unique_ptr<ImageDecoder> source_;
};

// The stored page: bytes in memory, or in an anonymous temporary file.
// Any failure of the file throws std::bad_alloc: the page did not fit in
// the room that stands in for memory, which says nothing about the image.
class PageStore {
 public:
  PageStore(FileSystem& fs, std::uint64_t size, bool in_memory) {
    if (in_memory) {
      memory_.resize(static_cast<std::size_t>(size));
    } else {
      file_ = fs.CreateAnonymousTemp();
      if (file_ == nullptr) throw std::bad_alloc();
    }
  }

  void Write(std::uint64_t offset, const std::uint8_t* data, std::size_t size) {
    if (file_ == nullptr) {
      std::memcpy(memory_.data() + offset, data, size);
    } else if (file_->Seek(static_cast<std::int64_t>(offset), SEEK_SET) < 0 ||
               !file_->Write(data, size)) {
      throw std::bad_alloc();
    }
  }

  void Read(std::uint64_t offset, std::uint8_t* out, std::size_t size) {
    if (file_ == nullptr) {
      std::memcpy(out, memory_.data() + offset, size);
    } else if (!ReadAt(*file_, offset, out, size)) {
      throw std::bad_alloc();
    }
  }

 private:
  std::vector<std::uint8_t> memory_;
  std::unique_ptr<File> file_;
};

// Orientations 3 to 8. The stored page is read once, on the first call,
// into a PageStore laid out in bands: each band of turned rows comes from
// one stretch of the store. For a flip (3, 4) a band of turned rows is a
// band of stored rows, and the store is the page as it stands. For a
// rotation (5 to 8) a turned row is a stored column: the store holds the
// page cut into strips of columns, one after another, each strip row by
// row, and a band is turned in memory as it is loaded.
class TurnedDecoder final : public ImageDecoder {
 public:
  TurnedDecoder(std::unique_ptr<ImageDecoder> source, int orientation, FileSystem& fs,
                std::size_t memory)
      : source_(std::move(source)),
        fs_(fs),
        orientation_(orientation),
        header_(source_->header()),
        channels_(ChannelCount(header_.format)),
        in_width_(header_.width),
        in_height_(header_.height),
        memory_(memory) {
    if (rotated()) {
      std::swap(header_.width, header_.height);
      std::swap(header_.x_dpi, header_.y_dpi);
    }
    band_rows_ = RowsWithin(memory_ / 2, OutRowBytes(), header_.height);
  }

  const ImageHeader& header() const override { return header_; }

  bool ReadRows(std::uint8_t* out, std::uint32_t count) override {
    if (failed_ || count > header_.height - row_) return false;
    // Failed until the rows are out: a store that throws partway must not
    // serve rows on a later call.
    failed_ = true;
    if (!store_ && !StorePage()) return false;
    for (std::uint32_t i = 0; i < count; ++i, ++row_) {
      const std::uint32_t band = row_ / band_rows_;
      if (band != loaded_band_) LoadBand(band);
      std::memcpy(out + i * OutRowBytes(),
                  band_.data() + (row_ - band * band_rows_) * OutRowBytes(), OutRowBytes());
    }
    failed_ = false;
    return true;
  }

 private:
  bool rotated() const { return orientation_ >= 5; }
  std::size_t InRowBytes() const { return std::size_t{in_width_} * channels_; }
  std::size_t OutRowBytes() const { return std::size_t{header_.width} * channels_; }

  // How many rows of `row_bytes` fit in `bytes`: at least one, at most `rows`.
  static std::uint32_t RowsWithin(std::size_t bytes, std::size_t row_bytes, std::uint32_t rows) {
    return static_cast<std::uint32_t>(std::clamp<std::size_t>(bytes / row_bytes, 1, rows));
  }

  // The stored columns of strip `strip` (rotations): [*first, *first + *width).
  // Strip k holds the columns of the turned rows of band k, so for 7 and 8,
  // whose first turned row is the last column, strips start at the right.
  void StripColumns(std::uint32_t strip, std::uint32_t* first, std::uint32_t* width) const {
    const std::uint32_t near = strip * band_rows_;
    *width = std::min(band_rows_, in_width_ - near);
    *first = orientation_ <= 6 ? near : in_width_ - near - *width;
  }
  std::uint64_t StripOffset(std::uint32_t strip) const {
    return std::uint64_t{strip} * band_rows_ * in_height_ * channels_;
  }

  // Reads the source page into the store; false when the source fails.
  bool StorePage() {
    const std::uint64_t page_bytes = std::uint64_t{in_height_} * InRowBytes();
    store_.emplace(fs_, page_bytes, page_bytes <= memory_ / 4);
    const std::uint32_t chunk_rows = RowsWithin(memory_ / 4, InRowBytes(), in_height_);
    std::vector<std::uint8_t> chunk(chunk_rows * InRowBytes());
    std::vector<std::uint8_t> strip;
    const std::uint32_t strips = rotated() ? (in_width_ + band_rows_ - 1) / band_rows_ : 1;
    for (std::uint32_t y = 0; y < in_height_; y += chunk_rows) {
      const std::uint32_t rows = std::min(chunk_rows, in_height_ - y);
      if (!source_->ReadRows(chunk.data(), rows)) return false;
      if (!rotated()) {
        store_->Write(y * InRowBytes(), chunk.data(), rows * InRowBytes());
        continue;
      }
      for (std::uint32_t k = 0; k < strips; ++k) {
        std::uint32_t first = 0;
        std::uint32_t width = 0;
        StripColumns(k, &first, &width);
        const std::size_t strip_row = std::size_t{width} * channels_;
        strip.resize(rows * strip_row);
        for (std::uint32_t r = 0; r < rows; ++r) {
          std::memcpy(strip.data() + r * strip_row,
                      chunk.data() + r * InRowBytes() + std::size_t{first} * channels_, strip_row);
        }
        store_->Write(StripOffset(k) + std::uint64_t{y} * strip_row, strip.data(), strip.size());
      }
    }
    return true;
  }

  // Fills band_ with the turned rows of band `band`.
  void LoadBand(std::uint32_t band) {
    const std::uint32_t first_row = band * band_rows_;
    const std::uint32_t rows = std::min(band_rows_, header_.height - first_row);
    band_.resize(std::size_t{band_rows_} * OutRowBytes());
    if (rotated()) {
      LoadRotatedBand(band);
    } else {
      // Turned rows [first_row, first_row + rows) are the stored rows from
      // the bottom up; they are read in one piece, then put in order.
      const std::uint32_t lowest = in_height_ - first_row - rows;
      store_->Read(std::uint64_t{lowest} * InRowBytes(), band_.data(), rows * InRowBytes());
      for (std::uint32_t top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(band_.data() + top * OutRowBytes(),
                         band_.data() + (top + 1) * OutRowBytes(),
                         band_.data() + bottom * OutRowBytes());
      }
      if (orientation_ == 3) {
        for (std::uint32_t r = 0; r < rows; ++r) {
          MirrorRow(band_.data() + r * OutRowBytes(), in_width_, channels_);
        }
      }
    }
    loaded_band_ = band;
  }

  // A band of a rotation: its strip is read a piece of stored rows at a
  // time, and each stored pixel put where the turn takes it.
  void LoadRotatedBand(std::uint32_t band) {
    std::uint32_t first = 0;
    std::uint32_t width = 0;
    StripColumns(band, &first, &width);
    const std::size_t strip_row = std::size_t{width} * channels_;
    const std::uint32_t piece_rows = RowsWithin(memory_ / 8, strip_row, in_height_);
    std::vector<std::uint8_t> piece(piece_rows * strip_row);
    // Orientations 5 and 6 take the strip's columns left to right, 7 and 8
    // right to left; 5 and 8 take the stored rows top down, 6 and 7 bottom up.
    const bool columns_reversed = orientation_ >= 7;
    const bool rows_reversed = orientation_ == 6 || orientation_ == 7;
    constexpr std::uint32_t kBlock = 32;  // columns turned together, for the cache's sake
    for (std::uint32_t y = 0; y < in_height_; y += piece_rows) {
      const std::uint32_t rows = std::min(piece_rows, in_height_ - y);
      store_->Read(StripOffset(band) + std::uint64_t{y} * strip_row, piece.data(),
                   rows * strip_row);
      for (std::uint32_t block = 0; block < width; block += kBlock) {
        const std::uint32_t block_end = std::min(width, block + kBlock);
        for (std::uint32_t r = 0; r < rows; ++r) {
          const std::uint32_t stored_row = y + r;
          const std::uint32_t x = rows_reversed ? in_height_ - 1 - stored_row : stored_row;
          const std::uint8_t* pixel = piece.data() + r * strip_row;
          for (std::uint32_t c = block; c < block_end; ++c) {
            const std::uint32_t turned_row = columns_reversed ? width - 1 - c : c;
            std::memcpy(band_.data() + turned_row * OutRowBytes() + std::size_t{x} * channels_,
                        pixel + std::size_t{c} * channels_, channels_);
          }
        }
      }
    }
  }

  std::unique_ptr<ImageDecoder> source_;
  FileSystem& fs_;
  int orientation_;
  ImageHeader header_;
  int channels_;
  std::uint32_t in_width_;
  std::uint32_t in_height_;
  std::size_t memory_;
  std::uint32_t band_rows_ = 1;  // turned rows per band
  std::optional<PageStore> store_;
  std::vector<std::uint8_t> band_;
  std::uint32_t loaded_band_ = UINT32_MAX;
  std::uint32_t row_ = 0;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<ImageDecoder> OrientDecoder(std::unique_ptr<ImageDecoder> source, int orientation,
                                            FileSystem& fs, std::size_t memory) {
  if (orientation == 2) return std::make_unique<MirroredDecoder>(std::move(source));
  if (orientation < 3 || orientation > 8) return source;
  return std::make_unique<TurnedDecoder>(std::move(source), orientation, fs, memory);
}

}  // namespace shifrodel
