// The public test images: every good file converts, save the variants that
// the layer does not read, which fail as such, and every file of a bad
// folder fails cleanly as a damaged one.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "imaging/convert/convert.h"
#include "imaging/corpus_files.h"
#include "imaging/image_fixtures.h"
#include "imaging/memory_file.h"
#include "imaging/tiff/tiff_decoder.h"
#include "platform/file_system.h"
#include "text/cp1251_codec.h"
#include "text/cp1251_literal.h"

namespace shifrodel {
namespace {

namespace fs = std::filesystem;

// Files that fail by design: the kind of image that the layer does not
// convert, or "damaged" for data that the decoder finds damaged.
std::map<std::string, std::string> Refused() {
  return {
      {"testfax3_bug54_1dnoEOL.tif", "damaged"},  // 1-D fax strips without EOL codes:
                                                  // libtiff 4.5 stops
      {"jpeg_lossless_sel1.jpg", "JPEG без потерь"_cp1251},
      {"monkey12.jpg", "JPEG с точностью 12 бит"_cp1251},
      {"mjpeg.jpg", "damaged"},  // extraneous bytes before RST1
      // Of the bad files: its damage lies in lossless data that libjpeg
      // does not read.
      {"invalid-prediction-shift.jpg", "JPEG без потерь"_cp1251},
  };
}

std::optional<fs::path> CorpusFolder(const char* name) {
  const char* root = std::getenv("SHIFRODEL_CORPUS");
  if (root == nullptr || !fs::is_directory(fs::path(root) / name)) return std::nullopt;
  return fs::path(root) / name;
}

// The conversion of the file at a UTF-8 path; nullopt when it cannot be read.
std::optional<Conversion> Convert(const fs::path& path, SourceFormat format) {
  std::string cp1251;
  if (!Utf8ToCp1251(path.string(), &cp1251)) return std::nullopt;
  const std::optional<std::string> bytes = NativeFileSystem().ReadWholeFile(cp1251);
  if (!bytes) return std::nullopt;
  MemoryFile file(*bytes);
  return ConvertToJpeg(file, format, 80, NativeFileSystem(), nullptr);
}

std::optional<std::string> ConvertFile(const fs::path& path, SourceFormat format) {
  const std::optional<Conversion> conversion = Convert(path, format);
  if (!conversion || !conversion->ok()) return std::nullopt;
  return conversion->jpeg.ReadAll();
}

// A TIFF file whose compression this build's libtiff has no codec for: the
// Windows build's carries JPEG and deflate, not LZMA or WebP.
bool CodecMissing(const fs::path& path, SourceFormat format) {
  if (format != SourceFormat::kTiff) return false;
  const TIFFErrorHandler errors = TIFFSetErrorHandler(nullptr);
  const TIFFErrorHandler warnings = TIFFSetWarningHandler(nullptr);
  std::uint16_t compression = COMPRESSION_NONE;
  if (TIFF* tiff = TIFFOpen(path.string().c_str(), "r")) {
    TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFClose(tiff);
  }
  TIFFSetErrorHandler(errors);
  TIFFSetWarningHandler(warnings);
  return TIFFIsCODECConfigured(compression) == 0;
}

// "damaged", or what kind of image the layer does not convert; empty for
// a file that converts.
std::string Refusal(const fs::path& path, SourceFormat format) {
  const std::optional<Conversion> conversion = Convert(path, format);
  if (conversion && conversion->ok()) return {};
  if (conversion && conversion->failure == ConversionFailure::kUnsupported) {
    return conversion->reason;
  }
  return "damaged";
}

void CheckFolder(const char* name, SourceFormat format) {
  const auto folder = CorpusFolder(name);
  if (!folder) GTEST_SKIP() << "no corpus folder " << name;
  const std::map<std::string, std::string> refused = Refused();
  int good = 0;
  for (const auto& entry : fs::directory_iterator(*folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string file = entry.path().filename().string();
    if (CodecMissing(entry.path(), format)) {
      EXPECT_FALSE(ConvertFile(entry.path(), format).has_value()) << file;
      continue;
    }
    if (const auto it = refused.find(file); it != refused.end()) {
      EXPECT_EQ(Refusal(entry.path(), format), it->second) << file;
      continue;
    }
    const std::optional<std::string> jpeg = ConvertFile(entry.path(), format);
    ASSERT_TRUE(jpeg.has_value()) << file;
    EXPECT_NE(testing::ReadJpegFrame(*jpeg).sof_marker, 0) << file;
    ++good;
  }
  EXPECT_GT(good, 0);
  const fs::path bad = *folder / "bad";
  if (!fs::is_directory(bad)) return;
  for (const auto& entry : fs::directory_iterator(bad)) {
    if (!entry.is_regular_file()) continue;
    const std::string file = entry.path().filename().string();
    const auto it = refused.find(file);
    EXPECT_EQ(Refusal(entry.path(), format), it != refused.end() ? it->second : "damaged") << file;
  }
}

TEST(CorpusTest, TiffFiles) { CheckFolder("tiff", SourceFormat::kTiff); }

TEST(CorpusTest, JpegFiles) { CheckFolder("jpeg", SourceFormat::kJpeg); }

// The same page stored in every orientation looks the same once written.
TEST(CorpusTest, TiffOrientationsLookAlike) {
  const auto folder = CorpusFolder("tiff");
  if (!folder || !fs::exists(*folder / "g4_orientation_1.tif")) GTEST_SKIP() << "no corpus";
  const auto reference =
      testing::DecodeJpeg(*ConvertFile(*folder / "g4_orientation_1.tif", SourceFormat::kTiff));
  for (int orientation : {2, 4, 5, 7, 8}) {
    const fs::path path = *folder / ("g4_orientation_" + std::to_string(orientation) + ".tif");
    if (!fs::exists(path)) continue;
    const auto image = testing::DecodeJpeg(*ConvertFile(path, SourceFormat::kTiff));
    ASSERT_EQ(image.width, reference.width) << orientation;
    ASSERT_EQ(image.height, reference.height) << orientation;
    double difference = 0;
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
      difference += std::abs(image.pixels[i] - reference.pixels[i]);
    }
    EXPECT_LT(difference / image.pixels.size(), 4.0) << orientation;
  }
}

// The samples of the first image as libtiff reads them, one row after the
// other, each of type T.
template <typename T>
std::vector<T> RawSamples(const fs::path& path) {
  TIFF* tiff = TIFFOpen(path.string().c_str(), "r");
  if (tiff == nullptr) return {};
  std::uint32_t width = 0, height = 0;
  std::uint16_t samples = 1;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  std::vector<T> values(std::size_t{width} * height * samples);
  for (std::uint32_t y = 0; y < height; ++y) {
    TIFFReadScanline(tiff, values.data() + std::size_t{y} * width * samples, y, 0);
  }
  TIFFClose(tiff);
  return values;
}

std::string DecodeTiff(const fs::path& path) {
  const auto image = testing::DecodeFile(
      [](File& file) { return OpenTiffDecoder(file, NativeFileSystem()); }, path.string());
  return image ? image->pixels : std::string();
}

// Every grey value three times, as the decoder gives grey.
std::string GreyAsRgb(const std::vector<int>& grey) {
  std::string rgb;
  for (const int g : grey) rgb.append(3, static_cast<char>(g));
  return rgb;
}

// Pages of deep or floating-point samples come out as their own samples
// say: the 12-bit page as its copy in 16-bit samples holding the same
// values, the 32-bit RGB page as the 8-bit page it was made from, and
// floating-point grey over 0 to 1.
TEST(CorpusTest, DeepAndFloatingPointTiffsShowTheirSamples) {
  const auto folder = CorpusFolder("tiff");
  if (!folder || !fs::exists(*folder / "12bit.cropped.tif")) GTEST_SKIP() << "no corpus";

  std::vector<int> twelve;
  for (const std::uint16_t v : RawSamples<std::uint16_t>(*folder / "12in16bit.tif")) {
    twelve.push_back((v * 255 + 2047) / 4095);
  }
  ASSERT_EQ(twelve.size(), 100u * 100u);
  EXPECT_EQ(DecodeTiff(*folder / "12bit.cropped.tif"), GreyAsRgb(twelve));

  const std::string hopper = DecodeTiff(*folder / "hopper.tif");
  ASSERT_FALSE(hopper.empty());
  EXPECT_EQ(DecodeTiff(*folder / "hopper_unknown_pixel_mode.tif"), hopper);

  std::vector<int> unit;
  for (const float v : RawSamples<float>(*folder / "10ct_32bit_128.tiff")) {
    unit.push_back(v <= 0 ? 0 : v >= 1 ? 255 : static_cast<int>(v * 255 + 0.5));
  }
  ASSERT_EQ(unit.size(), 128u * 128u);
  EXPECT_EQ(DecodeTiff(*folder / "10ct_32bit_128.tiff"), GreyAsRgb(unit));
}

}  // namespace
}  // namespace shifrodel
