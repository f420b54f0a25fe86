// Damaged, truncated and mislabelled sources fail cleanly: no crash, no
// huge allocation, no reading past the data; and sound images of a kind the
// layer does not convert fail as such, with the kind named, never as
// damaged ones.
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <tiffio.h>

#include <cstring>
#include <new>

#include "imaging/bmp_builder.h"
#include "imaging/convert/convert.h"
#include "imaging/image_fixtures.h"
#include "imaging/jpeg/jpeg_encoder.h"
#include "imaging/memory_file.h"
#include "support/faulty_file_system.h"
#include "text/cp1251_literal.h"

namespace shifrodel {
namespace {

bool Converts(const std::string& bytes, SourceFormat format) {
  MemoryFile file(bytes);
  return ConvertToJpeg(file, format, 80, NativeFileSystem(), nullptr).ok();
}

// "converted", "damaged", or what kind of image the layer does not convert.
std::string Outcome(const std::string& bytes, SourceFormat format) {
  MemoryFile file(bytes);
  const Conversion conversion = ConvertToJpeg(file, format, 80, NativeFileSystem(), nullptr);
  if (conversion.ok()) return "converted";
  EXPECT_NE(conversion.failure, ConversionFailure::kOutOfMemory);
  return conversion.failure == ConversionFailure::kUnsupported ? conversion.reason : "damaged";
}

void Put16(std::string& s, std::size_t at, std::uint16_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}
void Put32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

// A little-endian TIFF file written by hand: its directory right after the
// header, one strip of `data` after the directory, and the header values
// given, so that they can contradict the data.
std::string HandMadeTiff(std::uint32_t width, std::uint32_t height, std::uint16_t compression,
                         std::uint16_t photometric, std::uint16_t bits, std::uint16_t samples,
                         std::uint32_t strip_bytes, const std::string& data) {
  const struct {
    std::uint16_t tag, type;
    std::uint32_t value;
  } entries[] = {
      {TIFFTAG_IMAGEWIDTH, TIFF_LONG, width},
      {TIFFTAG_IMAGELENGTH, TIFF_LONG, height},
      {TIFFTAG_BITSPERSAMPLE, TIFF_SHORT, bits},
      {TIFFTAG_COMPRESSION, TIFF_SHORT, compression},
      {TIFFTAG_PHOTOMETRIC, TIFF_SHORT, photometric},
      {TIFFTAG_STRIPOFFSETS, TIFF_LONG, 0},
      {TIFFTAG_SAMPLESPERPIXEL, TIFF_SHORT, samples},
      {TIFFTAG_ROWSPERSTRIP, TIFF_LONG, height},
      {TIFFTAG_STRIPBYTECOUNTS, TIFF_LONG, strip_bytes},
  };
  const std::size_t count = std::size(entries);
  const std::size_t data_at = 8 + 2 + count * 12 + 4;
  std::string tiff(data_at, '\0');
  std::memcpy(tiff.data(), "II*\0", 4);
  Put32(tiff, 4, 8);
  Put16(tiff, 8, static_cast<std::uint16_t>(count));
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = 10 + i * 12;
    Put16(tiff, at, entries[i].tag);
    Put16(tiff, at + 2, entries[i].type);
    Put32(tiff, at + 4, 1);
    const std::uint32_t value = entries[i].tag == TIFFTAG_STRIPOFFSETS
                                    ? static_cast<std::uint32_t>(data_at)
                                    : entries[i].value;
    if (entries[i].type == TIFF_SHORT) {
      Put16(tiff, at + 8, static_cast<std::uint16_t>(value));
    } else {
      Put32(tiff, at + 8, value);
    }
  }
  return tiff + data;
}

std::string NoisyJpeg(bool progressive) {
  testing::JpegSpec spec;
  spec.width = 64;
  spec.height = 64;
  spec.progressive = progressive;
  spec.sample = [](std::uint32_t x, std::uint32_t y, int c) {
    return static_cast<std::uint8_t>((x * 37 + y * 101 + c * 53) * 2654435761u >> 24);
  };
  return testing::MakeJpeg(spec);
}

// The same file claiming `width` x `height` pixels in its frame header.
std::string WithFrameSize(std::string jpeg, std::uint16_t width, std::uint16_t height) {
  for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
    const auto marker = static_cast<std::uint8_t>(jpeg[i + 1]);
    if (static_cast<std::uint8_t>(jpeg[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
      jpeg[i + 5] = static_cast<char>(height >> 8);
      jpeg[i + 6] = static_cast<char>(height & 0xFF);
      jpeg[i + 7] = static_cast<char>(width >> 8);
      jpeg[i + 8] = static_cast<char>(width & 0xFF);
      break;
    }
  }
  return jpeg;
}

TEST(ConversionFailureTest, TheHandMadeTiffIsSoundWhenItsDataFit) {
  // 4 x 2 RGB, so that the failures below are the damage's doing.
  EXPECT_TRUE(Converts(
      HandMadeTiff(4, 2, COMPRESSION_NONE, PHOTOMETRIC_RGB, 8, 3, 24, std::string(24, '\x80')),
      SourceFormat::kTiff));
}

TEST(ConversionFailureTest, DamagedOrMislabelledSourcesFail) {
  testing::TiffSpec spec;
  spec.width = spec.height = 64;
  spec.sample = [](std::uint32_t x, std::uint32_t y, int) { return (x ^ y) & 0xFF; };
  const std::string tiff = testing::MakeTiff(spec);
  const std::string jpeg = NoisyJpeg(false);
  const std::string strip(3000, '\x55');
  const struct {
    const char* name;
    std::string bytes;
    SourceFormat format;
  } kCases[] = {
      {"empty tiff", "", SourceFormat::kTiff},
      {"empty jpeg", "", SourceFormat::kJpeg},
      {"jpeg content named tiff", jpeg, SourceFormat::kTiff},
      {"tiff content named jpeg", tiff, SourceFormat::kJpeg},
      {"tiff without its directory", tiff.substr(0, tiff.size() / 2), SourceFormat::kTiff},
      {"tiff strip cut short",
       HandMadeTiff(40, 40, COMPRESSION_NONE, PHOTOMETRIC_RGB, 8, 3, 4800, strip),
       SourceFormat::kTiff},
      {"tiff claiming 60000 x 60000 pixels",
       HandMadeTiff(60000, 60000, COMPRESSION_NONE, PHOTOMETRIC_RGB, 8, 3, 3000, strip),
       SourceFormat::kTiff},
      {"g4 tiff claiming 60000 x 60000 pixels",
       HandMadeTiff(60000, 60000, COMPRESSION_CCITTFAX4, PHOTOMETRIC_MINISWHITE, 1, 1, 3000,
                    std::string(3000, '\0')),
       SourceFormat::kTiff},
      {"tiff wider than a jpeg can be",
       HandMadeTiff(70000, 1, COMPRESSION_NONE, PHOTOMETRIC_MINISBLACK, 8, 1, 3000, strip),
       SourceFormat::kTiff},
      {"tiff of 65535 samples per pixel",
       HandMadeTiff(100, 100, COMPRESSION_NONE, PHOTOMETRIC_MINISBLACK, 8, 65535, 3000, strip),
       SourceFormat::kTiff},
      {"jpeg cut short", jpeg.substr(0, jpeg.size() * 3 / 5), SourceFormat::kJpeg},
      {"progressive jpeg cut short", NoisyJpeg(true).substr(0, 900), SourceFormat::kJpeg},
      {"jpeg claiming 65000 x 65000 pixels", WithFrameSize(jpeg, 65000, 65000),
       SourceFormat::kJpeg},
      {"progressive jpeg claiming 65000 x 65000 pixels",
       WithFrameSize(NoisyJpeg(true), 65000, 65000), SourceFormat::kJpeg},
      {"jpeg of 0 rows", WithFrameSize(jpeg, 64, 0), SourceFormat::kJpeg},
  };
  for (const auto& c : kCases) EXPECT_EQ(Outcome(c.bytes, c.format), "damaged") << c.name;
}

// A grey TIFF file of `width` x `height` pixels, deflated, so that a large
// one stays small.
std::string LargeTiff(std::uint32_t width, std::uint32_t height) {
  testing::TiffSpec spec;
  spec.width = width;
  spec.height = height;
  spec.photometric = PHOTOMETRIC_MINISBLACK;
  spec.samples = 1;
  spec.compression = COMPRESSION_ADOBE_DEFLATE;
  spec.rows_per_strip = 16;
  spec.sample = [](std::uint32_t x, std::uint32_t, int) { return x / 1000; };
  return testing::MakeTiff(spec);
}

std::string Bmp70000PixelsWide() {
  testing::BmpSpec spec;
  spec.width = 70000;
  spec.rows = {std::string(70000 * 3, '\x40')};
  return testing::BuildBmp(spec);
}

// The variants are named in the header: the file is not decoded at all, so
// even data that would not decode cannot make it a damaged one. (The JPEG
// files with another precision or process are ordinary ones whose frame
// header says so: libjpeg refuses them there.)
TEST(ConversionFailureTest, SoundImagesOfKindsNotConvertedAreNamedNotCalledDamaged) {
  const std::string jpeg = NoisyJpeg(false);
  testing::TiffSpec deep;
  deep.photometric = PHOTOMETRIC_MINISBLACK;
  deep.samples = 1;
  deep.bits = 24;
  deep.sample = [](std::uint32_t x, std::uint32_t y, int) { return x * y * 4096; };
  testing::TiffSpec complex = deep;
  complex.bits = 64;
  complex.sample_format = SAMPLEFORMAT_COMPLEXIEEEFP;
  complex.value = [](std::uint32_t, std::uint32_t, int) { return 0.0; };
  testing::TiffSpec float_cmyk = complex;
  float_cmyk.photometric = PHOTOMETRIC_SEPARATED;
  float_cmyk.samples = 4;
  float_cmyk.bits = 32;
  float_cmyk.sample_format = SAMPLEFORMAT_IEEEFP;
  const struct {
    const char* name;
    std::string bytes;
    SourceFormat format;
    std::string outcome;
  } kCases[] = {
      {"tiff 70000 pixels wide", LargeTiff(70000, 200), SourceFormat::kTiff,
       "изображение 70000 x 200 точек: в JPEG не больше 65500 по стороне"_cp1251},
      {"tiff 70000 pixels high", LargeTiff(200, 70000), SourceFormat::kTiff,
       "изображение 200 x 70000 точек: в JPEG не больше 65500 по стороне"_cp1251},
      {"tiff 70000 pixels wide whose data would not decode",
       HandMadeTiff(70000, 200, COMPRESSION_ADOBE_DEFLATE, PHOTOMETRIC_MINISBLACK, 8, 1, 3000,
                    std::string(3000, '\x55')),
       SourceFormat::kTiff,
       "изображение 70000 x 200 точек: в JPEG не больше 65500 по стороне"_cp1251},
      {"bmp 70000 pixels wide", Bmp70000PixelsWide(), SourceFormat::kBmp,
       "изображение 70000 x 1 точек: в JPEG не больше 65500 по стороне"_cp1251},
      {"tiff of 24-bit samples", testing::MakeTiff(deep), SourceFormat::kTiff,
       "TIFF такого вида не читается: оттенки серого, 1 x 24 бит, целые"_cp1251},
      {"tiff of complex samples", testing::MakeTiff(complex), SourceFormat::kTiff,
       "TIFF такого вида не читается: оттенки серого, 1 x 64 бит, комплексные"_cp1251},
      {"tiff of floating-point cmyk", testing::MakeTiff(float_cmyk), SourceFormat::kTiff,
       "TIFF такого вида не читается: цвета печати, 4 x 32 бит, с плавающей точкой"_cp1251},
      {"12-bit jpeg", testing::WithJpegFrame(jpeg, 0xC1, 12), SourceFormat::kJpeg,
       "JPEG с точностью 12 бит"_cp1251},
      {"lossless jpeg", testing::WithJpegFrame(jpeg, 0xC3, 8), SourceFormat::kJpeg,
       "JPEG без потерь"_cp1251},
      {"hierarchical jpeg", testing::WithJpegFrame(jpeg, 0xC5, 8), SourceFormat::kJpeg,
       "иерархический JPEG"_cp1251},
      {"jpeg 65535 pixels wide", WithFrameSize(jpeg, 65535, 16), SourceFormat::kJpeg,
       "изображение 65535 x 16 точек: в JPEG не больше 65500 по стороне"_cp1251},
      // Not one bit per block of what it claims: a damaged header.
      {"jpeg claiming 65535 x 65535 pixels", WithFrameSize(jpeg, 65535, 65535), SourceFormat::kJpeg,
       "damaged"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Outcome(c.bytes, c.format), c.outcome) << c.name;
}

// A source whose memory runs out partway down the page, as a turned image's
// does when it gathers the whole page at the first rows asked for.
class ExhaustedSource final : public ImageDecoder {
 public:
  ExhaustedSource() {
    header_.width = 64;
    header_.height = 64;
  }
  const ImageHeader& header() const override { return header_; }
  bool ReadRows(std::uint8_t* out, std::uint32_t count) override {
    if (++calls_ > 2) throw std::bad_alloc();
    std::memset(out, 0x80, std::size_t{count} * header_.width * 3);
    return true;
  }

 private:
  ImageHeader header_;
  int calls_ = 0;
};

// The exception reaches the caller and libjpeg's memory is released on the
// way (the leak checker of the sanitizer build holds the test to that).
TEST(ConversionFailureTest, MemoryRunningOutInTheSourceReleasesTheEncoder) {
  ExhaustedSource source;
  EXPECT_THROW(EncodeJpeg(source, JpegSettings{}, NativeFileSystem(), nullptr), std::bad_alloc);
}

// Noise, which no JPEG encoding shrinks much: a large file from a modest page.
class NoiseSource final : public ImageDecoder {
 public:
  NoiseSource(std::uint32_t width, std::uint32_t height) {
    header_.width = width;
    header_.height = height;
  }
  const ImageHeader& header() const override { return header_; }
  bool ReadRows(std::uint8_t* out, std::uint32_t count) override {
    for (std::size_t i = 0; i < std::size_t{count} * header_.width * 3; ++i) {
      state_ = state_ * 1664525u + 1013904223u;
      out[i] = static_cast<std::uint8_t>(state_ >> 24);
    }
    return true;
  }

 private:
  ImageHeader header_;
  std::uint32_t state_ = 1;
};

// A JPEG file larger than memory should hold goes to a temporary file; when
// none can be had, memory has run out: the image is not a bad one.
TEST(ConversionFailureTest, ALargeJpegFileWithoutATemporaryFileIsMemoryRunningOut) {
  JpegSettings settings;
  settings.quality = 100;
  testing::FaultyFileSystem fs;
  NoiseSource source(1600, 1600);
  const std::optional<EncodedJpeg> jpeg = EncodeJpeg(source, settings, fs, nullptr);
  ASSERT_TRUE(jpeg.has_value());
  ASSERT_GT(jpeg->size(), EncodedJpeg::kMemoryLimit);
  EXPECT_EQ(jpeg->memory_bytes(), 0u);
  EXPECT_EQ(fs.Calls(testing::FsOp::kCreateAnonymousTemp), 1);
  EXPECT_EQ(testing::DecodeJpeg(*jpeg->ReadAll()).height, 1600u);

  fs.FailWhere(testing::FsOp::kCreateAnonymousTemp);
  NoiseSource again(1600, 1600);
  EXPECT_THROW(EncodeJpeg(again, settings, fs, nullptr), std::bad_alloc);
}

}  // namespace
}  // namespace shifrodel
