// The Photoshop reader on files built in code: every colour mode and depth,
// both codings, transparency and spot inks, and every way a file can be
// broken.
#include "imaging/psd/psd_decoder.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "imaging/decode_all.h"
#include "imaging/image_fixtures.h"
#include "imaging/psd_builder.h"

namespace shifrodel {
namespace {

using namespace std::string_literals;

using testing::Be16;
using testing::Be32;
using testing::BuildPsd;
using testing::DecodeAll;
using testing::FakeIccProfile;
using testing::LayerSection;
using testing::PsdResource;
using testing::PsdSpec;
using testing::ResolutionInfo;

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (const int v : values) out.push_back(static_cast<char>(v));
  return out;
}

std::string Wide(std::initializer_list<int> values) {
  std::string out;
  for (const int v : values) out += Be16(static_cast<std::uint32_t>(v));
  return out;
}

// Each float's bit pattern as a big-endian 32-bit sample, which is the form of 32-bit planes.
std::string Floats(std::initializer_list<float> values) {
  std::string out;
  for (const float v : values) out += Be32(std::bit_cast<std::uint32_t>(v));
  return out;
}

// The channel count is taken from the number of planes, and each plane holds that channel's
// samples for every row.
PsdSpec Spec(std::uint16_t mode, std::uint16_t depth, std::uint32_t width,
             std::vector<std::string> planes, std::uint32_t height = 1) {
  PsdSpec spec;
  spec.mode = mode;
  spec.depth = depth;
  spec.width = width;
  spec.height = height;
  spec.channels = static_cast<std::uint16_t>(planes.size());
  spec.planes = std::move(planes);
  return spec;
}

constexpr std::uint16_t kBitmap = 0, kGrey = 1, kIndexed = 2, kRgb = 3, kCmyk = 4;
constexpr std::uint16_t kMultichannel = 7, kDuotone = 8, kLab = 9;

// 256 reds, 256 greens, 256 blues.
std::string Palette(std::initializer_list<std::uint32_t> colours) {
  // Entries that are not listed stay black. For example, 0x808080 at index 1 puts 0x80 at bytes 1,
  // 257 and 513.
  std::string palette(768, '\0');
  std::size_t i = 0;
  for (const std::uint32_t rgb : colours) {
    palette[i] = static_cast<char>(rgb >> 16);
    palette[256 + i] = static_cast<char>(rgb >> 8 & 0xFF);
    palette[512 + i] = static_cast<char>(rgb & 0xFF);
    ++i;
  }
  return palette;
}

// Display information naming every extra channel a spot ink (RGB colour
// records) or a mask.
std::string DisplayInfo(std::vector<std::pair<bool, std::uint32_t>> channels) {
  // Version 1, then for each channel: colour space 0 (RGB), four 16-bit components scaled by 257
  // so that 0xFF becomes 65535, opacity 100, and a kind byte that is 2 for a spot ink and 0
  // otherwise.
  std::string info = Be32(1);
  for (const auto& [spot, rgb] : channels) {
    info += Be16(0) + Be16((rgb >> 16) * 257) + Be16((rgb >> 8 & 0xFF) * 257) +
            Be16((rgb & 0xFF) * 257) + Be16(0) + Be16(100) + std::string(1, spot ? 2 : 0);
  }
  return info;
}

struct DecodeCase {
  const char* name;
  PsdSpec spec;
  PixelFormat format;
  std::string pixels;
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

const std::string kR = Bytes({255, 0, 0}), kG = Bytes({0, 255, 0}), kB = Bytes({0, 0, 255});
const std::string kW = Bytes({255, 255, 255}), kK = Bytes({0, 0, 0});

std::vector<DecodeCase> DecodeCases() {
  PsdSpec indexed = Spec(kIndexed, 8, 3, {Bytes({0, 1, 2})});
  indexed.colour_data = Palette({0xFF0000, 0x00FF00, 0x0000FF});
  // Resource 0x0417 names index 2 as transparent, so the blue entry comes out white.
  indexed.resources = {{0x0417, Be16(2)}};
  PsdSpec grey_indexed = Spec(kIndexed, 8, 2, {Bytes({0, 1})});
  grey_indexed.colour_data = Palette({0x000000, 0x808080});
  PsdSpec packed = Spec(kRgb, 8, 4,
                        {Bytes({255, 255, 255, 0, 9, 9, 9, 9}), Bytes({0, 0, 0, 0, 8, 8, 8, 8}),
                         Bytes({0, 0, 0, 255, 7, 7, 7, 7})},
                        2);
  packed.compression = 1;
  PsdSpec merged_alpha = Spec(kRgb, 8, 3, {"\xFF\xFF\0"s, "\0\0\0"s, "\0\0\0"s, "\0\xFF\x80"s});
  // A negative layer count makes the first extra channel the merged image's transparency. Alpha 0,
  // 255 and 128 over white give white, red and 127 grey.
  merged_alpha.layer_section = LayerSection(-1);
  PsdSpec mask_channel = merged_alpha;
  // A positive count leaves the fourth channel as a mask, so the colours pass through unchanged.
  mask_channel.layer_section = LayerSection(1);
  PsdSpec marked_alpha = merged_alpha;
  // No layers and no global mask, then a tagged block with key Mtrn and no data, which also marks
  // the extra channel as transparency.
  marked_alpha.layer_section = Be32(0) + Be32(0) + "8BIMMtrn" + Be32(0);
  PsdSpec spot = Spec(kRgb, 8, 2, {"\xFF\xFF", "\xFF\xFF", "\xFF\xFF", "\0\xFF"s});
  // The fourth channel is a blue spot ink stored inverted, with 0 meaning full ink. The first
  // pixel prints blue over white and the second prints nothing.
  spot.resources = {{0x0435, DisplayInfo({{true, 0x0000FF}})}};
  PsdSpec grey_spot = Spec(kGrey, 8, 2, {"\x80\x80", "\0\xFF"s, "\0\0"s});
  // A full-strength red ink over grey 128 gives 128, 0, 0. The second extra channel is a mask and
  // is ignored, and the output becomes RGB.
  grey_spot.resources = {{0x0435, DisplayInfo({{true, 0xFF0000}, {false, 0}})}};
  // Worked values: 16-bit 0x8000 gives 128, and 257 × 7 gives 7. A linear 0.5 gives 188, as sRGB
  // encoding does. 32-bit values clamp, 2.0 to 255 and -1.0 to 0. Bitmap bits B3 40 read
  // 1011001101, and a 1 is black. CMYK and multichannel ink is stored inverted, so C 255, M 0, Y
  // 0, K 255 is red. Lab 255, 128, 128 is white because a and b are offset by 128.
  return {
      {"Grey8", Spec(kGrey, 8, 2, {Bytes({0, 255})}), PixelFormat::kGrey8, Bytes({0, 255})},
      {"Grey16", Spec(kGrey, 16, 2, {Wide({0, 0x8000})}), PixelFormat::kGrey8, Bytes({0, 128})},
      {"Grey32IsLinearLight", Spec(kGrey, 32, 3, {Floats({0.0f, 1.0f, 0.5f})}), PixelFormat::kGrey8,
       Bytes({0, 255, 188})},
      {"BitmapOnesAreInk", Spec(kBitmap, 1, 10, {"\xB3\x40"}), PixelFormat::kGrey8,
       Bytes({0, 255, 0, 0, 255, 255, 0, 0, 255, 0})},
      {"DuotoneAsGrey", Spec(kDuotone, 8, 2, {Bytes({10, 200})}), PixelFormat::kGrey8,
       Bytes({10, 200})},
      {"IndexedWithATransparentColour", indexed, PixelFormat::kRgb8, kR + kG + kW},
      {"IndexedGreyPalette", grey_indexed, PixelFormat::kGrey8, Bytes({0, 128})},
      {"RgbPackBits", packed, PixelFormat::kRgb8,
       kR + kR + kR + kB + Bytes({9, 8, 7, 9, 8, 7, 9, 8, 7, 9, 8, 7})},
      {"Rgb16", Spec(kRgb, 16, 1, {Wide({65535}), Wide({0}), Wide({257 * 7})}), PixelFormat::kRgb8,
       Bytes({255, 0, 7})},
      {"Rgb32", Spec(kRgb, 32, 1, {Floats({1.0f}), Floats({2.0f}), Floats({-1.0f})}),
       PixelFormat::kRgb8, Bytes({255, 255, 0})},
      {"CmykStoresInkInverted",
       Spec(kCmyk, 8, 3,
            {Bytes({255, 255, 255}), Bytes({0, 255, 255}), Bytes({0, 255, 255}),
             Bytes({255, 255, 0})}),
       PixelFormat::kRgb8, kR + kW + kK},
      {"Cmyk16", Spec(kCmyk, 16, 1, {Wide({0}), Wide({65535}), Wide({65535}), Wide({65535})}),
       PixelFormat::kRgb8, Bytes({0, 255, 255})},
      {"Lab8",
       Spec(kLab, 8, 3, {Bytes({255, 0, 48}), Bytes({128, 128, 179}), Bytes({128, 128, 43})}),
       PixelFormat::kRgb8, kW + kK + Bytes({0, 3, 177})},
      {"Lab16", Spec(kLab, 16, 1, {Wide({65535}), Wide({32768}), Wide({32768})}),
       PixelFormat::kRgb8, kW},
      {"MultichannelOfOneAsGrey", Spec(kMultichannel, 8, 1, {Bytes({77})}), PixelFormat::kGrey8,
       Bytes({77})},
      {"MultichannelOfThreeAsRgb", Spec(kMultichannel, 8, 1, {Bytes({1}), Bytes({2}), Bytes({3})}),
       PixelFormat::kRgb8, Bytes({1, 2, 3})},
      {"MultichannelOfFiveAsCmyk",
       Spec(kMultichannel, 8, 1, {Bytes({0}), Bytes({255}), Bytes({0}), Bytes({255}), Bytes({0})}),
       PixelFormat::kRgb8, kG},
      {"MergedTransparencyOverWhite", merged_alpha, PixelFormat::kRgb8,
       kW + kR + Bytes({127, 127, 127})},
      {"MaskChannelsAreNotTransparency", mask_channel, PixelFormat::kRgb8, kR + kR + kK},
      {"TransparencyMarkedByATaggedBlock", marked_alpha, PixelFormat::kRgb8,
       kW + kR + Bytes({127, 127, 127})},
      {"SpotInkPrintedOverTheImage", spot, PixelFormat::kRgb8, kB + kW},
      {"SpotInkTurnsGreyIntoColour", grey_spot, PixelFormat::kRgb8,
       Bytes({128, 0, 0, 128, 128, 128})},
  };
}

class PsdDecodes : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(PsdDecodes, ToTheExpectedPixels) {
  const DecodeCase& c = GetParam();
  const auto image = DecodeAll(OpenPsdDecoder, BuildPsd(c.spec));
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->header.width, c.spec.width);
  EXPECT_EQ(image->header.height, c.spec.height);
  EXPECT_EQ(image->header.format, c.format);
  EXPECT_EQ(image->pixels, c.pixels);
}

// Each case's name becomes the test's name, so names must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PsdDecodes, ::testing::ValuesIn(DecodeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PsdDecoder, ResolutionFromItsResource) {
  PsdSpec spec = Spec(kGrey, 8, 1, {"\0"s});
  spec.resources = {{0x03ED, ResolutionInfo(300)}};
  const auto image = DecodeAll(OpenPsdDecoder, BuildPsd(spec));
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->header.x_dpi, 300);
  EXPECT_EQ(image->header.y_dpi, 300);
}

