// The repack's usual TIFF page for the builder in support/, and the means to
// look into the files the repack leaves: the samples of every page
// as libtiff decodes them, and libtiff's own listing of every tag.
#ifndef SHIFRODEL_TESTS_REPACK_TIFF_FIXTURE_H_
#define SHIFRODEL_TESTS_REPACK_TIFF_FIXTURE_H_

#include <tiffio.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/tiff_builder.h"

namespace shifrodel::testing {

// A page as a scanner writes it, the repack's usual input: 96 x 64 grey
// samples of 8 bits in strips of 8 rows, at 300 dots per inch, drawn from
// the builder's scan-like pattern.
struct TestPage : TiffSpec {
  TestPage() {
    width = 96;
    height = 64;
    photometric = PHOTOMETRIC_MINISBLACK;
    samples = 1;
    rows_per_strip = 8;
    x_resolution = y_resolution = 300.0f;
  }
};

// The decoded samples of every page: the rows of each plane for strips,
// the tiles in order for tiles. Empty when libtiff cannot read the file.
std::vector<std::string> DecodedPages(const std::string& path);

// libtiff's listing of the tags of every page and of its EXIF directory,
// without the lines of the encoding (compression, predictor, strips or
// tiles) and of directory offsets, which a re-encoded file changes.
std::string CarriedTagListing(const std::string& path);

// The compression of a page, or 0.
std::uint16_t CompressionOf(const std::string& path, int page = 0);

// Overwrites the value of a one-value SHORT or LONG entry of a page of a
// little-endian classic TIFF file, as a damaged file would have it.
void SetEntryValue(const std::string& path, int page, std::uint16_t tag, std::uint32_t value);

}  // namespace shifrodel::testing

#endif  // SHIFRODEL_TESTS_REPACK_TIFF_FIXTURE_H_
