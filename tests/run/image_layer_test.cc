// The layer over the real converter: loads by extension through the file
// system, saves atomically, and reports every failure through IoFailed.
#include "run/image_layer.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include "imaging/convert/file_jpeg_converter.h"
#include "imaging/image_fixtures.h"
#include "support/faulty_file_system.h"
#include "support/temp_dir.h"
#include "text/cp1251_codec.h"
#include "text/cp1251_literal.h"

namespace shifrodel {
namespace {

using testing::FaultyFileSystem;
using testing::FsOp;

class ImageLayerTest : public ::testing::Test {
 protected:
  ImageLayerTest() : converter_(fs_), layer_(fs_, converter_) {
    testing::TiffSpec spec;
    spec.sample = [](std::uint32_t x, std::uint32_t, int s) { return x * 10u + s; };
    tiff_ = dir_.WriteFile("scan.TIF", testing::MakeTiff(spec));
  }

  testing::TempDir dir_;
  FaultyFileSystem fs_;
  FileJpegConverter converter_;
  ImageLayer layer_;
  std::string tiff_;
};

TEST_F(ImageLayerTest, LoadsByExtensionAndSavesTheJpegFile) {
  EXPECT_EQ(layer_.JpegQuality(), 80);
  layer_.LoadImageFile(tiff_);
  ASSERT_FALSE(layer_.IoFailed());
  layer_.SaveJpegFile(dir_ / "out.jpg");
  ASSERT_FALSE(layer_.IoFailed());
  const testing::DecodedImage image = testing::DecodeJpeg(dir_.ReadFile("out.jpg"));
  EXPECT_EQ(image.width, 16u);
  EXPECT_EQ(image.components, 3);
}

TEST_F(ImageLayerTest, QualityStaysWithinOneToHundred) {
  layer_.SetJpegQuality(0);
  EXPECT_EQ(layer_.JpegQuality(), 1);
  layer_.SetJpegQuality(150);
  EXPECT_EQ(layer_.JpegQuality(), 100);
}

// A file that could not be opened is not a damaged one: the file step
// offers to delete only the latter.
TEST_F(ImageLayerTest, ASourceThatCannotBeOpenedIsAFailedLoadOfItsOwnKind) {
  layer_.LoadImageFile(dir_ / "missing.tif");
  EXPECT_TRUE(layer_.IoFailed());
  EXPECT_EQ(layer_.LoadFailure(), ConversionFailure::kCannotOpen);
  fs_.Fail(FsOp::kOpenRead, tiff_);
  layer_.LoadImageFile(tiff_);
  EXPECT_TRUE(layer_.IoFailed());
  EXPECT_EQ(layer_.LoadFailure(), ConversionFailure::kCannotOpen);
  fs_.Clear();
  layer_.LoadImageFile(tiff_);
  EXPECT_EQ(layer_.LoadFailure(), ConversionFailure::kNone);
}

TEST_F(ImageLayerTest, AnExtensionWithoutDecoderOrBadContentIsABadImage) {
  const std::string png = dir_.WriteFile("scan.png", dir_.ReadFile("scan.TIF"));
  layer_.LoadImageFile(png);
  EXPECT_TRUE(layer_.IoFailed());
  EXPECT_EQ(layer_.LoadFailure(), ConversionFailure::kBadImage);
  layer_.LoadImageFile(dir_.WriteFile("scan.bmp", dir_.ReadFile("scan.TIF")));
  EXPECT_EQ(layer_.LoadFailure(), ConversionFailure::kBadImage);
}

// A rotated page larger than memory should hold waits in a temporary file;
// when none can be had, the page is not called damaged.
TEST_F(ImageLayerTest, ATurnedPageWithoutATemporaryFileIsMemoryRunningOut) {
  testing::TiffSpec spec;
  spec.width = 1200;
  spec.height = 1200;  // 4.3 MB of pixels: more than a quarter of kTurnedPageMemory
  spec.orientation = 6;
  spec.sample = [](std::uint32_t x, std::uint32_t y, int s) { return (x + y + s) & 0xFF; };
  const std::string rotated = dir_.WriteFile("rotated.tif", testing::MakeTiff(spec));
  fs_.FailWhere(FsOp::kCreateAnonymousTemp);
  layer_.LoadImageFile(rotated);
  EXPECT_TRUE(layer_.IoFailed());
  EXPECT_EQ(layer_.LoadFailure(), ConversionFailure::kOutOfMemory);
  fs_.Clear();
  layer_.LoadImageFile(rotated);
  EXPECT_FALSE(layer_.IoFailed());
  EXPECT_EQ(fs_.Calls(FsOp::kCreateAnonymousTemp), 2);
}

// A page whose planes are stored apart, each in one strip, is read through
// libtiff's RGBA interface a strip at a time; when a strip is larger than
// memory allows, the page is not called damaged.
TEST_F(ImageLayerTest, APageStoredInBandsTooLargeForMemoryIsNotABadImage) {
  const std::string path = dir_ / "planar.tif";
  testing::TiffSpec planar;
  planar.width = 8200;  // a band of 8200 x 8200 RGBA pixels: 269 MB
  planar.height = 8200;
  planar.planar = PLANARCONFIG_SEPARATE;
  planar.compression = COMPRESSION_LZW;
  planar.rows_per_strip = 8200;
  planar.raw = "\x80";
  testing::WriteTiff(path, {planar});
  if (HasFatalFailure()) return;
  layer_.LoadImageFile(path);
  EXPECT_TRUE(layer_.IoFailed());
  EXPECT_EQ(layer_.LoadFailure(), ConversionFailure::kOutOfMemory);
}

// A sound image of a kind the layer does not convert is no damaged one:
// the file step must not offer it for deletion, and tells why.
TEST_F(ImageLayerTest, AnImageOfAKindNotConvertedIsAFailedLoadOfItsOwnKindWithItsReason) {
  testing::TiffSpec deep;
  deep.bits = 24;
  deep.sample = [](std::uint32_t x, std::uint32_t, int) { return x; };
  layer_.LoadImageFile(dir_.WriteFile("deep.tif", testing::MakeTiff(deep)));
  EXPECT_TRUE(layer_.IoFailed());
  EXPECT_EQ(layer_.LoadFailure(), ConversionFailure::kUnsupported);
  EXPECT_EQ(layer_.LoadFailureReason(),
            "TIFF такого вида не читается: RGB, 3 x 24 бит, целые"_cp1251);
  layer_.LoadImageFile(tiff_);
  EXPECT_TRUE(layer_.LoadFailureReason().empty());
}

// What the load read is the file as it was opened: its stamp, for the file
// step and the conversion ahead to tell whether the file is still that one.
TEST_F(ImageLayerTest, ALoadKnowsTheStampOfTheFileItRead) {
  for (const std::string& path : {tiff_, dir_.WriteFile("broken.tif", "not a TIFF")}) {
    const std::optional<FileStamp> stamp = fs_.GetFileStamp(path);
    ASSERT_TRUE(stamp.has_value());
    layer_.LoadImageFile(path);
    EXPECT_EQ(layer_.LoadStamp(), stamp) << path;
  }
  layer_.LoadImageFile(dir_ / "missing.tif");
  EXPECT_FALSE(layer_.LoadStamp().has_value());
}

TEST_F(ImageLayerTest, AfterAFailedLoadNothingIsSaved) {
  layer_.LoadImageFile(tiff_);
  layer_.LoadImageFile(dir_ / "missing.tif");
  layer_.SaveJpegFile(dir_ / "out.jpg");
  EXPECT_TRUE(layer_.IoFailed());
  EXPECT_FALSE(fs_.FileExists(dir_ / "out.jpg"));
}

TEST_F(ImageLayerTest, AnOutputThatCannotBeWrittenIsAFailedSaveAndARetryMayWork) {
  layer_.LoadImageFile(tiff_);
  const std::string out = dir_ / "out.jpg";
  layer_.SaveJpegFile(dir_ / "no such folder/out.jpg");
  EXPECT_TRUE(layer_.IoFailed());

  fs_.FailWritesAfter(100);  // a full disk
  layer_.SaveJpegFile(out);
  EXPECT_TRUE(layer_.IoFailed());
  EXPECT_FALSE(fs_.FileExists(out));

  fs_.Clear();
  layer_.SaveJpegFile(out);
  EXPECT_FALSE(layer_.IoFailed());
  EXPECT_TRUE(fs_.FileExists(out));
}

}  // namespace
}  // namespace shifrodel
