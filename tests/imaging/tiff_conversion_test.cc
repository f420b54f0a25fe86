// TIFF sources of every colour model the layer reads become 3-component
// YCbCr baseline JPEG files whose colours are the source's in RGB.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "imaging/convert/convert.h"
#include "imaging/decode_all.h"
#include "imaging/image_fixtures.h"
#include "imaging/jpeg/jpeg_encoder.h"
#include "imaging/memory_file.h"
#include "imaging/tiff/tiff_decoder.h"

namespace shifrodel {
namespace {

using testing::DecodedImage;
using testing::DecodeJpeg;
using testing::JpegFrame;
using testing::MakeTiff;
using testing::ReadJpegFrame;
using testing::TiffSpec;

using Rgb = std::array<int, 3>;

// Wraps the TIFF bytes in a MemoryFile and hands them to testing::ConvertedBytes as a TIFF source
// at the given quality; callers treat an empty result as a failed conversion and otherwise get the
// JPEG bytes.
std::optional<std::string> ConvertTiff(const std::string& bytes, int quality = 95) {
  MemoryFile file(bytes);
  return testing::ConvertedBytes(file, SourceFormat::kTiff, quality);
}

// The quadrant (0 top left, 1 top right, 2 bottom left, 3 bottom right) of
// a pixel of a 32 x 32 image.
int Quadrant(std::uint32_t x, std::uint32_t y) { return (y >= 16 ? 2 : 0) + (x >= 16 ? 1 : 0); }

// Checks one pixel inside each quadrant of a decoded 32 x 32 image against the expected RGB, each
// channel within tolerance, and names the quadrant and channel on a miss.
void ExpectQuadrants(const DecodedImage& image, const std::array<Rgb, 4>& expected, int tolerance) {
  // The probes lie 8 pixels inside every quadrant edge, so colour smeared across the edges at 16
  // by 2 x 2 chroma subsampling and 8 x 8 blocks does not reach them; (24, 8) falls in quadrant 0
  // + 1 = 1.
  const std::uint32_t probes[4][2] = {{8, 8}, {24, 8}, {8, 24}, {24, 24}};
  for (int q = 0; q < 4; ++q) {
    const std::uint8_t* p = image.at(probes[q][0], probes[q][1]);
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(p[c], expected[q][c], tolerance) << "quadrant " << q << " channel " << c;
    }
  }
}

// One colour-model case: a TIFF description, the RGB each quadrant must show after conversion, and
// the slack per channel; 3 covers the JPEG round trip of flat colours, and cases whose source is
// itself lossy raise it.
struct ModelCase {
  const char* name;
  TiffSpec spec;
  std::array<Rgb, 4> expected;
  int tolerance = 3;
};

// Four quadrant values per sample.
TiffSpec Quadrants(std::uint16_t photometric, std::uint16_t bits, std::uint16_t samples,
                   std::vector<std::array<std::uint32_t, 4>> values) {
  TiffSpec spec;
  spec.width = spec.height = 32;
  spec.photometric = photometric;
  spec.bits = bits;
  spec.samples = samples;
  // The lambda holds its own copy of values, so the spec stays usable after the argument is gone;
  // values is indexed by sample, then by quadrant, so sample 1 at (24, 8) reads values[1][1].
  spec.sample = [values](std::uint32_t x, std::uint32_t y, int s) {
    return values[s][Quadrant(x, y)];
  };
  return spec;
}

// Takes the spec by value and returns the changed copy; the lambdas passed in capture nothing,
// which is what lets them convert to this plain function pointer.
TiffSpec With(TiffSpec spec, void (*change)(TiffSpec&)) {
  change(spec);
  return spec;
}

// One colour per quadrant, in the order of Quadrant: top left, top right, bottom left, bottom
// right.
const std::array<Rgb, 4> kColours = {
    {{200, 30, 40}, {30, 180, 60}, {40, 50, 200}, {128, 128, 128}}};

// Turns kColours from one RGB per quadrant into one row per channel, as Quadrants wants, times
// scale; 257 spreads an 8-bit value over 16 bits, so 200 becomes 51400, and dividing by 257 gives
// it back.
std::vector<std::array<std::uint32_t, 4>> ColourSamples(std::uint32_t scale) {
  std::vector<std::array<std::uint32_t, 4>> samples(3);
  for (int c = 0; c < 3; ++c) {
    for (int q = 0; q < 4; ++q) samples[c][q] = kColours[q][c] * scale;
  }
  return samples;
}

// Builds a TIFF colour map: all red entries, then all green, then all blue, 16 bits each. Entry q
// + 1 holds quadrant q's colour widened by 257, so indices 1 to 4 pick kColours and every other
// entry stays black; with 16 entries, quadrant 2's blue lands at 2 * 16 + 3 = 35.
std::vector<std::uint16_t> Colormap(int entries) {
  std::vector<std::uint16_t> map(3 * entries, 0);
  for (int q = 0; q < 4; ++q) {
    for (int c = 0; c < 3; ++c) map[c * entries + q + 1] = kColours[q][c] * 257;
  }
  return map;
}

std::vector<ModelCase> ModelCases() {
  std::vector<ModelCase> cases;
  cases.push_back({"rgb 8", Quadrants(PHOTOMETRIC_RGB, 8, 3, ColourSamples(1)), kColours});
  cases.push_back({"rgb 16", Quadrants(PHOTOMETRIC_RGB, 16, 3, ColourSamples(257)), kColours});
  cases.push_back({"rgb 16 lzw",
                   With(Quadrants(PHOTOMETRIC_RGB, 16, 3, ColourSamples(257)),
                        [](TiffSpec& s) { s.compression = COMPRESSION_LZW; }),
                   kColours});
  // The greys step by 85; lower depths reach them by scaling their full range (4-bit 5 * 17 = 85,
  // 2-bit 1 * 85 = 85), and min-is-white files store them inverted, so 2-bit 3 is black.
  const std::array<Rgb, 4> greys = {{{0, 0, 0}, {85, 85, 85}, {170, 170, 170}, {255, 255, 255}}};
  cases.push_back({"grey 8", Quadrants(PHOTOMETRIC_MINISBLACK, 8, 1, {{0, 85, 170, 255}}), greys});
  cases.push_back({"grey 16 min-is-white",
                   Quadrants(PHOTOMETRIC_MINISWHITE, 16, 1, {{255 * 257, 170 * 257, 85 * 257, 0}}),
                   greys});
  cases.push_back({"grey 4", Quadrants(PHOTOMETRIC_MINISBLACK, 4, 1, {{0, 5, 10, 15}}), greys});
  cases.push_back(
      {"grey 2 min-is-white", Quadrants(PHOTOMETRIC_MINISWHITE, 2, 1, {{3, 2, 1, 0}}), greys});
  // In both bilevel cases white sits in quadrants 0 and 3: min-is-white stores it as 0,
  // min-is-black as 1.
  const std::array<Rgb, 4> black_white = {{{255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}}};
  cases.push_back({"bilevel g4 min-is-white",
                   With(Quadrants(PHOTOMETRIC_MINISWHITE, 1, 1, {{0, 1, 1, 0}}),
                        [](TiffSpec& s) { s.compression = COMPRESSION_CCITTFAX4; }),
                   black_white});
  cases.push_back({"bilevel min-is-black", Quadrants(PHOTOMETRIC_MINISBLACK, 1, 1, {{1, 0, 0, 1}}),
                   black_white});
  // Indices 1 to 4 select the entries Colormap filled, in a 256-entry map for 8 bits and a
  // 16-entry map for 4 bits.
  cases.push_back({"palette 8",
                   With(Quadrants(PHOTOMETRIC_PALETTE, 8, 1, {{1, 2, 3, 4}}),
                        [](TiffSpec& s) { s.colormap = Colormap(256); }),
                   kColours});
  cases.push_back({"palette 4",
                   With(Quadrants(PHOTOMETRIC_PALETTE, 4, 1, {{1, 2, 3, 4}}),
                        [](TiffSpec& s) { s.colormap = Colormap(16); }),
                   kColours});
  // Red at full, half and no opacity, and opaque blue; over white paper.
  const std::array<Rgb, 4> over_white = {
      {{255, 0, 0}, {255, 127, 127}, {255, 255, 255}, {0, 0, 255}}};
  // Unassociated alpha: top right is red at alpha 128, so green over white comes to 0 + 255 * 127
  // / 255 = 127; alpha 0 in the bottom left leaves white paper.
  cases.push_back(
      {"rgba unassociated",
       With(Quadrants(PHOTOMETRIC_RGB, 8, 4,
                      {{255, 255, 255, 0}, {0, 0, 0, 0}, {0, 0, 0, 255}, {255, 128, 0, 255}}),
            [](TiffSpec& s) { s.extra_samples = {EXTRASAMPLE_UNASSALPHA}; }),
       over_white});
  // Associated alpha stores red already multiplied: 128 at alpha 128 plus 127 of paper gives 255,
  // and green 0 plus 127 gives 127, the same colours as the unassociated case.
  cases.push_back(
      {"rgba associated",
       With(Quadrants(PHOTOMETRIC_RGB, 8, 4,
                      {{255, 128, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 255}, {255, 128, 0, 255}}),
            [](TiffSpec& s) { s.extra_samples = {EXTRASAMPLE_ASSOCALPHA}; }),
       over_white});
  // Grey 0 at alpha 128 blends with white to 127; alpha 0 in quadrant 1 shows the paper.
  cases.push_back(
      {"grey with alpha",
       With(Quadrants(PHOTOMETRIC_MINISBLACK, 8, 2, {{0, 0, 0, 255}, {255, 0, 128, 255}}),
            [](TiffSpec& s) { s.extra_samples = {EXTRASAMPLE_UNASSALPHA}; }),
       {{{0, 0, 0}, {255, 255, 255}, {127, 127, 127}, {255, 255, 255}}}});
  // Full cyan, magenta or yellow each remove one primary, and full black gives black.
  cases.push_back({"cmyk 8",
                   Quadrants(PHOTOMETRIC_SEPARATED, 8, 4,
                             {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}, {0, 0, 0, 255}}),
                   {{{0, 255, 255}, {255, 0, 255}, {255, 255, 0}, {0, 0, 0}}}});
  // Quadrant 2 has no ink and stays white; black at 32896, which is 128 in 8 bits, leaves 255 -
  // 128 = 127.
  cases.push_back({"cmyk 16",
                   Quadrants(PHOTOMETRIC_SEPARATED, 16, 4,
                             {{65535, 0, 0, 0}, {0, 65535, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 32896}}),
                   {{{0, 255, 255}, {255, 0, 255}, {255, 255, 255}, {127, 127, 127}}}});
  // The source is JPEG-compressed in strips of 16 rows, so its own loss adds to the output's,
  // hence the tolerance of 8.
  cases.push_back({"ycbcr jpeg",
                   With(Quadrants(PHOTOMETRIC_YCBCR, 8, 3, ColourSamples(1)),
                        [](TiffSpec& s) {
                          s.compression = COMPRESSION_JPEG;
                          s.rows_per_strip = 16;
                        }),
                   kColours, 8});
  // With 16-pixel tiles each quadrant is exactly one tile.
  cases.push_back(
      {"rgb tiled",
       With(Quadrants(PHOTOMETRIC_RGB, 8, 3, ColourSamples(1)), [](TiffSpec& s) { s.tile = 16; }),
       kColours});
  // Each channel is stored in its own plane instead of interleaved.
  cases.push_back({"rgb 16 planes apart",
                   With(Quadrants(PHOTOMETRIC_RGB, 16, 3, ColourSamples(257)),
                        [](TiffSpec& s) { s.planar = PLANARCONFIG_SEPARATE; }),
                   kColours});
  // L* 100 and 0 with a* = b* = 0: libtiff's white (a warm one: its
  // display's white point is not the Lab file's) and black.
  cases.push_back(
      {"cie lab",
       Quadrants(PHOTOMETRIC_CIELAB, 8, 3, {{255, 0, 0, 255}, {0, 0, 0, 0}, {0, 0, 0, 0}}),
       {{{255, 252, 221}, {0, 0, 0}, {0, 0, 0}, {255, 252, 221}}},
       4});
  return cases;
}

