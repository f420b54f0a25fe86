/*
 * Test helpers that inspect TIFF files through libtiff and the C library. They open a Windows-1251
 * path in the platform's own form, decode the samples of every page, list the tags libtiff prints
 * with the encoding lines removed, read a page's compression, and patch one tag entry in place.
 * Each reader opens its own handle through OpenNative, and the TiffHandle deleter closes it on
 * every return, so the helpers can run in any order on the same file. SetEntryValue works on the
 * raw bytes and expects a little-endian classic header.
 */
#include "repack/tiff_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>

#include "text/cp1251_codec.h"

namespace shifrodel::testing {
namespace {

// Deleter that lets a unique_ptr close the libtiff handle on every early return below.
struct TiffCloser {
  void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// The file of a Windows-1251 path, opened by libtiff or the C library with
// the system's own form of the name.
#ifdef _WIN32
std::wstring Wide(std::string_view cp1251) {
  // The wide-character Windows calls take UTF-16, so each char16_t unit is copied into a wchar_t,
  // which is 16 bits on Windows.
  const std::u16string wide = Cp1251ToUtf16(cp1251);
  return std::wstring(wide.begin(), wide.end());
}

TiffHandle OpenNative(const std::string& path, const char* mode) {
  return TiffHandle(TIFFOpenW(Wide(path).c_str(), mode));
}

FILE* OpenFile(const std::string& path, const char* mode) {
  return _wfopen(Wide(path).c_str(), Wide(mode).c_str());
}
#else
TiffHandle OpenNative(const std::string& path, const char* mode) {
  return TiffHandle(TIFFOpen(Cp1251ToUtf8(path).c_str(), mode));
}

FILE* OpenFile(const std::string& path, const char* mode) {
  return std::fopen(Cp1251ToUtf8(path).c_str(), mode);
}
#endif

}  // namespace

std::vector<std::string> DecodedPages(const std::string& path) {
  std::vector<std::string> pages;
  TiffHandle tiff = OpenNative(path, "r");
  // An unreadable file gives an empty list, and callers compare that list against the expected
  // page count.
  if (tiff == nullptr) return pages;
  TIFF* t = tiff.get();
  do {
    std::string page;
    if (TIFFIsTiled(t)) {
      const tmsize_t size = TIFFTileSize(t);
      std::string tile(static_cast<std::size_t>(size), '\0');
      for (std::uint32_t i = 0; i < TIFFNumberOfTiles(t); ++i) {
        // Each tile is read whole, including its padding past the image edge, so a tiled page has
        // tiles × TIFFTileSize bytes; for 100 x 70 pixels in 32-pixel tiles that is 4 × 3 = 12
        // tiles. Any failed read drops the pages already decoded and returns empty.
        if (TIFFReadEncodedTile(t, i, tile.data(), size) != size) return {};
        page += tile;
      }
    } else {
      std::uint32_t length = 0;
      std::uint16_t samples = 1, planar = PLANARCONFIG_CONTIG;
      TIFFGetField(t, TIFFTAG_IMAGELENGTH, &length);
      TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &samples);
      TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
      // With separate planes each sample forms its own plane of rows, so three samples mean three
      // passes over all rows; contiguous data takes one pass.
      const std::uint16_t planes = planar == PLANARCONFIG_SEPARATE ? samples : 1;
      std::string row(static_cast<std::size_t>(TIFFScanlineSize(t)), '\0');
      for (std::uint16_t plane = 0; plane < planes; ++plane) {
        for (std::uint32_t y = 0; y < length; ++y) {
          // Rows are read in increasing y within each plane, the order libtiff needs for
          // compressed strips, which cannot seek backwards.
          if (TIFFReadScanline(t, row.data(), y, plane) < 0) return {};
          page += row;
        }
      }
    }
    pages.push_back(std::move(page));
  } while (TIFFReadDirectory(t) == 1);
  return pages;
}

std::string CarriedTagListing(const std::string& path) {
  TiffHandle tiff = OpenNative(path, "r");
  if (tiff == nullptr) return "<unreadable>";
  TIFF* t = tiff.get();
  // TIFFPrintDirectory writes only to a FILE*, so the listing goes to a temporary file and is then
  // read back into a string.
  FILE* out = std::tmpfile();
  if (out == nullptr) return "<no temporary file>";
  std::vector<toff_t> exif;
  do {
    TIFFPrintDirectory(t, out, 0);
    toff_t offset = 0;
    // EXIF offsets are collected first and printed after the main chain, because reading an EXIF
    // directory moves the handle off the chain that TIFFReadDirectory follows.
    if (TIFFGetField(t, TIFFTAG_EXIFIFD, &offset) == 1) exif.push_back(offset);
  } while (TIFFReadDirectory(t) == 1);
  for (toff_t offset : exif) {
    if (TIFFReadEXIFDirectory(t, offset) == 1) TIFFPrintDirectory(t, out, 0);
  }
  std::string listing;
  std::rewind(out);
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
    listing.append(buffer, n);
  std::fclose(out);
  std::istringstream lines(listing);
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    static const char* const kEncoding[] = {"TIFF Directory at offset",
                                            "Compression Scheme",
                                            "Predictor",
                                            "Rows/Strip",
                                            "EXIFIFDOffset",
                                            "Group 3 Options",
                                            "Group 4 Options"};
    bool skip = false;
    // A line is dropped if it contains any of the prefixes anywhere. This includes the
    // EXIFIFDOffset line, whose value changes whenever the file is laid out anew.
    for (const char* prefix : kEncoding) skip = skip || line.find(prefix) != std::string::npos;
    if (!skip) kept += line + "\n";
  }
  return kept;
}

