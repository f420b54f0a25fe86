// The decision whether a TIFF page can be rewritten losslessly, and the
// plan for it: strip or tile sizes, planar layout and predictor; every
// refusal comes with the reason the repack reports.
#include "repack/tiff/tiff_page_plan.h"

#include <algorithm>
#include <bit>
#include <set>

namespace shifrodel {
namespace {

// A strip of the LZW version holds about this many bytes of samples: large
// enough that the restarts of the code table and of the predictor at every
// strip cost next to nothing, small enough for any reader.
constexpr std::uint64_t kTargetStripBytes = 128 * 1024;
// The largest row, strip or tile the re-encoder holds in memory.
constexpr std::uint64_t kMaxBufferBytes = 256ull << 20;

// PhotometricInterpretation values that change the plan: palette pages get no predictor, YCbCr
// pages are checked for subsampling, and the two Log values are refused outright.
constexpr std::uint16_t kPhotometricPalette = 3;
constexpr std::uint16_t kPhotometricYCbCr = 6;
constexpr std::uint16_t kPhotometricLogL = 32844;
constexpr std::uint16_t kPhotometricLogLuv = 32845;

// Checked before IsLossless so that JPEG pages get their own reason; IsLossless would refuse them
// anyway, with only the compression number as the reason.
bool IsJpeg(std::uint16_t compression) {
  return compression == COMPRESSION_OJPEG || compression == COMPRESSION_JPEG ||
         compression == 34892;  // lossy JPEG of DNG
}

// Lossless codings whose decoded samples are exactly what was stored.
bool IsLossless(std::uint16_t compression) {
  // Any value not listed, including unknown or private codes, falls to the default and the page is
  // refused with its number.
  switch (compression) {
    case COMPRESSION_NONE:
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
    case COMPRESSION_LZW:
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
    case COMPRESSION_PACKBITS:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_NEXT:
    case COMPRESSION_THUNDERSCAN:
    case COMPRESSION_LZMA:
    case COMPRESSION_ZSTD:
      return true;
    default:
      return false;
  }
}

// The sizes libtiff swaps into the host's byte order when it decodes.
bool SwappedSampleSize(int bits) { return bits == 16 || bits == 24 || bits == 32 || bits == 64; }

// True when every value of a SHORT entry (one per sample) is the same.
bool AllValuesEqual(File& file, const TiffLayout& layout, const TiffEntry* entry) {
  // A missing entry or one with a single value counts as uniform, so the page passes this check.
  if (entry == nullptr || entry->count <= 1) return true;
  const auto first = ReadTiffUint(file, layout, *entry, 0);
  // Each value is compared with value 0 and the loop stops at the first difference: 8, 8, 8 gives
  // true; 8, 8, 16 gives false at index 2.
  for (std::uint64_t i = 1; i < entry->count; ++i) {
    if (ReadTiffUint(file, layout, *entry, i) != first) return false;
  }
  return true;
}

}  // namespace

// Ceiling divisions, times the planes. Tiles: a 1000 by 600 image with 256 by 256 tiles gives 4
// across and 3 down, so 12 tiles per plane. Strips: 1000 rows at 300 per strip give 4 strips per
// plane. A nonzero tile size or rows_per_strip is needed, which PlanTiffPage ensures before it
// returns a plan.
std::uint64_t TiffPagePlan::UnitCount() const {
  if (tiled) {
    const std::uint64_t across = (width + tile_width - 1) / tile_width;
    const std::uint64_t down = (length + tile_length - 1) / tile_length;
    return across * down * planes;
  }
  return ((length + rows_per_strip - 1) / rows_per_strip) * planes;
}

// CarriedEntries drops these from a page and Write adds its own. The T4 and T6 options get no
// replacement, and a predictor is written only when one is chosen.
bool IsEncodingTag(std::uint16_t tag) {
  switch (tag) {
    case kTagCompression:
    case kTagStripOffsets:
    case kTagRowsPerStrip:
    case kTagStripByteCounts:
    case kTagT4Options:
    case kTagT6Options:
    case kTagPredictor:
    case kTagTileOffsets:
    case kTagTileByteCounts:
      return true;
    default:
      return false;
  }
}

// Stops at the first failure. At page level the EXIF and GPS pointers are followed by recursion
// with is_page false; inside those directories only the Interoperability pointer is followed.
Result<void> CheckEntriesCarriable(File& file, const TiffLayout& layout, const TiffIfd& ifd,
                                   bool is_page) {
  // A tag that appears twice is refused, because the new directory is written from this list and
  // would hold it twice.
  std::set<std::uint16_t> seen;
  for (const TiffEntry& entry : ifd.entries) {
    if (!seen.insert(entry.tag).second) {
      return Fail(TagText(entry.tag) + " appears twice in one directory");
    }
    // A size of 0 marks a type whose size is not known, so the entry is refused rather than
    // copied.
    if (TiffTypeSize(entry.type) == 0) {
      return Fail(TagText(entry.tag) + " has a field type (" + std::to_string(entry.type) +
                  ") this program does not know");
    }
    // SubIFDs are refused outright. The listed tags hold offsets into the source, which would not
    // match the new file. A maker note is allowed only at page level and refused inside the EXIF
    // directory and the directories below it.
    switch (entry.tag) {
      case kTagSubIfds:
        return Fail("it has sub-IFDs");
      case kTagFreeOffsets:
      case kTagFreeByteCounts:
      case kTagGlobalParametersIfd:
      case kTagJpegInterchangeFormat:
      case kTagJpegInterchangeFormatLength:
      case kTagJpegQTables:
      case kTagJpegDcTables:
      case kTagJpegAcTables:
        return Fail(TagText(entry.tag) + " points elsewhere in the file");
      case kTagMakerNote:
        if (!is_page) return Fail("its EXIF maker note may point elsewhere in the file");
        break;
      default:
        break;
    }
    // Any other entry of an IFD type is refused below, since only these pointers are rewritten to
    // new copies.
    const bool pointer = is_page ? entry.tag == kTagExifIfd || entry.tag == kTagGpsIfd
                                 : entry.tag == kTagInteroperabilityIfd;
    if (pointer) {
      // A negative index means the layout holds no parsed directory for this pointer.
      if (entry.subdirectory < 0) {
        return Fail(TagText(entry.tag) + " does not point to a directory");
      }
      const TiffIfd& sub = layout.subdirectories[entry.subdirectory];
      // CarriedEntries writes one directory per pointer, with a next offset of 0, so the rest of a
      // chain would be lost.
      if (sub.next != 0) {
        return Fail("the directory of " + TagText(entry.tag) + " continues into a chain");
      }
      if (Result<void> carriable = CheckEntriesCarriable(file, layout, sub, false); !carriable) {
        return carriable;
      }
    } else if (entry.type == kTypeIfd || entry.type == kTypeIfd8) {
      return Fail(TagText(entry.tag) + " points elsewhere in the file");
    }
  }
  return {};
}

// The libtiff handle must be on the directory that `page` describes. The checks run in order
// (JPEG, codec, photometric, YCbCr, fill order, depth, geometry), and the first refusal is
// returned.
Result<TiffPagePlan> PlanTiffPage(TIFF* tiff, File& file, const TiffLayout& layout,
                                  const TiffIfd& page) {
  std::uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  if (IsJpeg(compression)) {
    return Fail("JPEG-compressed: its lossy data would only grow under LZW");
  }
  if (!IsLossless(compression)) {
    return Fail("compression " + std::to_string(compression) +
                " is not one this program re-encodes");
  }
  // Whether this libtiff build can decode the codec; a code in the lossless list may still lack a
  // decoder.
  if (!TIFFIsCODECConfigured(compression)) {
    return Fail("libtiff cannot decode compression " + std::to_string(compression) + " here");
  }

  // Starts at 0, which matches none of the photometric constants, so the Log check needs no
  // has_photometric test.
  std::uint16_t photometric = 0;
  const bool has_photometric = TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) == 1;
  if (photometric == kPhotometricLogL || photometric == kPhotometricLogLuv) {
    return Fail("LogLuv data, which libtiff converts as it decodes");
  }
  if (has_photometric && photometric == kPhotometricYCbCr) {
    std::uint16_t h = 1, v = 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_YCBCRSUBSAMPLING, &h, &v);
    // Only 1 by 1 sampling passes; any other pair is refused.
    if (h != 1 || v != 1) {
      return Fail("subsampled YCbCr");
    }
  }
  // FillOrder is not an encoding tag, so it is carried into the new directory and would then
  // describe the LZW bytes as reversed.
  std::uint16_t fill_order = FILLORDER_MSB2LSB;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_FILLORDER, &fill_order);
  if (fill_order != FILLORDER_MSB2LSB) {
    return Fail("its bits are stored in reverse order (FillOrder 2)");
  }
  if (const TiffEntry* depth = page.Find(kTagImageDepth)) {
    // An unreadable depth falls back to 2 and is refused too; only a depth of exactly 1 passes.
    if (ReadTiffUint(file, layout, *depth).value_or(2) != 1) {
      return Fail("a volume image (ImageDepth)");
    }
  }

  TiffPagePlan plan;
  std::uint16_t bits = 1, samples = 1, format = SAMPLEFORMAT_UINT, planar = PLANARCONFIG_CONTIG;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &plan.width) != 1 ||
      TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &plan.length) != 1 || plan.width == 0 ||
      plan.length == 0 || samples == 0) {
    return Fail("a page without pixels");
  }
  if (bits == 0 || bits > 64) {
    return Fail("samples of " + std::to_string(bits) + " bits");
  }
  // The plan holds one bits_per_sample and one format for every sample, so a page whose values
  // differ by sample is refused.
  if (!AllValuesEqual(file, layout, page.Find(TIFFTAG_BITSPERSAMPLE)) ||
      !AllValuesEqual(file, layout, page.Find(TIFFTAG_SAMPLEFORMAT))) {
    return Fail("samples of different kinds in one pixel");
  }
  plan.planes = planar == PLANARCONFIG_SEPARATE ? samples : 1;
  plan.tiled = TIFFIsTiled(tiff) != 0;
  // Emit encodes row_bytes times tile_length bytes of each tile, so the tile size must equal
  // exactly that product and fit the buffer cap.
  if (plan.tiled) {
    TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &plan.tile_width);
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &plan.tile_length);
    plan.row_bytes = TIFFTileRowSize64(tiff);
    plan.tile_bytes = TIFFTileSize64(tiff);
    if (plan.tile_width == 0 || plan.tile_length == 0 || plan.row_bytes == 0 ||
        plan.tile_bytes != plan.row_bytes * plan.tile_length || plan.tile_bytes > kMaxBufferBytes) {
      return Fail("tiles of a size libtiff cannot read");
    }
  } else {
    plan.row_bytes = TIFFScanlineSize64(tiff);
    if (plan.row_bytes == 0 || plan.row_bytes > kMaxBufferBytes) {
      return Fail("rows of a size libtiff cannot read");
    }
    // Example: rows of 3000 bytes give 131072 / 3000 = 43 rows. A row over 128 KiB gives 0, which
    // is raised to 1. A 10-row image of 100-byte rows gives 1310, which is cut to 10.
    plan.rows_per_strip = static_cast<std::uint32_t>(
        std::clamp<std::uint64_t>(kTargetStripBytes / plan.row_bytes, 1, plan.length));
  }

  // Palette indexes are not continuous tone, so differencing them would not help LZW.
  plan.samples.predictor =
      ChoosePredictor(bits, format, has_photometric && photometric == kPhotometricPalette);
  plan.samples.bits_per_sample = bits;
  plan.samples.stride = planar == PLANARCONFIG_SEPARATE ? 1 : samples;
  // Swapping is needed only when the file's order differs from the host's and libtiff actually
  // swapped these samples on decoding.
  plan.samples.swap_bytes =
      layout.big_endian != (std::endian::native == std::endian::big) && SwappedSampleSize(bits);
  return plan;
}

}  // namespace shifrodel
