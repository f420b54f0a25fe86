// The one writer of TIFF test files: libtiff writes into a growing buffer in
// memory, a page at a time, from the fields of each page's row.
#include "support/tiff_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "platform/file_system.h"

namespace shifrodel::testing {
namespace {

// A growable file in memory for libtiff to write.
struct Buffer {
  std::string bytes;
  // This is where the next read or write starts, and a seek may put it past the end of bytes.
  std::size_t position = 0;
};

tmsize_t BufferRead(thandle_t h, void* data, tmsize_t size) {
  auto* b = static_cast<Buffer*>(h);
  // n is clamped to what lies after position, so a position at or past the end reads 0 bytes.
  const std::size_t n =
      std::min<std::size_t>(size, b->bytes.size() - std::min(b->position, b->bytes.size()));
  std::memcpy(data, b->bytes.data() + b->position, n);
  b->position += n;
  return static_cast<tmsize_t>(n);
}

tmsize_t BufferWrite(thandle_t h, void* data, tmsize_t size) {
  auto* b = static_cast<Buffer*>(h);
  // A write after a seek past the end grows the string, and resize fills the gap with zero bytes.
  if (b->bytes.size() < b->position + size) b->bytes.resize(b->position + size);
  std::memcpy(b->bytes.data() + b->position, data, size);
  b->position += size;
  return size;
}

toff_t BufferSeek(thandle_t h, toff_t offset, int whence) {
  auto* b = static_cast<Buffer*>(h);
  const std::size_t base = whence == SEEK_SET   ? 0
                           : whence == SEEK_CUR ? b->position
                                                : b->bytes.size();
  // SEEK_END counts from the current size, and the new position is returned as the seek's result.
  b->position = base + offset;
  return b->position;
}

int BufferClose(thandle_t) { return 0; }
toff_t BufferSize(thandle_t h) { return static_cast<Buffer*>(h)->bytes.size(); }
// Returning 0 tells libtiff the buffer cannot be mapped, so it reads through BufferRead instead.
int NoMap(thandle_t, void**, toff_t*) { return 0; }
void NoUnmap(thandle_t, void*, toff_t) {}

struct TiffCloser {
  void operator()(TIFF* t) const { TIFFClose(t); }
};

void Require(bool ok, const char* what) {
  // Turns a refusal by libtiff into the std::runtime_error that MakeTiff throws, named after the
  // call that failed.
  if (!ok) throw std::runtime_error(what);
}

// An IEEE half-precision number nearest below `v`, for values of at most
// 11 significant bits between 2^-14 and 65504 in magnitude, 0, and NaN.
std::uint16_t ToHalf(double v) {
  if (std::isnan(v)) return 0x7E00;
  const std::uint16_t sign = v < 0 ? 0x8000 : 0;
  if (v == 0) return sign;
  int exponent = 0;
  // frexp gives |v| = fraction * 2^exponent, which is 1.m * 2^(exponent-1); with the half format's
  // bias of 15, the stored exponent is exponent + 14.
  const double fraction = std::frexp(std::fabs(v), &exponent);  // 0.5 <= fraction < 1
  // fraction * 2048 lies in [1024, 2048), so the mask drops the implicit leading bit and
  // truncation rounds down. For 3.0: fraction 0.75 and exponent 2 give mantissa 0x200 and exponent
  // field 16, so the result is 0x4200.
  const auto mantissa = static_cast<std::uint16_t>(fraction * 2048) & 0x3FF;
  return static_cast<std::uint16_t>(sign | (exponent + 14) << 10 | mantissa);
}

template <typename T>
void Put(std::uint8_t* out, T value) {
  // memcpy writes the value's bytes in host order and makes no alignment demand on out.
  std::memcpy(out, &value, sizeof value);
}

// Sample `value` as `bits` of `format`, in the machine's byte order as
// libtiff takes it.
void PutValue(std::uint8_t* out, std::uint16_t format, std::uint16_t bits, double value) {
  if (format == SAMPLEFORMAT_IEEEFP) {
    if (bits == 16) Put(out, ToHalf(value));
    if (bits == 32) Put(out, static_cast<float>(value));
    if (bits == 64) Put(out, value);
    return;
  }
  // Formats other than floating point are written as signed integers. Any depth other than those
  // listed, here or above, leaves the zeroed bytes as they are.
  if (bits == 8) Put(out, static_cast<std::int8_t>(value));
  if (bits == 16) Put(out, static_cast<std::int16_t>(value));
  if (bits == 32) Put(out, static_cast<std::int32_t>(value));
}

// Packs the samples of `pixels` pixels of row `y` from x0, starting at
// sample `first_sample`, `samples_per_pixel` of them per pixel.
void PackSamples(const TiffSpec& spec, std::uint32_t y, std::uint32_t x0, std::uint32_t pixels,
                 int first_sample, int samples_per_pixel, std::vector<std::uint8_t>& out) {
  const std::size_t count = std::size_t{pixels} * samples_per_pixel;
  // The size is rounded up to whole bytes: 16 pixels of 3 one-bit samples take 48 bits, or 6
  // bytes, and 5 four-bit samples take 20 bits, or 3 bytes.
  out.assign((count * spec.bits + 7) / 8, 0);
  for (std::size_t i = 0; i < count; ++i) {
    // Sample i belongs to pixel x0 + i / samples_per_pixel. With separate planes samples_per_pixel
    // is 1, so s is the plane.
    const std::uint32_t x = x0 + static_cast<std::uint32_t>(i / samples_per_pixel);
    const int s = first_sample + static_cast<int>(i % samples_per_pixel);
    // value wins over sample when both are set. Columns past the width, where a tile hangs over
    // the page's right edge, get 0.
    if (spec.value) {
      PutValue(out.data() + i * spec.bits / 8, spec.sample_format, spec.bits,
               x < spec.width ? spec.value(x, y, s) : 0);
      continue;
    }
    const std::uint32_t v = x < spec.width ? spec.sample(x, y, s) : 0;
    if (spec.bits == 32) {
      Put(out.data() + i * 4, v);
    } else if (spec.bits == 16) {
      Put(out.data() + i * 2, static_cast<std::uint16_t>(v));
    } else if (spec.bits == 8) {
      out[i] = static_cast<std::uint8_t>(v);
    } else {
      // Any other depth: packed with the first sample in the high bits.
      std::size_t bit = i * spec.bits;
      // Bits are counted from the high bit of each byte: at 4 bits, sample 1 with value 0xA starts
      // at bit 4 and sets 0x08 and 0x02, which forms the low nibble of byte 0.
      for (int b = spec.bits - 1; b >= 0; --b, ++bit) {
        if ((v >> b & 1) != 0) out[bit / 8] |= static_cast<std::uint8_t>(0x80 >> bit % 8);
      }
    }
  }
}

// The page's samples, pixel by pixel, through libtiff's scanline and tile
// writers.
void WritePixels(TIFF* tiff, const TiffSpec& spec) {
  const bool separate = spec.planar == PLANARCONFIG_SEPARATE;
  // A contiguous page packs all samples of a pixel together in one pass. A separate page makes one
  // pass per sample, with the plane number doubling as the first sample.
  const int per_pixel = separate ? 1 : spec.samples;
  const int planes = separate ? spec.samples : 1;
  std::vector<std::uint8_t> row;
  if (spec.tile != 0) {
    std::vector<std::uint8_t> tile;
    for (int plane = 0; plane < planes; ++plane) {
      for (std::uint32_t ty = 0; ty < spec.height; ty += spec.tile) {
        for (std::uint32_t tx = 0; tx < spec.width; tx += spec.tile) {
          tile.clear();
          for (std::uint32_t y = ty; y < ty + spec.tile; ++y) {
            // Rows below the page repeat its last row to fill a tile that hangs over the bottom.
            // For example, height 20 with 16-pixel tiles gives the second tile row rows 16 to 31,
            // and rows 20 to 31 copy row 19.
            PackSamples(spec, std::min(y, spec.height - 1), tx, spec.tile, plane, per_pixel, row);
            tile.insert(tile.end(), row.begin(), row.end());
          }
          Require(
              TIFFWriteTile(tiff, tile.data(), tx, ty, 0, static_cast<std::uint16_t>(plane)) >= 0,
              "TIFFWriteTile");
        }
      }
    }
    return;
  }
  for (int plane = 0; plane < planes; ++plane) {
    // Rows are written top to bottom, one plane after another.
    for (std::uint32_t y = 0; y < spec.height; ++y) {
      PackSamples(spec, y, 0, spec.width, plane, per_pixel, row);
      Require(TIFFWriteScanline(tiff, row.data(), y, static_cast<std::uint16_t>(plane)) >= 0,
              "TIFFWriteScanline");
    }
  }
}

// The pattern's bytes: a smooth page with a little sensor noise, or noise.
std::string Pattern(const TiffSpec& spec, std::size_t size) {
  std::string data(size, '\0');
  // The state is seeded from spec.seed, so the same seed gives the same bytes on every run.
  std::uint64_t state = spec.seed;
  for (std::size_t i = 0; i < size; ++i) {
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = (state ^ (state >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    const auto noise = static_cast<std::uint8_t>(z >> 56);
    // The smooth page rises one step every 7 bytes plus a slower step every 977, wraps at 200 and
    // adds 0 to 3 of noise, so every byte stays below 203. For example, byte 700 is 100 + noise.
    data[i] = static_cast<char>(spec.noise ? noise : (i / 7 + i / 977) % 200 + (noise & 3));
  }
  return data;
}

// Every strip or tile at once: the raw bytes as they stand, or the pattern
// through the page's coding.
void WriteUnits(TIFF* t, const TiffSpec& spec, std::uint32_t rows_per_strip) {
  const bool tiled = spec.tile != 0;
  const std::uint32_t units = tiled ? TIFFNumberOfTiles(t) : TIFFNumberOfStrips(t);
  if (spec.raw) {
    std::string raw = *spec.raw;  // libtiff takes the bytes as writable
    const auto size = static_cast<tmsize_t>(raw.size());
    // Every strip or tile gets the same raw bytes, and a short write throws.
    for (std::uint32_t i = 0; i < units; ++i) {
      const tmsize_t written = tiled ? TIFFWriteRawTile(t, i, raw.data(), size)
                                     : TIFFWriteRawStrip(t, i, raw.data(), size);
      Require(written == size, "TIFFWriteRaw");
    }
    return;
  }
  const tmsize_t size = tiled ? TIFFTileSize(t) : TIFFStripSize(t);
  // One pattern covers all units at full size, so each unit gets its own run of bytes.
  std::string data = Pattern(spec, static_cast<std::size_t>(size) * units);
  const std::uint32_t per_plane =
      spec.planar == PLANARCONFIG_SEPARATE ? units / spec.samples : units;
  for (std::uint32_t i = 0; i < units; ++i) {
    char* unit = data.data() + i * size;
    if (tiled) {
      // Tiles are always passed at full size, since a tile covers its whole side even past the
      // page's edge.
      Require(TIFFWriteEncodedTile(t, i, unit, size) == size, "TIFFWriteEncodedTile");
      continue;
    }
    const std::uint32_t rows =
        std::min(rows_per_strip, spec.height - (i % per_plane) * rows_per_strip);
    const tmsize_t bytes = TIFFVStripSize(t, rows);
    Require(TIFFWriteEncodedStrip(t, i, unit, bytes) == bytes, "TIFFWriteEncodedStrip");
  }
}

void SetTags(TIFF* t, const TiffSpec& spec) {
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, spec.width);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, spec.height);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, spec.bits);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, spec.samples);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, spec.photometric);
  TIFFSetField(t, TIFFTAG_COMPRESSION, spec.compression);
  // Predictor and resolution unit are written only when there is something for them to qualify.
  if (spec.predictor != PREDICTOR_NONE) TIFFSetField(t, TIFFTAG_PREDICTOR, spec.predictor);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, spec.planar);
  TIFFSetField(t, TIFFTAG_ORIENTATION, spec.orientation);
  TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, spec.sample_format);
  if (spec.min_value) TIFFSetField(t, TIFFTAG_SMINSAMPLEVALUE, *spec.min_value);
  if (spec.max_value) TIFFSetField(t, TIFFTAG_SMAXSAMPLEVALUE, *spec.max_value);
  if (!spec.extra_samples.empty()) {
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, static_cast<std::uint16_t>(spec.extra_samples.size()),
                 spec.extra_samples.data());
  }
  if (spec.x_resolution) TIFFSetField(t, TIFFTAG_XRESOLUTION, *spec.x_resolution);
  if (spec.y_resolution) TIFFSetField(t, TIFFTAG_YRESOLUTION, *spec.y_resolution);
  if (spec.x_resolution || spec.y_resolution) {
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, spec.resolution_unit);
  }
  if (!spec.icc_profile.empty()) {
    TIFFSetField(t, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(spec.icc_profile.size()),
                 spec.icc_profile.data());
  }
  if (!spec.colormap.empty()) {
    // colormap holds three equal runs of n entries, red, then green, then blue, passed as three
    // pointers.
    const std::size_t n = spec.colormap.size() / 3;
    TIFFSetField(t, TIFFTAG_COLORMAP, spec.colormap.data(), spec.colormap.data() + n,
                 spec.colormap.data() + 2 * n);
  }
  if (spec.compression == COMPRESSION_JPEG && spec.photometric == PHOTOMETRIC_YCBCR) {
    // In this mode libtiff takes RGB samples and converts them to YCbCr itself when coding JPEG.
    TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
  }
}