std::uint16_t CompressionOf(const std::string& path, int page) {
  TiffHandle tiff = OpenNative(path, "r");
  // Both an unopenable file and a page past the last give 0.
  if (tiff == nullptr || TIFFSetDirectory(tiff.get(), static_cast<tdir_t>(page)) != 1) return 0;
  std::uint16_t compression = 0;
  TIFFGetField(tiff.get(), TIFFTAG_COMPRESSION, &compression);
  return compression;
}

void SetEntryValue(const std::string& path, int page, std::uint16_t tag, std::uint32_t value) {
  FILE* f = OpenFile(path, "r+b");
  ASSERT_NE(f, nullptr) << path;
  // Reads a little-endian unsigned value of 2 or 4 bytes at a file offset, and gives 0 on a short
  // read; for example, the bytes 08 00 00 00 give 8.
  const auto read_at = [f](long at, int bytes) {
    std::uint8_t b[4] = {};
    std::fseek(f, at, SEEK_SET);
    if (std::fread(b, 1, bytes, f) != static_cast<std::size_t>(bytes)) return std::uint32_t{0};
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[i];
    return v;
  };
  // Offset 4 of a classic header holds the offset of the first IFD.
  long ifd = read_at(4, 4);
  // An IFD is a 2-byte entry count, then 12 bytes per entry, then the 4-byte offset of the next
  // IFD. So an IFD at 8 with 10 entries has its next offset at 8 + 2 + 120 = 130.
  for (int p = 0; p < page; ++p) ifd = read_at(ifd + 2 + read_at(ifd, 2) * 12, 4);
  int size = 0;
  const std::uint32_t entries = read_at(ifd, 2);
  for (std::uint32_t i = 0; i < entries && size == 0; ++i) {
    const long at = ifd + 2 + static_cast<long>(i) * 12;
    const std::uint32_t type = read_at(at + 2, 2);
    // An entry matches only if it has this tag and a count of 1, so its value sits inline at byte
    // 8 of the entry.
    if (read_at(at, 2) != tag || read_at(at + 4, 4) != 1) continue;
    // A type other than SHORT or LONG leaves size at 0: nothing is written, the search goes on,
    // and the closing expectation reports it.
    size = type == TIFF_SHORT ? 2 : type == TIFF_LONG ? 4 : 0;
    std::uint8_t b[4];
    // The value is laid out little-endian; a SHORT takes only the low two bytes.
    for (int k = 0; k < 4; ++k) b[k] = static_cast<std::uint8_t>(value >> (8 * k));
    std::fseek(f, at + 8, SEEK_SET);
    std::fwrite(b, 1, size, f);
  }
  std::fclose(f);
  EXPECT_NE(size, 0) << "page " << page << " has no one-value SHORT or LONG tag " << tag;
}

}  // namespace shifrodel::testing
