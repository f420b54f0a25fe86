// The re-encoder on files made with libtiff: everything survives, only the
// encoding changes; what cannot be carried is refused before anything is
// written.
#include "repack/tiff/tiff_reencoder.h"

#include <gtest/gtest.h>

#include "repack/tiff_fixture.h"
#include "support/temp_dir.h"
#include "text/cp1251_codec.h"
#include "text/result.h"

namespace shifrodel::testing {
namespace {

// Opens `original` and writes its LZW version to `copy`, both expected to
// work.
void OpenAndWrite(TiffReencoder& reencoder, const std::string& original, const std::string& copy) {
  // Open must succeed before Write. An ASSERT inside a void helper returns only from the helper,
  // which is why every caller checks HasFatalFailure afterwards.
  const Result<void> opened = reencoder.Open(original);
  ASSERT_TRUE(opened) << opened.why();
  const Result<void> written = reencoder.Write(copy);
  ASSERT_TRUE(written) << written.why();
}

// One round-trip case: the pages to write, the libtiff mode for the original, and the predictor
// expected in the LZW copy.
struct RoundTrip {
  const char* name;
  std::vector<TiffSpec> pages;
  // In libtiff's mode letters, "b" asks for a big-endian file and "8" for BigTIFF; the cases use
  // "wb" and "w8" for those kinds.
  const char* mode = "w";
  // The predictor every page of the LZW version should have.
  std::uint16_t predictor = PREDICTOR_NONE;
};

// Starts from the usual TestPage and applies one change, so each case lists only what differs from
// it.
TestPage Page(std::function<void(TestPage&)> change) {
  TestPage page;
  change(page);
  return page;
}

// The expected predictors follow the cases. Horizontal is expected for 8- and 16-bit integer
// samples and floating-point for IEEE samples. None is expected for 12-, 4- and 1-bit samples and
// for the palette page.
std::vector<RoundTrip> RoundTrips() {
  const auto rgb = [](TestPage& p) {
    p.samples = 3;
    p.photometric = PHOTOMETRIC_RGB;
  };
  return {
      {"Grey8", {TestPage{}}, "w", PREDICTOR_HORIZONTAL},
      {"Rgb8", {Page(rgb)}, "w", PREDICTOR_HORIZONTAL},
      {"Grey16", {Page([](TestPage& p) { p.bits = 16; })}, "w", PREDICTOR_HORIZONTAL},
      {"Rgb16BigEndian",
       {Page([&](TestPage& p) {
         rgb(p);
         p.bits = 16;
       })},
       "wb",
       PREDICTOR_HORIZONTAL},
      {"SignedGrey16",
       {Page([](TestPage& p) {
         p.bits = 16;
         p.sample_format = SAMPLEFORMAT_INT;
       })},
       "w",
       PREDICTOR_HORIZONTAL},
      {"Grey12", {Page([](TestPage& p) { p.bits = 12; })}, "w", PREDICTOR_NONE},
      {"Grey4", {Page([](TestPage& p) { p.bits = 4; })}, "w", PREDICTOR_NONE},
      {"BilevelMinIsWhite",
       {Page([](TestPage& p) {
         p.bits = 1;
         p.photometric = PHOTOMETRIC_MINISWHITE;
       })},
       "w",
       PREDICTOR_NONE},
      {"Palette8",
       {Page([](TestPage& p) {
         p.photometric = PHOTOMETRIC_PALETTE;
         p.tags = [](TIFF* t) {
           std::vector<std::uint16_t> r(256), g(256), b(256);
           for (int i = 0; i < 256; ++i) {
             // Three different ramps fill the 256-entry colour map, so a copy that dropped or
             // reordered one would list differently. The factor 257 spreads 0..255 over the full
             // 16-bit range: 255 × 257 = 65535.
             r[i] = static_cast<std::uint16_t>(i * 257);
             g[i] = static_cast<std::uint16_t>((255 - i) * 257);
             b[i] = static_cast<std::uint16_t>(i * 97);
           }
           TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
         };
       })},
       "w",
       PREDICTOR_NONE},
      {"Cmyk8",
       {Page([](TestPage& p) {
         p.samples = 4;
         p.photometric = PHOTOMETRIC_SEPARATED;
         p.tags = [](TIFF* t) { TIFFSetField(t, TIFFTAG_INKSET, INKSET_CMYK); };
       })},
       "w",
       PREDICTOR_HORIZONTAL},
      {"RgbWithUnassociatedAlpha",
       {Page([&](TestPage& p) {
         rgb(p);
         p.samples = 4;
         p.extra_samples = {EXTRASAMPLE_UNASSALPHA};
       })},
       "w",
       PREDICTOR_HORIZONTAL},
      {"PlanarRgb8",
       {Page([&](TestPage& p) {
         rgb(p);
         p.planar = PLANARCONFIG_SEPARATE;
       })},
       "w",
       PREDICTOR_HORIZONTAL},
      {"TiledRgb8WithEdgeTiles",
       {Page([&](TestPage& p) {
         rgb(p);
         // 100 x 70 pixels with 32-pixel tiles leaves partial tiles on the right and bottom edges:
         // 100 = 3 × 32 + 4 and 70 = 2 × 32 + 6.
         p.width = 100;
         p.height = 70;
         p.tile = 32;
       })},
       "w",
       PREDICTOR_HORIZONTAL},
      {"TiledPlanarRgba16",
       {Page([&](TestPage& p) {
         rgb(p);
         p.samples = 4;
         p.extra_samples = {EXTRASAMPLE_ASSOCALPHA};
         p.bits = 16;
         p.planar = PLANARCONFIG_SEPARATE;
         p.tile = 16;
       })},
       "wb",
       PREDICTOR_HORIZONTAL},
      {"Float32",
       {Page([](TestPage& p) {
         p.bits = 32;
         p.sample_format = SAMPLEFORMAT_IEEEFP;
       })},
       "w",
       PREDICTOR_FLOATINGPOINT},
      {"Float64RgbBigEndian",
       {Page([&](TestPage& p) {
         rgb(p);
         p.bits = 64;
         p.sample_format = SAMPLEFORMAT_IEEEFP;
       })},
       "wb",
       PREDICTOR_FLOATINGPOINT},
      {"Float16",
       {Page([](TestPage& p) {
         p.bits = 16;
         p.sample_format = SAMPLEFORMAT_IEEEFP;
       })},
       "w",
       PREDICTOR_FLOATINGPOINT},
      {"BigTiff", {Page(rgb)}, "w8", PREDICTOR_HORIZONTAL},
      {"DeflateWithPredictor",
       {Page([](TestPage& p) {
         // Inputs already compressed another way, including LZW without a predictor, are still
         // expected to come out as LZW, with the predictor their samples call for.
         p.compression = COMPRESSION_ADOBE_DEFLATE;
         p.predictor = PREDICTOR_HORIZONTAL;
       })},
       "w",
       PREDICTOR_HORIZONTAL},
      {"PackBits",
       {Page([](TestPage& p) { p.compression = COMPRESSION_PACKBITS; })},
       "w",
       PREDICTOR_HORIZONTAL},
      {"LzwWithoutPredictor",
       {Page([](TestPage& p) { p.compression = COMPRESSION_LZW; })},
       "w",
       PREDICTOR_HORIZONTAL},
      {"BilevelG4",
       {Page([](TestPage& p) {
         p.bits = 1;
         p.photometric = PHOTOMETRIC_MINISWHITE;
         p.compression = COMPRESSION_CCITTFAX4;
         // One strip holds the whole 64-row bilevel page.
         p.rows_per_strip = 64;
       })},
       "w",
       PREDICTOR_NONE},
      {"OneStripOfAllRows",
       {Page([](TestPage& p) { p.rows_per_strip = p.height; })},
       "w",
       PREDICTOR_HORIZONTAL},
      {"ThreePagesOfOneKind",
       {Page([](TestPage& p) { p.seed = 1; }), Page([](TestPage& p) { p.seed = 2; }),
        Page([](TestPage& p) {
          // The third page is narrower, so the pages of one file differ in size as well as in
          // samples.
          p.seed = 3;
          p.width = 40;
        })},
       "w",
       PREDICTOR_HORIZONTAL},
  };
}

class ReencoderRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// The copy must pass the re-encoder's own Verify, decode to the same samples page by page, and
// give the same tag listing once encoding lines are removed. After that, only the compression of
// each page and the first page's predictor are checked directly.
TEST_P(ReencoderRoundTrip, KeepsEverySampleAndTagAndChangesOnlyTheEncoding) {
  const RoundTrip& c = GetParam();
  TempDir dir;
  const std::string original = dir / "scan.tif";
  const std::string copy = dir / "scan.tif_";
  WriteTiff(original, c.pages, c.mode);
  // WriteTiff reports problems through gtest assertions, so a fatal one stops the test here
  // instead of going on with a missing file.
  if (HasFatalFailure()) return;

  TiffReencoder reencoder(NativeFileSystem());
  OpenAndWrite(reencoder, original, copy);
  if (HasFatalFailure()) return;
  const Result<void> verified = reencoder.Verify(copy);
  EXPECT_TRUE(verified) << verified.why();

  const auto before = DecodedPages(original);
  // Asserting the original's page count keeps the test from comparing two empty vectors, which
  // DecodedPages returns for any unreadable file.
  ASSERT_EQ(before.size(), c.pages.size());
  EXPECT_EQ(DecodedPages(copy), before);
  EXPECT_EQ(CarriedTagListing(copy), CarriedTagListing(original));
  for (std::size_t p = 0; p < c.pages.size(); ++p) {
    EXPECT_EQ(CompressionOf(copy, static_cast<int>(p)), COMPRESSION_LZW);
  }
  // The predictor is read from the first page only. TIFFGetFieldDefaulted gives libtiff's default
  // of no predictor when the tag is absent.
  TIFF* t = TIFFOpen(Cp1251ToUtf8(copy).c_str(), "r");
  ASSERT_NE(t, nullptr);
  std::uint16_t predictor = 0;
  TIFFGetFieldDefaulted(t, TIFFTAG_PREDICTOR, &predictor);
  TIFFClose(t);
  EXPECT_EQ(predictor, c.predictor);
}

// The name generator uses each case's name, so a failure is reported under that name rather than
// under an index.
INSTANTIATE_TEST_SUITE_P(Kinds, ReencoderRoundTrip, ::testing::ValuesIn(RoundTrips()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shifrodel::testing

namespace shifrodel::testing {
namespace {

// Four pages of different kinds go into one file: 8-bit grey strips, 16-bit RGB, Group 4 bilevel
// and deflate tiles. Every page must come out as LZW, with the same samples and tags.
TEST(Reencoder, KeepsEveryPageOfAMixedFile) {
  TempDir dir;
  const std::string original = dir / "pages.tif";
  const std::string copy = dir / "pages.tif_";
  TestPage grey;
  TestPage rgb16;
  rgb16.samples = 3;
  rgb16.photometric = PHOTOMETRIC_RGB;
  rgb16.bits = 16;
  TestPage bilevel;
  bilevel.bits = 1;
  bilevel.photometric = PHOTOMETRIC_MINISWHITE;
  bilevel.compression = COMPRESSION_CCITTFAX4;
  TestPage tiled;
  tiled.tile = 16;
  tiled.compression = COMPRESSION_ADOBE_DEFLATE;
  WriteTiff(original, {grey, rgb16, bilevel, tiled});
  if (HasFatalFailure()) return;

  TiffReencoder reencoder(NativeFileSystem());
  OpenAndWrite(reencoder, original, copy);
  if (HasFatalFailure()) return;
  const Result<void> verified = reencoder.Verify(copy);
  EXPECT_TRUE(verified) << verified.why();
  const auto pages = DecodedPages(copy);
  EXPECT_EQ(pages.size(), 4u);
  EXPECT_EQ(pages, DecodedPages(original));
  EXPECT_EQ(CarriedTagListing(copy), CarriedTagListing(original));
  for (int p = 0; p < 4; ++p) EXPECT_EQ(CompressionOf(copy, p), COMPRESSION_LZW) << p;
}

}  // namespace
}  // namespace shifrodel::testing

namespace shifrodel::testing {
namespace {

// Registers three custom tags so that libtiff can write and read them: ASCII text, a
// variable-length array of LONGs, and undefined bytes. The -1 counts mark a variable length. The
// last number before the name is passcount: 1 for the two arrays, so their TIFFSetField calls pass
// a count before the data.
const TIFFFieldInfo kPrivateTags[] = {
    {65000, -1, -1, TIFF_ASCII, FIELD_CUSTOM, 1, 0, const_cast<char*>("PrivateText")},
    {65001, -1, -1, TIFF_LONG, FIELD_CUSTOM, 1, 1, const_cast<char*>("PrivateNumbers")},
    {65002, -1, -1, TIFF_UNDEFINED, FIELD_CUSTOM, 1, 1, const_cast<char*>("PrivateBlob")},
};

// Writes one page, with private tags and the common metadata blocks, and
// with an EXIF directory (holding a maker note when asked).
void WriteWithMetadata(const std::string& path, bool maker_note) {
  TiffSpec page;
  page.width = 64;
  page.height = 32;
  page.photometric = PHOTOMETRIC_MINISBLACK;
  page.samples = 1;
  page.rows_per_strip = 32;
  // Each sample is (y × 64 + x) / 3 cut to 8 bits, so values repeat in runs of three along a row;
  // for example, x = 5, y = 0 gives 1.
  page.sample = [](std::uint32_t x, std::uint32_t y, int) { return (y * 64 + x) / 3 & 0xFF; };
  page.tags = [](TIFF* t) {
    // The private tags must be merged before TIFFSetField is called with their numbers, or libtiff
    // does not know them.
    TIFFMergeFieldInfo(t, kPrivateTags, 3);
    TIFFSetField(t, TIFFTAG_SOFTWARE, "ScanStation 7");
    TIFFSetField(t, TIFFTAG_IMAGEDESCRIPTION, Cp1251ToUtf8("\xF4 12 \xEE\xEF 1").c_str());
    TIFFSetField(t, 65000, "private text");
    const std::uint32_t numbers[] = {1, 2, 3, 70000};
    TIFFSetField(t, 65001, 4, numbers);
    TIFFSetField(t, 65002, 5, "\x01\x02\x03\x04\x05");
    const std::string icc(300, '\x11'), xmp = "<x:xmpmeta/>", iptc(16, '\x1C');
    const std::string photoshop = "8BIM\x04\x04\0\0\0\0\0\0";
    TIFFSetField(t, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(icc.size()), icc.data());
    TIFFSetField(t, TIFFTAG_XMLPACKET, static_cast<std::uint32_t>(xmp.size()), xmp.data());
    // The count passed is the IPTC byte length divided by 4, so the 16 bytes go in as 4 four-byte
    // values.
    TIFFSetField(t, TIFFTAG_RICHTIFFIPTC, static_cast<std::uint32_t>(iptc.size() / 4), iptc.data());
    TIFFSetField(t, TIFFTAG_PHOTOSHOP, static_cast<std::uint32_t>(photoshop.size()),
                 photoshop.data());
  };
  // The EXIF callback fills the page's EXIF directory. The maker note is added only on request,
  // because the refusal case ExifMakerNote expects Open to refuse a file that has one.
  page.exif = [maker_note](TIFF* t) {
    TIFFSetField(t, EXIFTAG_DATETIMEORIGINAL, "2021:03:04 05:06:07");
    TIFFSetField(t, EXIFTAG_EXPOSURETIME, 0.01);
    if (maker_note) TIFFSetField(t, EXIFTAG_MAKERNOTE, 8, "MAKER\0\0\1");
  };
  WriteTiff(path, {page});
}

// Besides listing equality, reads the private LONG array, the private text and the 300-byte ICC
// profile back through libtiff and compares their values.
TEST(Reencoder, CarriesPrivateTagsMetadataBlocksAndTheExifDirectory) {
  TempDir dir;
  const std::string original = dir / "meta.tif";
  const std::string copy = dir / "meta.tif_";
  WriteWithMetadata(original, false);
  if (HasFatalFailure()) return;

  TiffReencoder reencoder(NativeFileSystem());
  OpenAndWrite(reencoder, original, copy);
  if (HasFatalFailure()) return;
  const Result<void> verified = reencoder.Verify(copy);
  EXPECT_TRUE(verified) << verified.why();
  const std::string listing = CarriedTagListing(copy);
  EXPECT_EQ(listing, CarriedTagListing(original));
  EXPECT_NE(listing.find("2021:03:04 05:06:07"), std::string::npos) << listing;
  EXPECT_NE(listing.find("ScanStation 7"), std::string::npos) << listing;

  TIFF* t = TIFFOpen(Cp1251ToUtf8(copy).c_str(), "r");
  ASSERT_NE(t, nullptr);
  std::uint32_t count = 0;
  const std::uint32_t* numbers = nullptr;
  ASSERT_EQ(TIFFGetField(t, 65001, &count, &numbers), 1);
  EXPECT_EQ(std::vector<std::uint32_t>(numbers, numbers + count),
            (std::vector<std::uint32_t>{1, 2, 3, 70000}));
  const char* text = nullptr;
  ASSERT_EQ(TIFFGetField(t, 65000, &count, &text), 1);
  EXPECT_STREQ(text, "private text");
  const void* icc = nullptr;
  ASSERT_EQ(TIFFGetField(t, TIFFTAG_ICCPROFILE, &count, &icc), 1);
  EXPECT_EQ(std::string(static_cast<const char*>(icc), count), std::string(300, '\x11'));
  TIFFClose(t);
}

// One refusal case: make writes the bad file at a path, and reason must appear somewhere in Open's
// why().
struct Refusal {
  const char* name;
  std::function<void(const std::string& path)> make;
  const char* reason;  // a part of why()
};

// Writes raw bytes with no TIFF structure, for inputs that must fail as not TIFF.
void WriteFile(const std::string& path, const std::string& content) {
  FILE* f = std::fopen(Cp1251ToUtf8(path).c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(content.data(), 1, content.size(), f);
  std::fclose(f);
}

// Each case must make Open fail, naming the cause. JpegSecondPage puts the JPEG page second, so
// the check has to cover pages after the first. The SubIfds parent announces one sub-IFD, and
// libtiff writes the page after it as that sub-IFD, which is why a second page follows.
std::vector<Refusal> Refusals() {
  TestPage jpeg;
  jpeg.compression = COMPRESSION_JPEG;
  TestPage reversed;
  reversed.tags = [](TIFF* t) { TIFFSetField(t, TIFFTAG_FILLORDER, FILLORDER_LSB2MSB); };
  TestPage parent;
  parent.tags = [](TIFF* t) {
    const std::uint64_t offsets[1] = {0};
    TIFFSetField(t, TIFFTAG_SUBIFD, 1, offsets);
  };
  return {
      {"ZeroBytes", [](const std::string& p) { WriteFile(p, ""); }, "not a TIFF file"},
      {"JpegNamedTif",
       [](const std::string& p) { WriteFile(p, std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11)); },
       "not a TIFF file"},
      {"JpegCompressed", [=](const std::string& p) { WriteTiff(p, {jpeg}); }, "JPEG"},
      {"JpegSecondPage",
       [=](const std::string& p) {
         WriteTiff(p, {TestPage{}, jpeg});
       },
       "JPEG"},
      {"ReversedBitOrder", [=](const std::string& p) { WriteTiff(p, {reversed}); }, "FillOrder"},
      {"SubIfds",
       [=](const std::string& p) {
         WriteTiff(p, {parent, TestPage{}});
       },
       "sub-IFDs"},
      {"ExifMakerNote", [](const std::string& p) { WriteWithMetadata(p, true); }, "maker note"},
  };
}

class ReencoderRefusal : public ::testing::TestWithParam<Refusal> {};

// Only Open is called, and it must fail on its own, before any Write.
TEST_P(ReencoderRefusal, RefusesBeforeWritingAnything) {
  TempDir dir;
  const std::string path = dir / "x.tif";
  GetParam().make(path);
  if (HasFatalFailure()) return;
  TiffReencoder reencoder(NativeFileSystem());
  const Result<void> opened = reencoder.Open(path);
  EXPECT_FALSE(opened);
  EXPECT_NE(opened.why().find(GetParam().reason), std::string::npos) << opened.why();
}

INSTANTIATE_TEST_SUITE_P(Files, ReencoderRefusal, ::testing::ValuesIn(Refusals()),
                         [](const auto& info) { return std::string(info.param.name); });

// Overwrites the first occurrence of `what` in a file.
void Tamper(const std::string& path, const std::string& what, const std::string& with) {
  // Reads at most 1 << 20 bytes (1 MiB), enough for these small files, and writes `with` over the
  // first match. A replacement of the same length leaves every offset in the file unchanged.
  FILE* f = std::fopen(Cp1251ToUtf8(path).c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  std::string content(1 << 20, '\0');
  content.resize(std::fread(content.data(), 1, content.size(), f));
  const std::size_t at = content.find(what);
  ASSERT_NE(at, std::string::npos);
  std::fseek(f, static_cast<long>(at), SEEK_SET);
  std::fwrite(with.data(), 1, with.size(), f);
  std::fclose(f);
}

TEST(Reencoder, VerifyFindsATagThatDiffers) {
  TempDir dir;
  const std::string original = dir / "meta.tif";
  const std::string copy = dir / "meta.tif_";
  WriteWithMetadata(original, false);
  if (HasFatalFailure()) return;
  TiffReencoder reencoder(NativeFileSystem());
  OpenAndWrite(reencoder, original, copy);
  if (HasFatalFailure()) return;
  // The replacement has the same length, so only the value of the Software tag differs; Verify
  // names it by its standard number, 305.
  Tamper(copy, "ScanStation 7", "ScanStation 8");
  const Result<void> verified = reencoder.Verify(copy);
  EXPECT_FALSE(verified);
  EXPECT_NE(verified.why().find("tag 305"), std::string::npos) << verified.why();
}

// A 512 x 512 grey scan at `path`, its samples drawn from `seed`.
void WriteScan(const std::string& path, std::uint32_t seed = 1) {
  // A 512 x 512 page is large enough that the copy's strip data runs well past offset 4000, which
  // the damage test below relies on.
  TestPage page;
  page.width = 512;
  page.height = 512;
  page.seed = seed;
  WriteTiff(path, {page});
}

// A copy with every tag right, and laid out as the re-encoder lays it out,
// whose samples are another scan's: only the fingerprints tell them apart.
TEST(Reencoder, VerifyFindsSamplesThatDiffer) {
  // The other scan is re-encoded by its own re-encoder into a copy laid out the same way.
  // Verifying that copy against the first source must therefore fail on samples alone. Pages are
  // counted from 1 in the message.
  TempDir dir;
  const std::string original = dir / "scan.tif";
  const std::string other = dir / "other.tif";
  const std::string copy = dir / "scan.tif_";
  const std::string other_copy = dir / "other.tif_";
  WriteScan(original);
  WriteScan(other, 2);
  if (HasFatalFailure()) return;
  TiffReencoder reencoder(NativeFileSystem());
  OpenAndWrite(reencoder, original, copy);
  if (HasFatalFailure()) return;
  TiffReencoder other_reencoder(NativeFileSystem());
  const Result<void> other_opened = other_reencoder.Open(other);
  ASSERT_TRUE(other_opened) << other_opened.why();
  const Result<void> other_written = other_reencoder.Write(other_copy);
  ASSERT_TRUE(other_written) << other_written.why();
  const Result<void> verified = reencoder.Verify(copy);
  // Verify passes on the real copy first, so the later failure comes from the swapped file and not
  // from the re-encoder's state.
  ASSERT_TRUE(verified) << verified.why();
  const Result<void> mixed_up = reencoder.Verify(other_copy);
  EXPECT_FALSE(mixed_up);
  EXPECT_EQ(mixed_up.why(), "page 1 of the temporary file decodes to other samples");
}

TEST(Reencoder, VerifyFindsACopyDamagedInItsCodes) {
  TempDir dir;
  const std::string original = dir / "scan.tif";
  const std::string copy = dir / "scan.tif_";
  WriteScan(original);
  if (HasFatalFailure()) return;
  TiffReencoder reencoder(NativeFileSystem());
  OpenAndWrite(reencoder, original, copy);
  if (HasFatalFailure()) return;
  // The strips start after the 8-byte header; change some codes well inside.
  FILE* f = std::fopen(Cp1251ToUtf8(copy).c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  // Offset 4000 lies inside the LZW strip data of the copy; flipping bit 0x10 of one byte there
  // changes the codes without touching the tags.
  std::fseek(f, 4000, SEEK_SET);
  const int code = std::fgetc(f);
  std::fseek(f, 4000, SEEK_SET);  // a stream turns from reading to writing only at a seek
  std::fputc(code ^ 0x10, f);
  std::fclose(f);
  const Result<void> verified = reencoder.Verify(copy);
  EXPECT_FALSE(verified);
  EXPECT_NE(verified.why().find("page 1 of the temporary file"), std::string::npos)
      << verified.why();
}

// The bits after a row's last pixel carry no sample, and the fax decoders
// leave them as they find them: the copy holds zeros there, not whatever the
// decoding buffer held, so the same file repacks to the same bytes anywhere.
TEST(Reencoder, RowPaddingOfABilevelPageIsZero) {
  TempDir dir;
  TestPage page;
  page.width = 10;  // six bits of padding in every two-byte row
  page.bits = 1;
  page.photometric = PHOTOMETRIC_MINISWHITE;
  // Group 3 run-length and Group 4 are both checked. The same page is reused, so only the
  // compression changes between the two passes.
  for (const std::uint16_t compression : {COMPRESSION_CCITTRLE, COMPRESSION_CCITTFAX4}) {
    const std::string original = dir / ("fax" + std::to_string(compression) + ".tif");
    const std::string copy = original + "_";
    page.compression = compression;
    WriteTiff(original, {page});
    if (HasFatalFailure()) return;
    TiffReencoder reencoder(NativeFileSystem());
    OpenAndWrite(reencoder, original, copy);
    if (HasFatalFailure()) return;
    const std::vector<std::string> pages = DecodedPages(copy);
    ASSERT_EQ(pages.size(), 1u);
    // 10 one-bit pixels take 2 bytes per row, so the 64 rows give 128 bytes.
    ASSERT_EQ(pages[0].size(), 2u * page.height);
    for (std::uint32_t row = 0; row < page.height; ++row) {
      // The low six bits of each row's second byte are its padding; the mask 0x3F selects them.
      EXPECT_EQ(pages[0][2 * row + 1] & 0x3F, 0)
          << "compression " << compression << ", row " << row;
    }
  }
}

// One 512-row LZW strip has bytes 200 to 2199 overwritten with 0xFF. Open is still asserted to
// succeed, while Write, which must decode the strip, is expected to fail.
TEST(Reencoder, ASourceThatCannotBeDecodedFailsTheWrite) {
  TempDir dir;
  const std::string original = dir / "scan.tif";
  TestPage page;
  page.width = 512;
  page.height = 512;
  page.compression = COMPRESSION_LZW;
  page.rows_per_strip = 512;
  WriteTiff(original, {page});
  if (HasFatalFailure()) return;
  FILE* f = std::fopen(Cp1251ToUtf8(original).c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  std::fseek(f, 200, SEEK_SET);
  const std::string garbage(2000, '\xFF');
  std::fwrite(garbage.data(), 1, garbage.size(), f);
  std::fclose(f);

  TiffReencoder reencoder(NativeFileSystem());
  const Result<void> opened = reencoder.Open(original);
  ASSERT_TRUE(opened) << opened.why();
  EXPECT_FALSE(reencoder.Write(dir / "scan.tif_"));
  EXPECT_TRUE(reencoder.created());
}

}  // namespace
}  // namespace shifrodel::testing