// Each case is built, converted at quality 95 and decoded. The frame must be baseline (SOF0,
// 0xC0), with Y sampled 2 x 2 against 1 x 1 for both chroma components, and have no Adobe segment,
// so readers take the three components as YCbCr.
TEST(TiffConversionTest, EveryColourModelBecomesYCbCrBaselineWithItsColours) {
  for (const ModelCase& c : ModelCases()) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> jpeg = ConvertTiff(MakeTiff(c.spec));
    ASSERT_TRUE(jpeg.has_value());
    const JpegFrame frame = ReadJpegFrame(*jpeg);
    EXPECT_EQ(frame.sof_marker, 0xC0);
    EXPECT_EQ(frame.sampling, (std::vector<std::pair<int, int>>{{2, 2}, {1, 1}, {1, 1}}));
    EXPECT_FALSE(frame.adobe);
    const DecodedImage image = DecodeJpeg(*jpeg);
    ASSERT_EQ(image.width, 32u);
    ASSERT_EQ(image.height, 32u);
    ExpectQuadrants(image, c.expected, c.tolerance);
  }
}

// Four quadrant values per sample, of a signed or floating-point format.
TiffSpec QuadrantValues(std::uint16_t photometric, std::uint16_t format, std::uint16_t bits,
                        std::uint16_t samples, std::vector<std::array<double, 4>> values) {
  // Starts from Quadrants with no integer samples and supplies the values as doubles through
  // spec.value, so negative and fractional values can be written; sample_format says how the file
  // stores them.
  TiffSpec spec = Quadrants(photometric, bits, samples, {});
  spec.sample_format = format;
  spec.value = [values](std::uint32_t x, std::uint32_t y, int s) {
    return values[s][Quadrant(x, y)];
  };
  return spec;
}

