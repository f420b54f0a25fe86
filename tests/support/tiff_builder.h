// TIFF files made in code for the tests, written with libtiff: each page
// described by one row of plain fields (a table of cases lists pages), its
// samples given pixel by pixel, drawn as a scan-like or noisy pattern, or
// stored as raw bytes that need not decode.
#ifndef SHIFRODEL_TESTS_SUPPORT_TIFF_BUILDER_H_
#define SHIFRODEL_TESTS_SUPPORT_TIFF_BUILDER_H_

#include <tiffio.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace shifrodel::testing {

// One page. The samples come from the first of these that is set: `value`,
// `sample`, `raw`; else a pattern from `seed`.
struct TiffSpec {
  std::uint32_t width = 16;
  std::uint32_t height = 16;
  std::uint16_t photometric = PHOTOMETRIC_RGB;
  std::uint16_t bits = 8;
  std::uint16_t samples = 3;
  std::uint16_t sample_format = SAMPLEFORMAT_UINT;
  std::uint16_t compression = COMPRESSION_NONE;
  std::uint16_t predictor = PREDICTOR_NONE;  // no tag when none
  std::uint16_t planar = PLANARCONFIG_CONTIG;
  std::uint32_t tile = 0;            // the tiles' side (a multiple of 16); 0 for strips
  std::uint32_t rows_per_strip = 0;  // 0: libtiff's choice
  std::vector<std::uint16_t> extra_samples;
  std::uint16_t orientation = ORIENTATION_TOPLEFT;
  std::optional<float> x_resolution;
  std::optional<float> y_resolution;
  std::uint16_t resolution_unit = RESUNIT_INCH;
  std::string icc_profile;
  std::vector<std::uint16_t> colormap;  // red, then green, then blue entries
  std::optional<double> min_value;      // SMinSampleValue
  std::optional<double> max_value;      // SMaxSampleValue

  // Sample s of pixel (x, y): `value` for signed or floating-point samples,
  // `sample` in the page's own bit depth (a palette index for palette pages).
  std::function<std::uint32_t(std::uint32_t x, std::uint32_t y, int s)> sample;
  std::function<double(std::uint32_t x, std::uint32_t y, int s)> value;
  // The coded data of every strip or tile, as it stands.
  std::optional<std::string> raw;
  // The pattern: a smooth page with a little sensor noise, like a scan, or
  // pure noise, which does not compress.
  bool noise = false;
  std::uint32_t seed = 1;

  // Sets further tags before the page's data is written.
  std::function<void(TIFF*)> tags;
  // When set, the page gets an EXIF directory with the fields this sets.
  std::function<void(TIFF*)> exif;
};

// The bytes of a TIFF file of these pages. `mode` is libtiff's: "w", "wb"
// for a big-endian file, "w8" for BigTIFF. Throws std::runtime_error when
// libtiff refuses a page.
std::string MakeTiff(const std::vector<TiffSpec>& pages, const char* mode = "w");
std::string MakeTiff(const TiffSpec& page);

// MakeTiff's file written at `path` (Windows-1251); a test failure when it
// cannot be.
void WriteTiff(const std::string& path, const std::vector<TiffSpec>& pages, const char* mode = "w");

}  // namespace shifrodel::testing

#endif  // SHIFRODEL_TESTS_SUPPORT_TIFF_BUILDER_H_
