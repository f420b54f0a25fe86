// Flipped and rotated pages: every orientation gives the same pixels whether
// the page is kept whole in memory or stored in a temporary file and turned
// a band at a time, and a store that cannot be made is no fault of the image.
#include "imaging/oriented_decoder.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "support/faulty_file_system.h"

namespace shifrodel {
namespace {

using testing::FaultyFileSystem;
using testing::FsOp;

std::uint8_t Sample(std::uint32_t x, std::uint32_t y, int c) {
  return static_cast<std::uint8_t>(x * 31 + y * 17 + c * 101 + (x * y) % 7);
}

// A stored page of distinct-looking samples; it fails from `failing_row` on.
class PatternSource final : public ImageDecoder {
 public:
  PatternSource(std::uint32_t width, std::uint32_t height, PixelFormat format,
                std::uint32_t failing_row = UINT32_MAX)
      : failing_row_(failing_row) {
    header_.width = width;
    header_.height = height;
    header_.format = format;
    header_.x_dpi = 100;
    header_.y_dpi = 200;
  }
  const ImageHeader& header() const override { return header_; }
  bool ReadRows(std::uint8_t* out, std::uint32_t count) override {
    const int channels = ChannelCount(header_.format);
    for (std::uint32_t i = 0; i < count; ++i, ++row_) {
      if (row_ >= header_.height || row_ >= failing_row_) return false;
      for (std::uint32_t x = 0; x < header_.width; ++x) {
        for (int c = 0; c < channels; ++c) *out++ = Sample(x, row_, c);
      }
    }
    return true;
  }

 private:
  ImageHeader header_;
  std::uint32_t failing_row_;
  std::uint32_t row_ = 0;
};

// Where pixel (x, y) of the page as shown comes from in the stored page of
// `width` x `height`, as the Orientation tag defines it.
void StoredPixel(int orientation, std::uint32_t width, std::uint32_t height, std::uint32_t x,
                 std::uint32_t y, std::uint32_t* stored_x, std::uint32_t* stored_y) {
  switch (orientation) {
    case 2:
      *stored_x = width - 1 - x, *stored_y = y;
      break;
    case 3:
      *stored_x = width - 1 - x, *stored_y = height - 1 - y;
      break;
    case 4:
      *stored_x = x, *stored_y = height - 1 - y;
      break;
    case 5:
      *stored_x = y, *stored_y = x;
      break;
    case 6:
      *stored_x = y, *stored_y = height - 1 - x;
      break;
    case 7:
      *stored_x = width - 1 - y, *stored_y = height - 1 - x;
      break;
    case 8:
      *stored_x = width - 1 - y, *stored_y = x;
      break;
    default:
      *stored_x = x, *stored_y = y;
      break;
  }
}

TEST(OrientedDecoderTest, EveryOrientationGivesTheSamePixelsWhateverTheMemory) {
  constexpr std::uint32_t kWidth = 37;
  constexpr std::uint32_t kHeight = 23;
  const struct {
    const char* name;
    std::size_t memory;
  } kMemories[] = {
      {"whole page in memory", 1 << 20},
      {"two bands", 4000},
      {"a band per row or few", 300},
  };
  for (const PixelFormat format : {PixelFormat::kRgb8, PixelFormat::kGrey8}) {
    const int channels = ChannelCount(format);
    for (const auto& m : kMemories) {
      for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(std::string(m.name) + ", orientation " + std::to_string(orientation) +
                     ", channels " + std::to_string(channels));
        FaultyFileSystem fs;
        const std::unique_ptr<ImageDecoder> decoder = OrientDecoder(
            std::make_unique<PatternSource>(kWidth, kHeight, format), orientation, fs, m.memory);
        const ImageHeader& header = decoder->header();
        const bool turned = orientation >= 5;
        ASSERT_EQ(header.width, turned ? kHeight : kWidth);
        ASSERT_EQ(header.height, turned ? kWidth : kHeight);
        EXPECT_EQ(header.x_dpi, turned ? 200 : 100);
        // Rows asked for in uneven batches, so that batches cross bands.
        std::vector<std::uint8_t> rows(std::size_t{header.width} * channels * 3);
        for (std::uint32_t y = 0, batch = 1; y < header.height; y += batch, batch = batch % 3 + 1) {
          batch = std::min(batch, header.height - y);
          ASSERT_TRUE(decoder->ReadRows(rows.data(), batch));
          const std::uint8_t* p = rows.data();
          for (std::uint32_t r = y; r < y + batch; ++r) {
            for (std::uint32_t x = 0; x < header.width; ++x) {
              std::uint32_t sx = 0, sy = 0;
              StoredPixel(orientation, kWidth, kHeight, x, r, &sx, &sy);
              for (int c = 0; c < channels; ++c, ++p) {
                ASSERT_EQ(*p, Sample(sx, sy, c)) << "x " << x << " y " << r << " c " << c;
              }
            }
          }
        }
        EXPECT_FALSE(decoder->ReadRows(rows.data(), 1));
        // A page larger than a quarter of the memory waits in a file.
        const bool in_file = kWidth * kHeight * channels > m.memory / 4;
        EXPECT_EQ(fs.Calls(FsOp::kCreateAnonymousTemp), in_file && orientation >= 3 ? 1 : 0);
      }
    }
  }
}

TEST(OrientedDecoderTest, AStoredPageThatFailsPartwayFailsForGood) {
  FaultyFileSystem fs;
  const std::unique_ptr<ImageDecoder> decoder =
      OrientDecoder(std::make_unique<PatternSource>(40, 30, PixelFormat::kRgb8, 20), 6, fs, 2000);
  std::vector<std::uint8_t> row(30 * 3);
  EXPECT_FALSE(decoder->ReadRows(row.data(), 1));
  EXPECT_FALSE(decoder->ReadRows(row.data(), 1));
}

// A temporary file that cannot be made or filled says nothing about the
// image: the conversion reports memory running out, never a damaged file;
// and a page stored only in part never serves a row afterwards.
TEST(OrientedDecoderTest, ATemporaryFileThatCannotBeMadeOrFilledIsMemoryRunningOut) {
  const struct {
    const char* name;
    void (*fault)(FaultyFileSystem&);
  } kFaults[] = {
      {"cannot be created", [](FaultyFileSystem& fs) { fs.FailWhere(FsOp::kCreateAnonymousTemp); }},
      {"fills up",
       [](FaultyFileSystem& fs) {
         fs.FailWritesAfter(1000, [](std::string_view path) { return path.empty(); });
       }},
  };
  for (const auto& f : kFaults) {
    SCOPED_TRACE(f.name);
    FaultyFileSystem fs;
    f.fault(fs);
    const std::unique_ptr<ImageDecoder> decoder =
        OrientDecoder(std::make_unique<PatternSource>(40, 30, PixelFormat::kRgb8), 8, fs, 2000);
    std::vector<std::uint8_t> row(30 * 3);
    EXPECT_THROW(decoder->ReadRows(row.data(), 1), std::bad_alloc);
    EXPECT_FALSE(decoder->ReadRows(row.data(), 1));
  }
}

}  // namespace
}  // namespace shifrodel