// The decoder's own pixels, before the lossy encoding: exact.
void ExpectDecodedQuadrants(const std::string& tiff, const std::array<Rgb, 4>& expected) {
  // Runs the TIFF decoder alone over the whole image through DecodeAll, so its 8-bit RGB output is
  // seen before any JPEG loss and can be held to exact values.
  const auto image = testing::DecodeAll(
      [](File& file) { return OpenTiffDecoder(file, NativeFileSystem()); }, tiff);
  ASSERT_TRUE(image.has_value());
  const std::uint32_t probes[4][2] = {{8, 8}, {24, 8}, {8, 24}, {24, 24}};
  for (int q = 0; q < 4; ++q) {
    // Rows are 32 pixels of 3 bytes each; probe (24, 8) starts at (8 * 32 + 24) * 3 = 840.
    const auto* p = reinterpret_cast<const std::uint8_t*>(image->pixels.data()) +
                    (probes[q][1] * 32 + probes[q][0]) * 3;
    EXPECT_EQ((Rgb{p[0], p[1], p[2]}), expected[q]) << "quadrant " << q;
  }
}

// Samples of other depths than 8 and 16 bits, signed and floating-point
// ones are scaled to 8 bits over their range: the file's SMinSampleValue to
// SMaxSampleValue when it gives them, else the whole range of an integer
// type and 0 to 1 for floating point, clamped and rounded.
TEST(TiffConversionTest, SamplesOfOtherDepthsAndFormatsAreScaledOverTheirRange) {
  // Grey 12 reaches 85 as 1365 / 4095 * 255, and rgb 12's 2048 gives 127.53, rounded to the 128 of
  // primaries.
  const std::array<Rgb, 4> greys = {{{0, 0, 0}, {85, 85, 85}, {170, 170, 170}, {255, 255, 255}}};
  const std::array<Rgb, 4> primaries = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {128, 128, 128}}};
  // NaN has to come out black, like a value below the range: -0.5 clamps to 0, 1.5 to 255, and 0.5
  // gives 127.5, rounded to 128.
  const double nan = std::nan("");
  // Signed samples are shifted by half their range: in 32 bits, 0 gives 2^31 / (2^32 - 1) * 255 =
  // 127.5, rounded to 128, and 2^30 gives 191.25, rounded to 191; signed 8-bit 64 gives exactly
  // 192, and half-float 0.25 gives 63.75, rounded to 64.
  const struct {
    const char* name;
    TiffSpec spec;
    std::array<Rgb, 4> expected;
  } kCases[] = {
      {"grey 12", Quadrants(PHOTOMETRIC_MINISBLACK, 12, 1, {{0, 1365, 2730, 4095}}), greys},
      {"grey 10 min-is-white", Quadrants(PHOTOMETRIC_MINISWHITE, 10, 1, {{1023, 682, 341, 0}}),
       greys},
      {"rgb 12",
       Quadrants(PHOTOMETRIC_RGB, 12, 3,
                 {{4095, 0, 0, 2048}, {0, 4095, 0, 2048}, {0, 0, 4095, 2048}}),
       primaries},
      {"grey 32",
       Quadrants(PHOTOMETRIC_MINISBLACK, 32, 1,
                 {{0, 85 * 0x01010101u, 170 * 0x01010101u, 0xFFFFFFFFu}}),
       greys},
      {"rgb 32",
       Quadrants(PHOTOMETRIC_RGB, 32, 3,
                 {{0xFFFFFFFFu, 0, 0, 0x80000000u},
                  {0, 0xFFFFFFFFu, 0, 0x80000000u},
                  {0, 0, 0xFFFFFFFFu, 0x80000000u}}),
       primaries},
      {"grey signed 32",
       QuadrantValues(PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_INT, 32, 1,
                      {{-2147483648.0, 0, 1073741824, 2147483647}}),
       {{{0, 0, 0}, {128, 128, 128}, {191, 191, 191}, {255, 255, 255}}}},
      {"grey signed 16",
       QuadrantValues(PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_INT, 16, 1, {{-32768, 0, 16384, 32767}}),
       {{{0, 0, 0}, {128, 128, 128}, {191, 191, 191}, {255, 255, 255}}}},
      {"grey signed 8",
       QuadrantValues(PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_INT, 8, 1, {{-128, 0, 64, 127}}),
       {{{0, 0, 0}, {128, 128, 128}, {192, 192, 192}, {255, 255, 255}}}},
      {"grey signed 32 over its stated range",
       With(QuadrantValues(PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_INT, 32, 1,
                           {{0, 21845, 43690, 65535}}),
            [](TiffSpec& s) {
              // Over the stated range 0 to 65535, 21845 gives 85; over the whole signed 32-bit
              // range it would round to 128.
              s.min_value = 0;
              s.max_value = 65535;
            }),
       greys},
      {"grey float 32",
       QuadrantValues(PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_IEEEFP, 32, 1,
                      {{0, 1.0 / 3, 2.0 / 3, 1}}),
       greys},
      {"grey float 32 outside 0 to 1, and NaN",
       QuadrantValues(PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_IEEEFP, 32, 1, {{-0.5, nan, 1.5, 0.5}}),
       {{{0, 0, 0}, {0, 0, 0}, {255, 255, 255}, {128, 128, 128}}}},
      {"grey float 32 over its stated range",
       With(QuadrantValues(PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_IEEEFP, 32, 1,
                           {{-1, -1.0 / 3, 1.0 / 3, 1}}),
            [](TiffSpec& s) {
              // Over -1 to 1, the value -1/3 sits a third of the way up, so it gives 85.
              s.min_value = -1;
              s.max_value = 1;
            }),
       greys},
      {"grey float 16",
       QuadrantValues(PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_IEEEFP, 16, 1, {{0, 0.25, 0.5, 1}}),
       {{{0, 0, 0}, {64, 64, 64}, {128, 128, 128}, {255, 255, 255}}}},
      {"grey float 64",
       QuadrantValues(PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_IEEEFP, 64, 1,
                      {{0, 1.0 / 3, 2.0 / 3, 1}}),
       greys},
      {"rgb float 32",
       QuadrantValues(PHOTOMETRIC_RGB, SAMPLEFORMAT_IEEEFP, 32, 3,
                      {{1, 0, 0, 0.5}, {0, 1, 0, 0.5}, {0, 0, 1, 0.5}}),
       primaries},
      {"rgb float 32 predictor 3 lzw",
       With(QuadrantValues(PHOTOMETRIC_RGB, SAMPLEFORMAT_IEEEFP, 32, 3,
                           {{1, 0, 0, 0.5}, {0, 1, 0, 0.5}, {0, 0, 1, 0.5}}),
            [](TiffSpec& s) {
              // The floating-point predictor rearranges the bytes before LZW, and decoding has to
              // undo both to return the same primaries.
              s.compression = COMPRESSION_LZW;
              s.predictor = PREDICTOR_FLOATINGPOINT;
            }),
       primaries},
  };
  // Each case is checked twice: exactly at the decoder, then within 3 after full conversion and
  // JPEG decoding.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string tiff = MakeTiff(c.spec);
    ExpectDecodedQuadrants(tiff, c.expected);
    const std::optional<std::string> jpeg = ConvertTiff(tiff);
    ASSERT_TRUE(jpeg.has_value());
    ExpectQuadrants(DecodeJpeg(*jpeg), c.expected, 3);
  }
}