// A CMYK page comes out as RGB, so its CMYK profile no longer describes the output.
TEST(PsdDecoder, ProfileTravelsOnlyWhenItDescribesTheOutput) {
  struct Case {
    std::uint16_t mode, depth;
    const char* space;
    bool kept;
  } cases[] = {
      {kRgb, 8, "RGB ", true},
      {kGrey, 16, "GRAY", true},
      {kCmyk, 8, "CMYK", false},
      {kRgb, 32, "RGB ", false},  // 32-bit images are re-encoded from linear light
  };
  for (const Case& c : cases) {
    const int channels = c.mode == kRgb ? 3 : c.mode == kCmyk ? 4 : 1;
    // One pixel per channel, with depth / 8 zero bytes each: one for 8-bit, two for 16-bit and
    // four for 32-bit.
    PsdSpec spec = Spec(c.mode, c.depth, 1,
                        std::vector<std::string>(channels, std::string(c.depth / 8, '\0')));
    const std::string profile = FakeIccProfile(c.space);
    spec.resources = {{0x040F, profile}};
    const auto image = DecodeAll(OpenPsdDecoder, BuildPsd(spec));
    ASSERT_TRUE(image.has_value()) << c.space;
    EXPECT_EQ(image->header.icc_profile, c.kept ? profile : "") << c.space;
  }
}

