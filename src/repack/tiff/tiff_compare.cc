// The comparison of a rewritten TIFF file with its original: directory by
// directory, entry by entry, value bytes compared in chunks, and each page
// decoded once to match the fingerprint taken during the encoding.
#include "repack/tiff/tiff_compare.h"

#include <algorithm>
#include <memory>
#include <string>

#include "imaging/file_bytes.h"
#include "imaging/tiff/tiff_file.h"
#include "repack/tiff/tiff_sample_digest.h"

namespace shifrodel {
namespace {

// The largest read per step in SameBytes, so a value of any size is compared with at most two 64
// KiB buffers.
constexpr std::size_t kChunk = 64 * 1024;

// One file with its own parsed layout, so an entry's subdirectory index is always looked up in the
// layout of the file it came from.
struct Side {
  File& file;
  const TiffLayout& layout;
};

// Compares `size` bytes of each file in chunks of up to kChunk, and any failed read counts as a
// difference; 150000 bytes go as 65536, 65536 and 18928, and a size of 0 returns true without
// reading.
bool SameBytes(Side a, std::uint64_t a_offset, Side b, std::uint64_t b_offset, std::uint64_t size) {
  std::vector<std::uint8_t> x(std::min<std::uint64_t>(size, kChunk));
  std::vector<std::uint8_t> y(x.size());
  for (std::uint64_t done = 0; done < size;) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(x.size(), size - done));
    if (!ReadAt(a.file, a_offset + done, x.data(), n) ||
        !ReadAt(b.file, b_offset + done, y.data(), n) ||
        !std::equal(x.begin(), x.begin() + n, y.begin())) {
      return false;
    }
    done += n;
  }
  return true;
}

// Pointers into `ifd`, sorted by tag so the two sides pair up whatever order they were stored in;
// stable_sort keeps repeated tags in stored order, so they pair up in turn. On a page the entries
// IsEncodingTag picks out are left out.
std::vector<const TiffEntry*> Carried(const TiffIfd& ifd, bool is_page) {
  std::vector<const TiffEntry*> entries;
  for (const TiffEntry& e : ifd.entries) {
    if (!is_page || !IsEncodingTag(e.tag)) entries.push_back(&e);
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TiffEntry* x, const TiffEntry* y) { return x->tag < y->tag; });
  return entries;
}

// Walks both sorted lists in step. Two entries match when type and count agree and then either
// both point to subdirectories that match in turn (compared with is_page false, so nothing is
// skipped there) or neither points and the value bytes match. A pointer's own bytes are not
// compared, since the directory it points at may lie at another offset in the copy.
Result<void> SameIfd(Side a, const TiffIfd& a_ifd, Side b, const TiffIfd& b_ifd, bool is_page) {
  const auto x = Carried(a_ifd, is_page);
  const auto y = Carried(b_ifd, is_page);
  for (std::size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
    if (i >= x.size() || i >= y.size() || x[i]->tag != y[i]->tag) {
      // Names the tag from whichever side still has one: tags {256, 257} against {256} report 257
      // at i = 1.
      const std::uint16_t tag = i < x.size() ? x[i]->tag : y[i]->tag;
      return Fail("tag " + std::to_string(tag) + " is missing on one side");
    }
    const TiffEntry& e = *x[i];
    const TiffEntry& f = *y[i];
    bool same = e.type == f.type && e.count == f.count;
    if (same && e.subdirectory >= 0) {
      if (f.subdirectory < 0) {
        same = false;
      } else if (Result<void> sub = SameIfd(a, a.layout.subdirectories[e.subdirectory], b,
                                            b.layout.subdirectories[f.subdirectory], false);
                 !sub) {
        // A difference inside a subdirectory is returned with its own message, without the
        // pointer's tag.
        return sub;
      }
    } else if (same) {
      same = f.subdirectory < 0 && e.value_size == f.value_size &&
             SameBytes(a, e.value_offset, b, f.value_offset, e.value_size);
    }
    if (!same) return Fail("tag " + std::to_string(e.tag) + " differs");
  }
  return {};
}