TEST(TiffConversionTest, TheOrientationTagTurnsTheImage) {
  // Stored: A B over C D, 64 wide and 32 high; each letter a colour.
  const std::array<Rgb, 4> letters = {
      {{230, 20, 20}, {20, 200, 20}, {20, 20, 230}, {240, 240, 20}}};
  // Orientation 6 turns the stored A B over C D clockwise into C A over D B; 3 is a half turn,
  // DCBA.
  const struct {
    int orientation;
    const char* shown;  // top left, top right, bottom left, bottom right
  } kCases[] = {{1, "ABCD"}, {2, "BADC"}, {3, "DCBA"}, {4, "CDAB"},
                {5, "ACBD"}, {6, "CADB"}, {7, "DBCA"}, {8, "BDAC"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.orientation);
    TiffSpec spec;
    spec.width = 64;
    spec.height = 32;
    spec.orientation = static_cast<std::uint16_t>(c.orientation);
    // The x and y resolutions differ, so the exchange of densities by turned orientations shows.
    spec.x_resolution = 100;
    spec.y_resolution = 200;
    // The stored 64 x 32 image is split into halves at x 32 and y 16, one letter each.
    spec.sample = [&letters](std::uint32_t x, std::uint32_t y, int s) {
      return static_cast<std::uint32_t>(letters[(y >= 16 ? 2 : 0) + (x >= 32 ? 1 : 0)][s]);
    };
    const std::optional<std::string> jpeg = ConvertTiff(MakeTiff(spec));
    ASSERT_TRUE(jpeg.has_value());
    const DecodedImage image = DecodeJpeg(*jpeg);
    // Orientations 5 to 8 exchange rows and columns, so the image comes out 32 x 64 and the two
    // densities trade places.
    const bool turned = c.orientation >= 5;
    ASSERT_EQ(image.width, turned ? 32u : 64u);
    ASSERT_EQ(image.height, turned ? 64u : 32u);
    const JpegFrame frame = ReadJpegFrame(*jpeg);
    EXPECT_EQ(frame.x_density, turned ? 200 : 100);
    EXPECT_EQ(frame.y_density, turned ? 100 : 200);
    const std::uint32_t w = image.width, h = image.height;
    // The quarter points fall in the middle of each quarter for either shape; for 32 x 64 they are
    // x 8 or 24 and y 16 or 48.
    const std::uint32_t probes[4][2] = {
        {w / 4, h / 4}, {3 * w / 4, h / 4}, {w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4}};
    for (int q = 0; q < 4; ++q) {
      // The letter gives the index into letters, so 'C' picks 2.
      const Rgb& want = letters[c.shown[q] - 'A'];
      const std::uint8_t* p = image.at(probes[q][0], probes[q][1]);
      for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(p[ch], want[ch], 4) << "corner " << q;
    }
  }
}