struct FailCase {
  const char* name;
  std::string bytes;
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

// A layer section of one layer: its rectangle, one raw channel of the given
// length (two bytes follow), and its blend signature.
std::string OneLayerSection(std::int32_t top, std::int32_t bottom, std::uint32_t channel_length,
                            const char* blend) {
  // Top, left 0, bottom, right 1. Then one channel with id 0 and the given data length, the blend
  // signature, mode "norm", four zero bytes for opacity, clipping, flags and filler, and no extra
  // data.
  std::string record = Be32(static_cast<std::uint32_t>(top)) + Be32(0) +
                       Be32(static_cast<std::uint32_t>(bottom)) + Be32(1);
  record +=
      Be16(1) + Be16(0) + Be32(channel_length) + blend + "norm" + std::string(4, '\0') + Be32(0);
  std::string info = Be16(1) + record + std::string(2, '\0');
  // The layer info behind its 32-bit length, then an empty global mask block.
  return Be32(static_cast<std::uint32_t>(info.size())) + info + Be32(0);
}

// The file that the failure cases break, whole.
const PsdSpec kRgbFile = Spec(kRgb, 8, 2, {"\1\2", "\3\4", "\5\6"});

// Shows that the base file decodes raw, PackBits coded and with one layer, so each failure case
// fails only for the thing it changes.
TEST(PsdDecoder, TheFileTheFailureCasesBreakDecodesWhole) {
  EXPECT_TRUE(DecodeAll(OpenPsdDecoder, BuildPsd(kRgbFile)).has_value());
  PsdSpec packed = kRgbFile;
  packed.compression = 1;
  EXPECT_TRUE(DecodeAll(OpenPsdDecoder, BuildPsd(packed)).has_value());
  PsdSpec layered = kRgbFile;
  layered.layer_section = OneLayerSection(0, 1, 2, "8BIM");
  EXPECT_TRUE(DecodeAll(OpenPsdDecoder, BuildPsd(layered)).has_value());
}

std::vector<FailCase> FailCases() {
  const PsdSpec& rgb = kRgbFile;
  auto with = [&rgb](auto change) {
    PsdSpec spec = rgb;
    change(spec);
    return BuildPsd(spec);
  };
  // Offsets follow the layout: a 26-byte header, the colour data length at 26 with no colour data,
  // the resource section length at 30, and, with no resources, the layer section length at 34.
  // Version 2 is the large document format, and 57 channels is one more than the format's 56.
  const std::string good = BuildPsd(rgb);
  return {
      {"NotAPhotoshopFile", "8BPX" + good.substr(4)},
      {"HeaderCutShort", good.substr(0, 20)},
      {"LargeDocumentVersion", with([](PsdSpec& s) { s.version = 2; })},
      {"UnknownMode", with([](PsdSpec& s) { s.mode = 5; })},
      {"CmykOf32Bits", BuildPsd(Spec(kCmyk, 32, 1, {"", "", "", ""}))},
      {"RgbOf1Bit", with([](PsdSpec& s) { s.depth = 1; })},
      {"IndexedOf16Bits", BuildPsd(Spec(kIndexed, 16, 1, {"\0\0"s}))},
      {"TooFewChannels", with([](PsdSpec& s) { s.channels = 2; })},
      {"TooManyChannels", with([](PsdSpec& s) { s.channels = 57; })},
      {"ZeroWidth", with([](PsdSpec& s) { s.width = 0; })},
      {"TallerThanTheFormatAllows", with([](PsdSpec& s) { s.height = 30001; })},
      {"IndexedWithoutItsPalette", BuildPsd(Spec(kIndexed, 8, 1, {"\0"s}))},
      {"ColourDataPastTheEnd", good.substr(0, 26) + Be32(1000) + good.substr(30)},
      {"ResourceWithoutSignature", with([](PsdSpec& s) {
         s.resources = {{0x03ED, ResolutionInfo(72), "8BIX"}};
       })},
      {"ResourcePastItsSection",
       [&] {
         PsdSpec spec = rgb;
         spec.resources = {{0x03ED, ResolutionInfo(72)}};
         std::string bytes = BuildPsd(spec);
         // Offset 34 starts the only resource block. Eight more bytes pass its signature, id and
         // empty name to reach its size, which now claims one byte more than the 16-byte
         // resolution record.
         bytes.replace(34 + 8, 4, Be32(17));  // the block's size
         return bytes;
       }()},
      {"LayerSectionPastTheEnd", good.substr(0, 34) + Be32(100000) + good.substr(38)},
      {"LayerUpsideDown",
       with([](PsdSpec& s) { s.layer_section = OneLayerSection(5, 1, 2, "8BIM"); })},
      {"LayerRectangleOverflowed",
       with([](PsdSpec& s) { s.layer_section = OneLayerSection(1, INT32_MIN, 2, "8BIM"); })},
      {"LayerChannelPastItsSection",
       with([](PsdSpec& s) { s.layer_section = OneLayerSection(0, 1, 3000, "8BIM"); })},
      {"LayerBlendSignatureWrong",
       with([](PsdSpec& s) { s.layer_section = OneLayerSection(0, 1, 2, "XXXX"); })},
      {"ZipCompressedMergedImage", with([](PsdSpec& s) { s.compression = 2; })},
      {"CompressionCode65535", with([](PsdSpec& s) { s.compression = 65535; })},
      {"RawDataCutShort", good.substr(0, good.size() - 1)},
      {"RowTableCutShort", with([](PsdSpec& s) {
         // With PackBits the data opens with a 16-bit byte count for each row of each channel,
         // three in all here. Giving only two leaves the table short.
         s.compression = 1;
         s.image_data = Be16(2) + Be16(2);
       })},
      {"RowShorterThanAnyCode", with([](PsdSpec& s) {
         s.compression = 1;
         // The first row's single byte is a literal header with nothing after it.
         s.image_data = Be16(1) + Be16(2) + Be16(2) + "\x01" + "\x01\1\2" + "\x01\1\2";
       })},
      {"RowsPastTheEnd", with([](PsdSpec& s) {
         s.compression = 1;
         // The third count claims 200 bytes where only four bytes of row data exist.
         s.image_data = Be16(2) + Be16(2) + Be16(200) + "\xFF\1" + "\xFF\1";
       })},
      {"RowOverflowingItsWidth", with([](PsdSpec& s) {
         s.compression = 1;
         // 0xFD repeats its byte four times into a row two pixels wide.
         s.image_data = Be16(2) + Be16(2) + Be16(2) + "\xFD\1" + "\xFF\1" + "\xFF\1";
       })},
      {"RowEndingEarly", with([](PsdSpec& s) {
         s.compression = 1;
         // 0x00 copies a single literal, which leaves the two-pixel row half filled.
         s.image_data = Be16(2) + Be16(2) + Be16(2) + "\x00\1"s + "\xFF\1" + "\xFF\1";
       })},
  };
}

class PsdFails : public ::testing::TestWithParam<FailCase> {};

TEST_P(PsdFails, Cleanly) { EXPECT_FALSE(DecodeAll(OpenPsdDecoder, GetParam().bytes).has_value()); }

INSTANTIATE_TEST_SUITE_P(Cases, PsdFails, ::testing::ValuesIn(FailCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shifrodel