// Decodes the page the handle is on, strip by strip or tile by tile, as the
// plan laid it out, and fingerprints its samples.
Result<std::uint64_t> DigestCopyPage(TiffFile& reader, const TiffPagePlan& plan) {
  // The handle must already be on the page; the later checks ensure that the decoded units line up
  // with the plan before any sample is fingerprinted.
  TIFF* tiff = reader.tiff();
  std::uint16_t compression = 0;
  TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
  const std::uint64_t units = plan.tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
  const std::uint64_t unit_bytes =
      plan.tiled ? plan.tile_bytes : plan.row_bytes * plan.rows_per_strip;
  const std::uint64_t libtiff_bytes = plan.tiled ? TIFFTileSize64(tiff) : TIFFStripSize64(tiff);
  // Refuses the page unless libtiff sees LZW, the planned tiling, the planned unit count and the
  // planned full unit size.
  if (compression != COMPRESSION_LZW || (TIFFIsTiled(tiff) != 0) != plan.tiled ||
      units != plan.UnitCount() || libtiff_bytes != unit_bytes) {
    return Fail("it is not laid out as it was written");
  }
  // Sized for one full unit and left uninitialised; only the `expected` bytes a read fills are fed
  // to the digest.
  auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(unit_bytes);
  TiffSampleDigest samples;
  // Separate planes store all strips of one plane before the next, so unit % strips_per_plane is
  // the strip's place in its plane. With length 100, rows_per_strip 32 and 3 planes: 4 strips per
  // plane, 12 units, and unit 7 starts at row 96 and decodes to 4 rows.
  const std::uint64_t strips_per_plane = units / plan.planes;
  for (std::uint64_t unit = 0; unit < units; ++unit) {
    std::uint64_t expected = unit_bytes;
    tmsize_t got;
    // Tiles keep expected at the full tile size, because libtiff decodes an edge tile to a full
    // tile.
    if (plan.tiled) {
      got = TIFFReadEncodedTile(tiff, static_cast<std::uint32_t>(unit), buffer.get(),
                                static_cast<tmsize_t>(unit_bytes));
    } else {
      const std::uint64_t first_row = (unit % strips_per_plane) * plan.rows_per_strip;
      expected =
          plan.row_bytes * std::min<std::uint64_t>(plan.rows_per_strip, plan.length - first_row);
      got = TIFFReadEncodedStrip(tiff, static_cast<std::uint32_t>(unit), buffer.get(),
                                 static_cast<tmsize_t>(unit_bytes));
    }
    // A negative result, a short read or an error libtiff recorded on the reader each fail the
    // page.
    if (got < 0 || static_cast<std::uint64_t>(got) != expected || reader.failed()) {
      return Fail(reader.Error("it cannot be decoded"));
    }
    // Units are fed in file order, so the value matches the original's fingerprint only for the
    // same samples in the same order.
    samples.Update(buffer.get(), expected);
  }
  return samples.Value();
}

// How a difference names the copy's page of index `p`.
std::string PageText(std::size_t p) {
  // Pages are counted from 1 for the message: index 0 is "page 1".
  return "page " + std::to_string(p + 1) + " of the temporary file";
}

}  // namespace

// Checks in two passes: the copy's own directories parsed and compared tag by tag with the
// original's, then every page decoded through libtiff and its fingerprint matched. The second pass
// runs only when the first finds no difference.
Result<void> CompareTiffCopy(File& original, const TiffLayout& layout,
                             const std::vector<TiffPagePlan>& plans,
                             const std::vector<std::uint64_t>& digests, File& copy) {
  const Result<TiffLayout> copy_layout = ReadTiffLayout(copy);
  if (!copy_layout) return Fail("the temporary file cannot be read back: " + copy_layout.why());
  // Byte order, BigTIFF form and page count must agree before pages can be compared by index.
  if (copy_layout->big_endian != layout.big_endian || copy_layout->bigtiff != layout.bigtiff ||
      copy_layout->pages.size() != layout.pages.size()) {
    return Fail("the temporary file does not have the original's form and pages");
  }
  const Side a{original, layout};
  const Side b{copy, *copy_layout};
  for (std::size_t p = 0; p < layout.pages.size(); ++p) {
    if (Result<void> same = SameIfd(a, layout.pages[p], b, copy_layout->pages[p], true); !same) {
      return Fail(PageText(p) + ": " + same.why());
    }
  }

  Result<std::unique_ptr<TiffFile>> opened = TiffFile::Open(copy);
  if (!opened) return Fail("libtiff cannot read the temporary file: " + opened.why());
  const std::unique_ptr<TiffFile> reader = std::move(*opened);
  // digests is read at every index below plans.size(), so it must hold at least as many entries as
  // plans.
  for (std::size_t p = 0; p < plans.size(); ++p) {
    // The handle opens on the first directory; each later page is reached with TIFFReadDirectory,
    // which returns 1 on success.
    if ((p > 0 && TIFFReadDirectory(reader->tiff()) != 1) || reader->failed()) {
      return Fail(PageText(p) + ": " + reader->Error("it cannot be read"));
    }
    const Result<std::uint64_t> digest = DigestCopyPage(*reader, plans[p]);
    if (!digest) return Fail(PageText(p) + ": " + digest.why());
    // A page that decodes cleanly but to other samples still fails the whole copy.
    if (*digest != digests[p]) return Fail(PageText(p) + " decodes to other samples");
  }
  return {};
}

}  // namespace shifrodel