// Writes an EXIF directory with the page's fields and points the page,
// which is directory `page` and already written, at it.
void WriteExif(TIFF* t, const TiffSpec& spec, int page) {
  Require(TIFFCreateEXIFDirectory(t) == 0, "TIFFCreateEXIFDirectory");
  spec.exif(t);
  std::uint64_t exif = 0;
  // The EXIF directory's offset in the file comes back in exif.
  Require(TIFFWriteCustomDirectory(t, &exif) == 1, "TIFFWriteCustomDirectory");
  // page is the 0-based index of the page's directory. libtiff must be back on that directory
  // before the tag can take the offset and the directory can be rewritten.
  Require(TIFFSetDirectory(t, static_cast<tdir_t>(page)) == 1, "TIFFSetDirectory");
  TIFFSetField(t, TIFFTAG_EXIFIFD, exif);
  Require(TIFFRewriteDirectory(t) == 1, "TIFFRewriteDirectory");
}

}  // namespace

std::string MakeTiff(const std::vector<TiffSpec>& pages, const char* mode) {
  Buffer buffer;
  std::unique_ptr<TIFF, TiffCloser> tiff(TIFFClientOpen("fixture", mode, &buffer, BufferRead,
                                                        BufferWrite, BufferSeek, BufferClose,
                                                        BufferSize, NoMap, NoUnmap));
  Require(tiff != nullptr, "TIFFClientOpen");
  TIFF* t = tiff.get();
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const TiffSpec& spec = pages[p];
    SetTags(t, spec);
    // The page type is marked only when the file has several pages.
    if (pages.size() > 1) TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    // The page carries the EXIF tag from its first write, and WriteExif puts in the real offset
    // once the EXIF directory exists.
    if (spec.exif) TIFFSetField(t, TIFFTAG_EXIFIFD, std::uint64_t{0});
    // This value is kept for WriteUnits, which needs it to size each plane's last strip. It stays
    // 0 for tiled pages.
    std::uint32_t rows_per_strip = 0;
    if (spec.tile != 0) {
      TIFFSetField(t, TIFFTAG_TILEWIDTH, spec.tile);
      TIFFSetField(t, TIFFTAG_TILELENGTH, spec.tile);
    } else {
      rows_per_strip = spec.rows_per_strip != 0 ? spec.rows_per_strip : TIFFDefaultStripSize(t, 0);
      TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rows_per_strip);
    }
    // The hook runs after the layout tags and before any data is written, so it can add tags or
    // change them.
    if (spec.tags) spec.tags(t);
    // Pixels from value or sample go through libtiff's coding. Otherwise WriteUnits writes the raw
    // bytes or the pattern.
    if (spec.value || spec.sample) {
      WritePixels(t, spec);
    } else {
      WriteUnits(t, spec, rows_per_strip);
    }
    // Writing the directory ends this page, and the next pass of the loop fills a fresh one.
    Require(TIFFWriteDirectory(t) == 1, "TIFFWriteDirectory");
    if (spec.exif) WriteExif(t, spec, static_cast<int>(p));
  }
  // Closing flushes libtiff's last writes into buffer, so it must happen before the bytes are
  // copied out. buffer is declared before tiff, so it outlives the TIFF.
  tiff.reset();
  return buffer.bytes;
}

// A single page, written in the default "w" mode.
std::string MakeTiff(const TiffSpec& page) { return MakeTiff(std::vector<TiffSpec>{page}); }

void WriteTiff(const std::string& path, const std::vector<TiffSpec>& pages, const char* mode) {
  // On failure ASSERT_TRUE returns from this function only, with the test marked failed.
  ASSERT_TRUE(NativeFileSystem().WriteFileAtomically(path, MakeTiff(pages, mode))) << path;
}

}  // namespace shifrodel::testing
