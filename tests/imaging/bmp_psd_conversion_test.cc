// BMP and Photoshop sources through the whole conversion: a grey palette is
// expanded to colour, the resolution becomes the JPEG density, and only a
// profile of the pixels' own colour space goes along.
#include <gtest/gtest.h>

#include <cstdlib>

#include "imaging/bmp_builder.h"
#include "imaging/convert/convert.h"
#include "imaging/image_fixtures.h"
#include "imaging/memory_file.h"
#include "imaging/psd_builder.h"

namespace shifrodel {
namespace {

using testing::BmpSpec;
using testing::DecodeJpeg;
using testing::FakeIccProfile;
using testing::PsdSpec;
using testing::ReadJpegFrame;

// Wraps the bytes in an in-memory file and converts them at quality 95; nullopt when the
// conversion fails.
std::optional<std::string> Convert(const std::string& bytes, SourceFormat format) {
  MemoryFile file(bytes);
  return testing::ConvertedBytes(file, format, 95);
}

TEST(BmpConversion, GreyPaletteBecomesAColourJpegAtItsDensity) {
  BmpSpec spec;
  spec.width = 16;
  spec.height = 16;
  spec.bit_count = 1;
  spec.palette = {0x000000, 0xFFFFFF};
  // At one bit per pixel each row is two bytes: 0xFF sets pixels 0 to 7 to palette entry 1, white,
  // and 0x00 sets pixels 8 to 15 to entry 0, black.
  spec.rows.assign(16, std::string("\xFF\x00", 2));  // left half white
  // 11811 pixels per metre times 0.0254 metres per inch is 299.9994, which the JPEG density must
  // show as 300.
  spec.x_ppm = spec.y_ppm = 11811;                   // 300 dpi
  const auto jpeg = Convert(BuildBmp(spec), SourceFormat::kBmp);
  ASSERT_TRUE(jpeg.has_value());
  const auto frame = ReadJpegFrame(*jpeg);
  // Three components mean the two-colour grey palette came out as colour, not as a one-component
  // grey JPEG.
  EXPECT_EQ(frame.sampling.size(), 3u);
  EXPECT_EQ(frame.x_density, 300);
  const auto image = DecodeJpeg(*jpeg);
  ASSERT_EQ(image.width, 16u);
  EXPECT_GT(image.at(2, 8)[0], 240);
  EXPECT_LT(image.at(13, 8)[0], 15);
}

TEST(PsdConversion, CmykLosesItsProfileRgbKeepsIt) {
  for (const bool cmyk : {true, false}) {
    PsdSpec spec;
    spec.mode = cmyk ? 4 : 3;
    spec.channels = cmyk ? 4 : 3;
    spec.width = spec.height = 8;
    spec.planes.assign(spec.channels, std::string(64, '\xFF'));
    const std::string profile = FakeIccProfile(cmyk ? "CMYK" : "RGB ");
    // Resources 0x03ED and 0x040F are Photoshop's resolution info and ICC profile.
    spec.resources = {{0x03ED, testing::ResolutionInfo(200)}, {0x040F, profile}};
    const auto jpeg = Convert(BuildPsd(spec), SourceFormat::kPsd);
    ASSERT_TRUE(jpeg.has_value());
    const auto frame = ReadJpegFrame(*jpeg);
    EXPECT_EQ(frame.x_density, 200);
    EXPECT_EQ(frame.icc_profile, cmyk ? "" : profile);
    EXPECT_GT(DecodeJpeg(*jpeg).at(4, 4)[1], 250);  // no ink, white paper
  }
}

// Each source is valid for its own builder but labelled with the other format, so the decoder
// chosen by the label must refuse it.
TEST(BmpConversion, ContentOfAnotherFormatFails) {
  PsdSpec psd;
  psd.planes.assign(3, std::string(1, '\0'));
  EXPECT_FALSE(Convert(BuildPsd(psd), SourceFormat::kBmp).has_value());
  BmpSpec bmp;
  bmp.rows = {std::string(3, '\0')};
  EXPECT_FALSE(Convert(BuildBmp(bmp), SourceFormat::kPsd).has_value());
}

}  // namespace
}  // namespace shifrodel