// A turned page larger than kTurnedPageMemory is stored in a temporary file
// and turned a band at a time; its JPEG file is the very file of the same
// page stored upright.
TEST(TiffConversionTest, ALargeTurnedPageGivesTheUprightPagesBytes) {
  constexpr std::uint32_t kWidth = 1500;  // as shown: 9 MB of pixels, two bands
  constexpr std::uint32_t kHeight = 2000;
  // The pattern changes with x, y and channel, so a pixel moved to a wrong place alters the
  // compressed bytes.
  const auto shown = [](std::uint32_t x, std::uint32_t y, int s) {
    return static_cast<std::uint32_t>((x * 7 + y * 13 + s * 50 + ((x ^ y) & 31)) & 0xFF);
  };
  TiffSpec upright;
  upright.width = kWidth;
  upright.height = kHeight;
  upright.x_resolution = upright.y_resolution = 300;
  upright.sample = shown;
  // The reference output is the upright page converted at quality 90.
  const std::optional<std::string> expected = ConvertTiff(MakeTiff(upright), 90);
  ASSERT_TRUE(expected.has_value());
  // Maps stored coordinates into the upright page for each orientation.
  const struct {
    int orientation;
    // The pixel as shown that the stored pixel (x, y) becomes.
    std::array<std::uint32_t, 2> (*shown_at)(std::uint32_t x, std::uint32_t y);
  } kCases[] = {
      {3,
       [](std::uint32_t x, std::uint32_t y) {
         return std::array{kWidth - 1 - x, kHeight - 1 - y};
       }},
      {6,
       [](std::uint32_t x, std::uint32_t y) {
         // For 6 the stored page is 2000 wide and 1500 high, and its pixel (x, y) shows at (1499 -
         // y, x), so stored row 0 becomes the right column.
         return std::array{kWidth - 1 - y, x};
       }},
      {7,
       [](std::uint32_t x, std::uint32_t y) {
         // For 7 both axes are reversed as well: stored (0, 0) shows at (1499, 1999), the bottom
         // right corner.
         return std::array{kWidth - 1 - y, kHeight - 1 - x};
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.orientation);
    TiffSpec stored = upright;
    stored.orientation = static_cast<std::uint16_t>(c.orientation);
    if (c.orientation >= 5) std::swap(stored.width, stored.height);
    // Stored samples are the upright page read through shown_at; c and shown are captured by
    // reference, which holds because MakeTiff runs inside the same iteration.
    stored.sample = [&c, &shown](std::uint32_t x, std::uint32_t y, int s) {
      const std::array<std::uint32_t, 2> at = c.shown_at(x, y);
      return shown(at[0], at[1], s);
    };
    // Compares the whole optional byte strings, so the turned conversion must match the upright
    // one byte for byte.
    EXPECT_EQ(ConvertTiff(MakeTiff(stored), 90), expected);
  }
}

TEST(TiffConversionTest, DensityComesFromTheResolutionInDotsPerInch) {
  // 72.6 rounds to 73. In centimetres 118.11 * 2.54 and 39.37 * 2.54 round to 300 and 100. A
  // missing value, one below 2 and a unit-less pair all fall back to 300.
  const struct {
    std::optional<float> x, y;
    std::uint16_t unit;
    int want_x, want_y;
  } kCases[] = {
      {400.0f, 400.0f, RESUNIT_INCH, 400, 400},
      {72.6f, 96.2f, RESUNIT_INCH, 73, 96},
      {118.11f, 39.37f, RESUNIT_CENTIMETER, 300, 100},
      {std::nullopt, std::nullopt, RESUNIT_INCH, 300, 300},
      {1.0f, 1.0f, RESUNIT_INCH, 300, 300},      // less than 2
      {300.0f, 300.0f, RESUNIT_NONE, 300, 300},  // an aspect ratio, not a resolution
  };
  for (const auto& c : kCases) {
    TiffSpec spec = Quadrants(PHOTOMETRIC_RGB, 8, 3, ColourSamples(1));
    spec.x_resolution = c.x;
    spec.y_resolution = c.y;
    spec.resolution_unit = c.unit;
    const std::optional<std::string> jpeg = ConvertTiff(MakeTiff(spec));
    ASSERT_TRUE(jpeg.has_value());
    const JpegFrame frame = ReadJpegFrame(*jpeg);
    // Unit 1 is dots per inch, and it appears in every case, fallbacks included.
    EXPECT_EQ(frame.jfif_unit, 1);
    EXPECT_EQ(frame.x_density, c.want_x) << c.x.value_or(0);
    EXPECT_EQ(frame.y_density, c.want_y) << c.y.value_or(0);
  }
}

TEST(TiffConversionTest, AnRgbProfileGoesIntoTheOutputAndOthersDoNot) {
  TiffSpec rgb = Quadrants(PHOTOMETRIC_RGB, 8, 3, ColourSamples(1));
  // At 70000 bytes the profile spans several segments, so the comparison covers a profile split
  // and joined again.
  rgb.icc_profile = testing::FakeIccProfile("RGB ", 70000);  // more than one segment holds
  std::optional<std::string> jpeg = ConvertTiff(MakeTiff(rgb));
  ASSERT_TRUE(jpeg.has_value());
  EXPECT_EQ(ReadJpegFrame(*jpeg).icc_profile, rgb.icc_profile);

  // With a grey profile the output carries no metadata at all.
  TiffSpec grey = Quadrants(PHOTOMETRIC_MINISBLACK, 8, 1, {{0, 85, 170, 255}});
  grey.icc_profile = testing::FakeIccProfile("GRAY");
  jpeg = ConvertTiff(MakeTiff(grey));
  ASSERT_TRUE(jpeg.has_value());
  EXPECT_TRUE(ReadJpegFrame(*jpeg).metadata.empty());
}

TEST(TiffConversionTest, QualityScalesTheStandardTables) {
  const std::string tiff = MakeTiff(Quadrants(PHOTOMETRIC_RGB, 8, 3, ColourSamples(1)));
  // Reads payload byte 1 of the first DQT segment (0xDB). Byte 0 packs precision and table id, and
  // byte 1 is the first 8-bit entry, the DC quantiser. The lambda gives -1 if no such segment
  // exists.
  const auto luminance_dc = [&](int quality) {
    for (const auto& s : testing::ReadJpegSegments(*ConvertTiff(tiff, quality))) {
      if (s.marker == 0xDB) return static_cast<int>(static_cast<std::uint8_t>(s.payload[1]));
    }
    return -1;
  };
  // The first entry of the standard luminance table is 16, scaled by
  // 5000 / q percent below 50 and 200 - 2q percent above.
  EXPECT_EQ(luminance_dc(50), 16);
  // Quality 75 gives 200 - 150 = 50 percent, and 16 * 0.5 = 8.
  EXPECT_EQ(luminance_dc(75), 8);
  // Quality 100 gives 0 percent; the resulting 0 is raised to the least allowed entry, 1.
  EXPECT_EQ(luminance_dc(100), 1);
  EXPECT_EQ(luminance_dc(1), 255);  // limited to baseline values
}

TEST(TiffConversionTest, ProgressIsReportedThroughoutALargeImage) {
  TiffSpec spec = Quadrants(PHOTOMETRIC_MINISBLACK, 8, 1, {{0, 85, 170, 255}});
  spec.width = 2048;
  spec.height = 1024;
  const std::string tiff = MakeTiff(spec);
  MemoryFile file(tiff);
  int calls = 0;
  ASSERT_TRUE(testing::ConvertedBytes(file, SourceFormat::kTiff, 80, [&] { ++calls; }).has_value());
  // 2048 x 1024 = 2,097,152 pixels, and the callback must run once per whole kProgressPixels, no
  // more and no fewer.
  EXPECT_EQ(calls, static_cast<int>(std::uint64_t{2048} * 1024 / kProgressPixels));
}

// A band of tiles that fails to decode ends the image: no row of it, nor of
// any later band, is served on a later call.
TEST(TiffDecoderTest, ABandThatFailsEndsTheImageForGood) {
  // At 16 wide, 48 high and 16-pixel tiles there are three tiles, each a band of 16 rows; tile 1
  // holds rows 16 to 31.
  TiffSpec spec;
  spec.width = 16;
  spec.height = 48;
  spec.tile = 16;
  spec.compression = COMPRESSION_LZW;
  spec.sample = [](std::uint32_t x, std::uint32_t y, int s) { return (x * 7 + y * 3 + s) & 0xFF; };
  std::string tiff = MakeTiff(spec);
  // The second tile's data, found through libtiff, is overwritten with codes
  // that LZW cannot decode.
  const std::string path = ::testing::TempDir() + "/band_fails.tif";
  {
    // libtiff opens files by path, so the bytes go to a temporary file just to look up the tile
    // offsets.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(tiff.data(), 1, tiff.size(), file);
    std::fclose(file);
  }
  TIFF* reader = TIFFOpen(path.c_str(), "r");
  ASSERT_NE(reader, nullptr);
  std::uint64_t* offsets = nullptr;
  std::uint64_t* counts = nullptr;
  // libtiff owns the offset and count arrays, so the values for tile 1 are copied out before
  // TIFFClose.
  ASSERT_TRUE(TIFFGetField(reader, TIFFTAG_TILEOFFSETS, &offsets));
  ASSERT_TRUE(TIFFGetField(reader, TIFFTAG_TILEBYTECOUNTS, &counts));
  const std::uint64_t offset = offsets[1];
  const std::uint64_t count = counts[1];
  TIFFClose(reader);
  std::remove(path.c_str());
  // Overwrites tile 1's compressed bytes in place with 0xFF, keeping every offset valid.
  tiff.replace(offset, count, count, '\xFF');

  MemoryFile file(tiff);
  DecoderOpening opened = OpenTiffDecoder(file, NativeFileSystem());
  ASSERT_TRUE(opened.ok());
  ImageDecoder& decoder = **opened;
  // One band: 16 rows of 16 RGB pixels.
  std::vector<std::uint8_t> rows(16 * 16 * 3);
  ASSERT_TRUE(decoder.ReadRows(rows.data(), 16));
  // The second band fails, and every later call fails too, including one for 16 rows that would
  // otherwise reach the third band.
  EXPECT_FALSE(decoder.ReadRows(rows.data(), 1));
  EXPECT_FALSE(decoder.ReadRows(rows.data(), 1));
  EXPECT_FALSE(decoder.ReadRows(rows.data(), 16));
}

}  // namespace
}  // namespace shifrodel
